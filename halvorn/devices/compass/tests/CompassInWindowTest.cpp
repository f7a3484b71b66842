// A compass added from the add-device table by a double click gets its panel
// in the device manager and its attitude view in the grid; its port chosen in
// the panel, the real back end reads the attitude sensor simulator on a
// pseudo-terminal and the view shows the sensor's heading.
// The back end's headers first: one of its classes has a member Qt's keywords would rename.
#include "gui/tests/ClientFixture.h"

#include "console/DeviceController.h"
#include "console/devices/generic/GenericFactory.h"

#include "framework/base/DeviceFactory.h"
#include "framework/base/DeviceStatus.h"
#include "framework/base/DeviceTypeIds.h"
#include "devices/compass/model/DeviceCompass.h"
#include "devices/compass/panel/DeviceCompassProps.h"
#include "devices/compass/views/DeviceCompassWidget.h"
#include "framework/controller/DeviceController.h"
#include "framework/controller/tests/NodesToClient.h"
#include "views/DeviceListViewSource.h"
#include "framework/manager/DeviceManagerWidget.h"
#include "framework/manager/DeviceTable.h"
#include "framework/manager/DeviceTableButton.h"
#include "framework/manager/DeviceTableItem.h"
#include "gui/ClientNode.h"
#include "mainwindow/startup/FrameworkFamilies.h"
#include "views/ViewController.h"
#include "views/ViewFrame.h"

#include "application/testsupport/TypeInto.h"

#include "AhrsSim.h"
#include "support/PseudoTerminal.h"
#include "support/ScopedComPort.h"
#include "transport/SerialOpenPause.h"

#include <gtest/gtest.h>

#include <boost/property_tree/ptree.hpp>

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QQuickItem>
#include <QQuickWidget>
#include <QTest>
#include <QThread>

#include <chrono>
#include <memory>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

constexpr std::uint16_t kLinePort = 9;
const QString kDeg = QString(QChar(0x00B0));

rdx::CommPortEntry listedPort(const std::string& name, std::uint16_t number)
{
    rdx::CommPortEntry entry;
    entry.name = name;
    entry.portNumber = number;
    return entry;
}

template <typename Condition>
bool processUntil(Condition condition, std::chrono::milliseconds timeout = std::chrono::seconds(30))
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

// The first scene sets up the GL driver's offscreen rendering once, whose
// one-time blocks are the driver's, not the view's.
void warmUpQuick()
{
    static bool done = false;
    if (done)
        return;
    done = true;
#if defined(__SANITIZE_ADDRESS__)
    __lsan::ScopedDisabler untracked;
#endif
    compass::DeviceCompassWidget view;
    view.show();
    if (QTest::qWaitForWindowExposed(&view))
        view.quickWidget()->grabFramebuffer();
}

