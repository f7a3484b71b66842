// A second-generation altimeter added from the add-device table, its port
// chosen in its panel, its view in a view grid as narrow as the suite's: the
// readout strip over the view, switched online with a click, shows the
// unit's whole altitude, read over a pseudo-terminal through the real back end.
// The back end's headers first: one of its classes has a member Qt's keywords would rename.
#include "gui/tests/ClientFixture.h"

#include "console/DeviceController.h"
#include "console/devices/generic/GenericFactory.h"

#include "devices/altimeter/model/DeviceAltimeter.h"
#include "devices/altimeter/views/DeviceAltimeterToolBar.h"
#include "framework/base/DeviceFactory.h"
#include "framework/base/DeviceStatus.h"
#include "framework/controller/DeviceController.h"
#include "framework/controller/tests/NodesToClient.h"
#include "framework/manager/DeviceManagerWidget.h"
#include "framework/manager/DeviceTable.h"
#include "framework/manager/DeviceTableButton.h"
#include "framework/manager/DeviceTableItem.h"
#include "gui/ClientNode.h"
#include "mainwindow/startup/FrameworkFamilies.h"
#include "views/DeviceListViewSource.h"
#include "views/ViewController.h"
#include "views/ViewFrame.h"

#include "application/testsupport/TypeInto.h"

#include "AltimeterSim.h"
#include "support/PseudoTerminal.h"
#include "support/ScopedComPort.h"
#include "transport/SerialOpenPause.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTest>
#include <QThread>
#include <QToolButton>

#include <chrono>
#include <memory>
#include <string>

namespace {

// The listed port entry, the scoped port over the pseudo-terminal and the text sought in the port
// box are all built from this number, so they agree on "COM8" and changing it here changes all
// three.
constexpr std::uint16_t kLinePort = 8;
// The expected text "13.476m" is written out in the test and must change with this value. Three
// decimals make the reading long enough to test the field's width.
constexpr double kSeabedM = 13.476;

rdx::CommPortEntry listedPort(const std::string& name, std::uint16_t number)
{
    rdx::CommPortEntry entry;
    entry.name = name;
    entry.portNumber = number;
    return entry;
}

// Runs the Qt event loop between checks, so queued signals and timers can make the condition true.
// The condition is tested before the deadline, and once more after it, so a change made by the
// last pass still counts.
template <typename Condition>
bool processUntil(Condition condition, std::chrono::milliseconds timeout = std::chrono::seconds(60))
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

// The room a line edit gives its text, as its style lays it out.
QRect textRoom(const QLineEdit& edit)
{
    QStyleOptionFrame option;
    option.initFrom(&edit);
    // Replaces the rectangle that initFrom() took from the whole widget, so that margins set on
    // the edit are left out of the room.
    option.rect = edit.contentsRect();
    option.lineWidth = edit.hasFrame() ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit) : 0;
    const QRect contents = edit.style()->subElementRect(QStyle::SE_LineEditContents, &option, &edit);
    const QMargins margins = edit.textMargins();
    // QLineEdit's own horizontal margin of two pixels each side.
    return contents.marginsRemoved(margins).adjusted(2, 0, -2, 0);
}

class AltimeterToolBarInGrid : public guitest::ClientFixture {
protected:
    void SetUp() override
    {
        // The base fixture comes first because `client` is used below; TearDown() calls its
        // counterpart last.
        ClientFixture::SetUp();
        hal::setSerialOpenPause(std::chrono::milliseconds(0));
        console::DeviceFactories factories;
        console::installGenericSensorDevice(factories);
        console::DeviceController::instance().setFactories(factories);
        // The same list goes to the back end here and to the GUI's controller below, so a port
        // chosen in the panel is one the back end also knows.
        const rdx::CommPortMapping ports{listedPort("COM" + std::to_string(kLinePort), kLinePort)};
        console::DeviceController::instance().handleLumoraStatus(0, ports);

        // Registered before the controller is made and cleared only after it is destroyed, so the
        // device families last as long as the controller.
        gui::registerFrameworkFamilies();
        controller = std::make_unique<gui::DeviceController>();
        controllertest::handNodesToClient(*controller, *client);
        controller->onUpdateComPortsOnDevices(ports);
        source = std::make_shared<gui::DeviceListViewSource>(*controller);
        grid = std::make_unique<views::ViewController>();
        // Connected before the test adds a device, since the test expects the grid to open the
        // view by itself.
        grid->connectDeviceController(source);
        // A view as narrow as each of the suite's, beside its five others.
        grid->resize(300, 480);
        grid->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
    }
    void TearDown() override
    {
        // Taken down in reverse order of creation: the grid lets go of the source, then the source
        // goes before the controller it was built on.
        grid->disconnectDeviceController();
        grid.reset();
        source.reset();
        controller.reset();
        gui::clearDeviceFamilies();
        ClientFixture::TearDown();
    }

