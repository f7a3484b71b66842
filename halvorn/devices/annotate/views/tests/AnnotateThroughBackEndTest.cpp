// A text sentence that a serial instrument writes on the annotation device's
// port, read by the real back end's generic device, reaches the view the grid
// opened for the annotation device.
// The back end's headers first: one of its classes has a member Qt's keywords would rename.
#include "gui/tests/ClientFixture.h"

#include "console/DeviceController.h"
#include "console/devices/generic/GenericFactory.h"

#include "devices/annotate/model/DeviceAnnotate.h"
#include "framework/base/DeviceFactory.h"
#include "framework/base/DeviceTypeIds.h"
#include "framework/controller/DeviceController.h"
#include "framework/controller/tests/NodesToClient.h"
#include "views/DeviceListViewSource.h"
#include "mainwindow/startup/FrameworkFamilies.h"
#include "gui/ClientNode.h"
#include "views/ViewController.h"
#include "views/ViewFrame.h"
#include "devices/annotate/views/DeviceAnnotateWidget.h"

#include "support/PseudoTerminal.h"
#include "support/ScopedComPort.h"
#include "transport/SerialOpenPause.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QTextBrowser>
#include <QThread>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr std::uint16_t kLinePort = 7;

rdx::CommPortEntry listedPort(const std::string& name, std::uint16_t number)
{
    rdx::CommPortEntry entry;
    entry.name = name;
    entry.portNumber = number;
    return entry;
}

// One NMEA sentence with its checksum and line end: the back end hands the text of
// a TXT sentence on as a text line.
std::vector<std::uint8_t> sentence(const std::string& body)
{
    unsigned sum = 0;
    for (const char c : body)
        sum ^= static_cast<unsigned char>(c);
    char tail[8];
    std::snprintf(tail, sizeof(tail), "*%02X\r\n", sum);
    const std::string text = "$" + body + tail;
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

// Runs the GUI thread's events until the condition holds; false after a generous deadline.
template <typename Condition>
bool processUntil(Condition condition, std::chrono::seconds timeout = std::chrono::seconds(30))
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return condition();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::yieldCurrentThread();
    }
    return true;
}

class AnnotateThroughBackEnd : public guitest::ClientFixture {
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        // The line is a pseudo-terminal: its opens need no pause before them.
        hal::setSerialOpenPause(std::chrono::milliseconds(0));
        console::DeviceFactories factories;
        console::installGenericSensorDevice(factories);
        console::DeviceController::instance().setFactories(factories);
        const rdx::CommPortMapping ports{listedPort("COM" + std::to_string(kLinePort), kLinePort)};
        console::DeviceController::instance().handleLumoraStatus(0, ports);

        gui::registerFrameworkFamilies();
        controller = std::make_unique<gui::DeviceController>();
        // What the main window does: hands every node the controller makes to the client.
        controllertest::handNodesToClient(*controller, *client);
        controller->onUpdateComPortsOnDevices(ports);
        source = std::make_shared<gui::DeviceListViewSource>(*controller);
        grid = std::make_unique<views::ViewController>();
        grid->connectDeviceController(source);
        grid->resize(800, 500);
        grid->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
    }
    void TearDown() override
    {
        grid->disconnectDeviceController();
        grid.reset();
        source.reset();
        controller.reset();
        gui::clearDeviceFamilies();
        ClientFixture::TearDown();
    }

    views::DeviceAnnotateWidget* annotationView() const
    {
        for (views::ViewFrame* frame : grid->frames())
            if (auto* view = qobject_cast<views::DeviceAnnotateWidget*>(frame->viewWidget()))
                return view;
        return nullptr;
    }

    testsupport::PseudoTerminal line;
    testsupport::ScopedComPort comPort{kLinePort, line.slavePath()};
    std::unique_ptr<gui::DeviceController> controller;
    std::shared_ptr<gui::DeviceListViewSource> source;
    std::unique_ptr<views::ViewController> grid;
};

TEST_F(AnnotateThroughBackEnd, ALineOnTheSerialPortIsPrintedInTheGridsAnnotationView)
{
    controller->onAddAnnotateDevice("COM7", 9600);
    const gui::DeviceBasePtr annotate = controller->deviceList().findDevice(gui::TypeAnnotate, 1);
    ASSERT_TRUE(annotate);
    views::DeviceAnnotateWidget* view = annotationView();
    ASSERT_NE(view, nullptr) << "the grid opens the annotation device's view";
    EXPECT_EQ(view->annotateDevice(), annotate);
    auto* text = view->findChild<QTextBrowser*>("textBrowser");
    ASSERT_NE(text, nullptr);

    // The back end opened the port and the device's node moved to the device the back end made.
    ASSERT_TRUE(processUntil([&] {
        const gui::ClientNodePtr node = controller->getClientNode(annotate);
        return node && node->nodeID() != gui::kUnboundNode && annotate->getStatus().isAlive();
    }));

    // The node's first requests may still set the line up (a baud change flushes what waits on it):
    // the first sentence is sent again until one arrives.
    bool arrived = false;
    for (int attempt = 0; attempt < 60 && !arrived; ++attempt) {
        line.writeToSlave(sentence("GPTXT,01,01,02,FIX 12:00:01"));
        arrived = processUntil([&] { return !text->toPlainText().isEmpty(); }, std::chrono::seconds(1));
    }
    ASSERT_TRUE(arrived);
    line.writeToSlave(sentence("GPTXT,01,01,02,depth 23.4 m"));
    ASSERT_TRUE(processUntil([&] { return text->toPlainText().contains("depth 23.4 m"); }))
        << text->toPlainText().toStdString();
    QStringList lines = text->toPlainText().split('\n');
    EXPECT_EQ(lines.takeLast(), "depth 23.4 m");
    for (const QString& l : lines)
        EXPECT_EQ(l, "FIX 12:00:01");
}

} // namespace