class CompassInWindow : public guitest::ClientFixture {
protected:
    void SetUp() override
    {
        warmUpQuick();
        ClientFixture::SetUp();
        // The compass's line is a pseudo-terminal: its opens need no pause before them.
        hal::setSerialOpenPause(std::chrono::milliseconds(0));
        console::DeviceFactories factories;
        console::installGenericSensorDevice(factories);
        console::DeviceController::instance().setFactories(factories);
        const rdx::CommPortMapping ports{listedPort("COM" + std::to_string(kLinePort), kLinePort)};
        console::DeviceController::instance().handleLumoraStatus(0, ports);

        // As the program installs them: the families, then the compass's view and panel.
        gui::registerFrameworkFamilies();
        compass::registerDeviceCompassWidget();
        gui::registerDeviceCompassPanel();
        controller = std::make_unique<gui::DeviceController>();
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

    compass::DeviceCompassWidget* compassView() const
    {
        for (views::ViewFrame* frame : grid->frames())
            if (auto* view = qobject_cast<compass::DeviceCompassWidget*>(frame->viewWidget()))
                return view;
        return nullptr;
    }

    testsupport::PseudoTerminal line;
    testsupport::ScopedComPort comPort{kLinePort, line.slavePath()};
    ahrssim::AhrsSim sensor{line.masterFd()};
    std::unique_ptr<gui::DeviceController> controller;
    std::shared_ptr<gui::DeviceListViewSource> source;
    std::unique_ptr<views::ViewController> grid;
};

TEST_F(CompassInWindow, AddedFromTheTableItsViewShowsTheSensorsHeading)
{
    gui::DeviceManagerWidget manager(controller.get());
    manager.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&manager));
    manager.onShowAddDevices();
    auto* table = manager.findChild<gui::DeviceTable*>(QStringLiteral("deviceTable"));
    ASSERT_NE(table, nullptr);
    gui::DeviceTableItem* entry = nullptr;
    int offered = 0;
    for (gui::DeviceTableItem* item : table->items()) {
        if (item->deviceType().id() == gui::TypeCompass)
            entry = item;
        offered += item->deviceType().id() == gui::TypeAuxCompass;
    }
    ASSERT_NE(entry, nullptr) << "the compass is offered in the add-device table";
    EXPECT_EQ(entry->deviceType().name(), "Compass");
    EXPECT_EQ(offered, 0) << "the compass on a sonar's port is not offered on its own";
    QTest::mouseDClick(entry->button(), Qt::LeftButton);

    std::shared_ptr<gui::DeviceCompass> model;
    for (const gui::DeviceBasePtr& device : controller->deviceList().devices())
        if (device->getDeviceType().id() == gui::TypeCompass)
            model = std::dynamic_pointer_cast<gui::DeviceCompass>(device);
    ASSERT_TRUE(model) << "the double click lists a compass";
    auto* panel = manager.findChild<gui::DeviceCompassProps*>();
    ASSERT_NE(panel, nullptr) << "the compass's settings panel in the device manager";
    compass::DeviceCompassWidget* view = compassView();
    ASSERT_NE(view, nullptr) << "the grid opens the compass's attitude view";
    boost::property_tree::ptree layout;
    view->saveSettings(layout);
    EXPECT_EQ(layout.get<std::string>("type"), "compass_widget");

    // The port typed into the panel's port box opens the compass in the back end.
    QComboBox* port = panel->findChild<QComboBox*>(QStringLiteral("comboBox_ConnPort"));
    ASSERT_NE(port, nullptr);
    // The box takes typed paths only; a listed port is stepped to with the arrow keys.
    for (int step = 0; step < port->count() && port->currentText() != "COM" + QString::number(kLinePort); ++step)
        ASSERT_TRUE(apptest::pressKey(port, Qt::Key_Down));
    ASSERT_EQ(port->currentText(), "COM" + QString::number(kLinePort));
    EXPECT_EQ(model->settings().port, "COM" + std::to_string(kLinePort));
    ASSERT_TRUE(processUntil([&] {
        const gui::ClientNodePtr node = controller->getClientNode(model);
        return node && node->nodeID() != gui::kUnboundNode;
    }));

    // Each heading the sensor sends until the view shows it: the line may open after the first.
    const auto shown = [&] {
        auto* heading = view->findChild<QLineEdit*>(QStringLiteral("lineEdit_Heading"));
        return heading ? heading->text() : QString();
    };
    const auto sceneHeading = [&] {
        QQuickItem* root = view->quickWidget()->rootObject();
        return root ? root->property("hdgVal").toDouble() : -1.0;
    };
    for (const double degrees : {123.4, 271.5}) {
        const QString expected = QString::number(degrees, 'f', 1) + kDeg;
        bool reached = false;
        for (int attempt = 0; attempt < 50 && !reached; ++attempt) {
            sensor.sendHeading(ahrssim::Sentence::Hdt, degrees);
            reached = processUntil([&] { return shown() == expected; }, std::chrono::milliseconds(500));
        }
        ASSERT_TRUE(reached) << shown().toStdString() << " instead of " << expected.toStdString();
        EXPECT_DOUBLE_EQ(sceneHeading(), degrees);
    }
    EXPECT_DOUBLE_EQ(model->currentRecord().heading, 271.5);
    QDir().mkpath(QStringLiteral(HALVORN_TEST_ARTEFACTS));
    grid->grab().save(QStringLiteral(HALVORN_TEST_ARTEFACTS "/compass-in-grid.png"));
}

} // namespace