    // Declared before the port and the simulator, which take its slave path and master descriptor;
    // members are destroyed in reverse, so the terminal outlives both.
    testsupport::PseudoTerminal line;
    testsupport::ScopedComPort comPort{kLinePort, line.slavePath()};
    // Both points carry the same altitude, so the expected reading does not depend on when it is
    // taken.
    altimetersim::AltimeterSim unit{line.masterFd(), {{0, kSeabedM}, {1000, kSeabedM}}};
    std::unique_ptr<gui::DeviceController> controller;
    std::shared_ptr<gui::DeviceListViewSource> source;
    std::unique_ptr<views::ViewController> grid;
};

TEST_F(AltimeterToolBarInGrid, TheReadoutStripShowsTheWholeAltitudeInANarrowView)
{
    gui::DeviceManagerWidget manager(controller.get());
    manager.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&manager));
    manager.onShowAddDevices();
    auto* table = manager.findChild<gui::DeviceTable*>(QStringLiteral("deviceTable"));
    ASSERT_NE(table, nullptr);
    gui::DeviceTableItem* entry = nullptr;
    for (gui::DeviceTableItem* item : table->items())
        if (item->deviceType().id() == gui::DeviceAltimeter::kMk2TypeId)
            entry = item;
    ASSERT_NE(entry, nullptr) << "the second-generation altimeter is offered in the add-device table";
    QTest::mouseDClick(entry->button(), Qt::LeftButton);
    std::shared_ptr<gui::DeviceAltimeter> model;
    // There is no wait here: the device must be in the list as soon as the double click returns. A
    // device of the right type id but another class leaves `model` null and fails the assertion
    // below.
    for (const gui::DeviceBasePtr& device : controller->deviceList().devices())
        if (device->typeId() == gui::DeviceAltimeter::kMk2TypeId)
            model = std::dynamic_pointer_cast<gui::DeviceAltimeter>(device);
    ASSERT_TRUE(model) << "the double click lists the altimeter";

    // The port stepped to with the arrow keys in the panel's port box.
    QComboBox* port = nullptr;
    // The object name may occur more than once under the manager, so visibility decides which box
    // is used.
    for (QComboBox* box : manager.findChildren<QComboBox*>(QStringLiteral("comboBox_ConnPort")))
        if (box->isVisible())
            port = box;
    ASSERT_NE(port, nullptr);
    const QString wanted = "COM" + QString::number(kLinePort);
    // The entry count bounds the key presses, so a missing port ends in the comparison below
    // instead of an endless loop.
    for (int step = 0; step < port->count() && port->currentText() != wanted; ++step)
        ASSERT_TRUE(apptest::pressKey(port, Qt::Key_Down));
    ASSERT_EQ(port->currentText(), wanted);
    ASSERT_TRUE(processUntil([&] { return model->configReceived(); })) << "the unit answers its port";

    views::ViewFrame* frame = grid->findFrameForDevice(model);
    ASSERT_NE(frame, nullptr) << "the grid opens the altimeter's view";
    gui::DeviceAltimeterToolBar* strip = nullptr;
    ASSERT_TRUE(processUntil([&] {
        // Searched again on each pass, because the strip may be created or shown only after some
        // events have run.
        for (auto* bar : grid->findChildren<gui::DeviceAltimeterToolBar*>())
            if (bar->isVisible())
                strip = bar;
        return strip != nullptr;
    })) << "the view has its readout strip";
    // A click on a disabled button does nothing, so the test waits for it to be enabled.
    ASSERT_TRUE(processUntil([&] { return strip->onlineButton()->isEnabled(); }));
    QTest::mouseClick(strip->onlineButton(), Qt::LeftButton);
    // Asks the simulator, not the button, so the command must really have crossed the line.
    ASSERT_TRUE(processUntil([&] { return unit.online(); })) << "the click switched the unit online";

    QLineEdit* altitude = strip->altitude();
    ASSERT_TRUE(processUntil([&] { return altitude->text() == QStringLiteral("13.476m"); }))
        << altitude->text().toStdString();
    // The picture is saved before the size checks, so a run that fails them still leaves it
    // behind.
    QDir().mkpath(QStringLiteral(HALVORN_TEST_ARTEFACTS "/altimeter"));
    grid->grab().save(QStringLiteral(HALVORN_TEST_ARTEFACTS "/altimeter/toolbar-in-narrow-grid.png"));
    EXPECT_GE(altitude->width(), 85);
    EXPECT_LE(altitude->width(), 105);
    EXPECT_GE(strip->inclination()->width(), 55);
    EXPECT_LE(strip->inclination()->width(), 65);
    // Compares the text's advance with the room inside frame and margins, not with the widget's
    // width. If the style leaves 90 pixels and there are no text margins, the room is 86, and a
    // text of 87 fails.
    const int needed = altitude->fontMetrics().horizontalAdvance(altitude->text());
    EXPECT_LE(needed, textRoom(*altitude).width()) << "the reading is cut: it needs " << needed << " pixels";
    // The readout lies wholly inside the altimeter's view, where the user sees it.
    const QRect inView(altitude->mapTo(frame, QPoint(0, 0)), altitude->size());
    // The whole rectangle must fit: in a frame 300 pixels wide, a readout 95 wide placed at x =
    // 210 would reach 305 and fail.
    EXPECT_TRUE(frame->rect().contains(inView)) << "the readout at " << inView.x() << ", " << inView.y();
}

} // namespace
