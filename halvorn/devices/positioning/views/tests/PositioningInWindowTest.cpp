// The positioning system from the user's side, against the simulated hub:
// added from the add-device table, its plan view with its overlays and the
// chart open in the grid; the program in its simulator navigation mode binds
// it to the hub's device, and the scripted units move in the plan view, the
// unit table and on the chart with both renderers (screenshots kept). A
// diver alarm comes up, is acknowledged with a real click, reaches the hub
// and is answered.
#include "gui/tests/ClientFixture.h"

#include "ShellWiring.h"

#include "devices/positioning/views/DeviceZephalNavWidget.h"

#include "devices/positioning/panel/nav/DeviceZephalNavProps.h"
#include "devices/compass/model/DeviceCompass.h"
#include "application/project/ProjectSettings.h"
#include "widgets/ColourButton.h"

#include "application/widgets/MarkerGraphicsItem.h"
#include "devices/positioning/views/ZephalNavControls.h"
#include "devices/positioning/views/ZephalNavToolBar.h"
#include "devices/positioning/views/ZephalNavUnitTable.h"

#include "framework/base/DeviceFactory.h"
#include "framework/base/tests/ManualTimers.h"
#include "framework/base/tests/ScopedRunMode.h"
#include "framework/firmware/FirmwareUpdateDialog.h"
#include "framework/controller/DeviceController.h"
#include "framework/controller/DeviceControllerNode.h"
#include "views/DeviceListViewSource.h"
#include "mainwindow/startup/FrameworkFamilies.h"
#include "framework/manager/DeviceDragData.h"
#include "framework/manager/DeviceManagerWidget.h"
#include "framework/manager/DeviceTable.h"
#include "framework/manager/DeviceTableButton.h"
#include "framework/manager/DeviceTableItem.h"
#include "devices/positioning/model/DeviceZephalNav.h"
#include "devices/positioning/render/HeadingRenderer.h"
#include "views/ViewController.h"
#include "views/ViewFrame.h"
#include "devices/chart/views/DeviceChartWidget.h"
#include "devices/chart/model/DeviceChart.h"
#include "devices/chart/views/markers/MarkersPanels.h"
#include "charts/records/ChartMarker.h"
#include "devices/positioning/geometry/UnitFix.h"

#include "console/devices/generic/GenericFactory.h"
#include "console/devices/hub/HubFactory.h"
#include "console/devices/remote/DummyFactory.h"
#include "gui/RunState.h"

#include "NavHubScript.h"
#include "NavHubSim.h"
#include "support/ScopedEnv.h"
#include "application/testsupport/TypeInto.h"
#include "transport/SerialOpenPause.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QOpenGLWidget>
#include <QGraphicsScene>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QTableView>
#include <QDoubleSpinBox>
#include <QToolButton>
#include <QGroupBox>
#include <QImage>
#include <QPushButton>
#include <QProgressBar>
#include <QSpinBox>
#include <QTimer>
#include <QTabWidget>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QRegularExpression>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace views {
namespace {

using devicestest::processUntil;
using namespace std::chrono_literals;

constexpr int kNavType = 24;
constexpr std::uint16_t kHubNode = 90;

QString artefact(const QString& name)
{
    QDir().mkpath(QStringLiteral(HALVORN_TEST_ARTEFACTS));
    return QStringLiteral(HALVORN_TEST_ARTEFACTS "/") + name;
}

class PositioningInWindow : public guitest::ClientFixture {
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        // The hub's lines are the simulator's local sockets: their opens need no pause before them.
        hal::setSerialOpenPause(std::chrono::milliseconds(0));
        console::DeviceFactories factories;
        console::installGenericSensorDevice(factories);
        console::installHubDevices(factories);
        console::installDummyDevice(factories);
        console::DeviceController::instance().setFactories(factories);
        hub = std::make_unique<navhubsim::NavHubSim>(runtime.path() + "/halvorn");

        gui::registerFrameworkFamilies();
        controller = std::make_unique<gui::DeviceController>();
        devicestest::wireShell(*controller, *client);
        devicestest::handNodeToClient(*client, gui::kUnboundNode,
                                      std::make_shared<gui::DeviceControllerNode>(controller.get()));
        source = std::make_shared<gui::DeviceListViewSource>(*controller);
        grid = std::make_unique<ViewController>();
        grid->connectDeviceController(source);
        grid->resize(1400, 900);
        grid->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
        manager = std::make_unique<gui::DeviceManagerWidget>(controller.get());
        manager->show();
        manager->selectFirstDevice();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(manager.get()));
    }
    void TearDown() override
    {
        manager.reset();
        grid->disconnectDeviceController();
        grid.reset();
        source.reset();
        client->stop();
        processUntil([] { return !console::DeviceController::instance().nodeTable().at(console::kStatusNode); });
        ClientFixture::TearDown();
        controller.reset();
        gui::clearDeviceFamilies();
        hub.reset();
    }

    template <typename View>
    View* viewOfType() const
    {
        for (ViewFrame* frame : grid->frames())
            if (auto* view = qobject_cast<View*>(frame->viewWidget()))
                return view;
        return nullptr;
    }
    ViewFrame* frameOf(const QWidget* view) const
    {
        for (ViewFrame* frame : grid->frames())
            if (frame->viewWidget() == view)
                return frame;
        return nullptr;
    }

    void addFromTable(int type)
    {
        auto* table = manager->findChild<gui::DeviceTable*>(QStringLiteral("deviceTable"));
        ASSERT_NE(table, nullptr);
        gui::DeviceTableItem* item = nullptr;
        for (gui::DeviceTableItem* i : table->items())
            if (i->deviceType().id() == type)
                item = i;
        ASSERT_NE(item, nullptr) << "the table offers the type";
        QTest::mouseDClick(item->button(), Qt::LeftButton);
    }

    // The device's icon from the carousel dragged onto the middle of the frame
    // (the carousel's own drag data); answers whether the drop was taken.
    static bool dropIconOn(ViewFrame* frame, int type, int id)
    {
        const std::unique_ptr<QMimeData> data = gui::makeDeviceDragData(type, id);
        const QWidget* view = frame->viewWidget();
        const QPoint point = QRect(view->mapTo(frame, QPoint(0, 0)), view->size()).center();
        QDragEnterEvent enter(point, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(frame, &enter);
        QDragMoveEvent move(point, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(frame, &move);
        QDropEvent dropped(point, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(frame, &dropped);
        return dropped.isAccepted();
    }

    // Adds the system from the table, opens its panel from the device
    // manager and binds it to the simulated hub, whose reports fill the Hub tab.
    void openLivePanel(std::shared_ptr<gui::DeviceZephalNav>& nav, gui::DeviceZephalNavProps*& panel)
    {
        addFromTable(kNavType);
        ASSERT_TRUE(processUntil([&] {
            nav = std::dynamic_pointer_cast<gui::DeviceZephalNav>(controller->findDevice(kNavType, kHubNode));
            return nav != nullptr;
        }));
        // The chart that came with it is listed too: the user clicks the system's entry.
        auto* tree = manager->findChild<QTreeWidget*>(QStringLiteral("treeWidget_Devices"));
        ASSERT_NE(tree, nullptr);
        QTreeWidgetItem* entry = nullptr;
        ASSERT_TRUE(processUntil([&] {
            for (int i = 0; i < tree->topLevelItemCount(); ++i)
                if (gui::DeviceManagerWidget::deviceOfItem(tree->topLevelItem(i)) == nav)
                    entry = tree->topLevelItem(i);
            return entry != nullptr;
        })) << "the system listed in the device manager";
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(entry).center());
        // (A panel replaced by another stays hidden until its deferred deletion.)
        ASSERT_TRUE(processUntil([&] {
            panel = nullptr;
            for (auto* shown : manager->findChildren<gui::DeviceZephalNavProps*>())
                if (shown->isVisible())
                    panel = shown;
            return panel != nullptr;
        })) << "its panel in the device manager";
        client->setRunMode(gui::runstate::SimulatorNavigation);
        client->resumeLiveData();
        ASSERT_TRUE(hub->waitForConnection(30s));
        ASSERT_TRUE(processUntil([&] {
            const gui::ClientNodePtr node = controller->getClientNode(nav);
            return node && node->nodeID() == kHubNode;
        }));
        // The hub reports in and asks for its configuration to be read; it answers with its block.
        auto* hubSettings = panel->findChild<QGroupBox*>(QStringLiteral("groupBox_HubSettings"));
        ASSERT_TRUE(reportUntil(
            [&] {
                hub->sendVersion();
                hub->sendAlive(true);
            },
            [&] { return hubSettings->isEnabled(); }))
            << "the hub's block filled the Hub tab";
    }

    // The hub reports again every half second until the program has taken
    // it in: what it sends before the back end has wired its socket to the
    // system's node is not delivered.
    static bool reportUntil(const std::function<void()>& report, const std::function<bool()>& taken)
    {
        auto next = std::chrono::steady_clock::now();
        return processUntil([&] {
            if (std::chrono::steady_clock::now() >= next) {
                report();
                next = std::chrono::steady_clock::now() + 500ms;
            }
            return taken();
        });
    }

    // Runs the hub's script up to time t, a quarter second at a time, each
    // step once the program has taken the fixes of the one before.
    void runScriptTo(navhubsim::ScriptRunner& runner, double t, gui::DeviceZephalNav& nav)
    {
        std::uint32_t fixesTaken = 0;
        QObject scope;
        QObject::connect(&nav, &gui::DeviceZephalNav::processNavDataMsg, &scope,
                         [&](const positioning::ZeRavQXNavDataMsg*) { ++fixesTaken; });
        const std::uint32_t before = runner.pings();
        for (double at = runner.time() + 0.25; at <= t; at += 0.25) {
            runner.advanceTo(at);
            ASSERT_TRUE(processUntil([&] { return fixesTaken >= runner.pings() - before; }))
                << "the fix of ping " << runner.pings() << " reached the program";
        }
    }

    testsupport::TempDir runtime;
    testsupport::ScopedEnv runtimeDir{"XDG_RUNTIME_DIR", runtime.path()};
    std::unique_ptr<navhubsim::NavHubSim> hub;
    std::unique_ptr<gui::DeviceController> controller;
    std::shared_ptr<gui::DeviceListViewSource> source;
    std::unique_ptr<ViewController> grid;
    std::unique_ptr<gui::DeviceManagerWidget> manager;
};

TEST_F(PositioningInWindow, TheSimulatedUnitsMoveInThePlanViewTheUnitTableAndOnTheChart)
{
    addFromTable(kNavType);
    std::shared_ptr<gui::DeviceZephalNav> nav;
    ASSERT_TRUE(processUntil([&] {
        nav = std::dynamic_pointer_cast<gui::DeviceZephalNav>(controller->findDevice(kNavType, kHubNode));
        return nav != nullptr;
    })) << "listed under the hub's node as its ID";
    ASSERT_TRUE(controller->findDevice(gui::TypeChart, 1)) << "a chart comes with the first positioning system";

    QPointer<DeviceZephalNavWidget> plan;
    QPointer<DeviceChartWidget> chart;
    ASSERT_TRUE(processUntil([&] {
        plan = viewOfType<DeviceZephalNavWidget>();
        chart = viewOfType<DeviceChartWidget>();
        return plan && chart;
    }));
    ViewFrame* planFrame = frameOf(plan);
    ASSERT_NE(planFrame, nullptr);
    ZephalNavUnitTable* table = nullptr;
    ASSERT_TRUE(processUntil([&] {
        table = qobject_cast<ZephalNavUnitTable*>(planFrame->findOverlayView("views::ZephalNavUnitTable"));
        return table && planFrame->findOverlayView("views::ZephalNavToolBar") &&
               planFrame->findOverlayView("views::ZephalNavStatusBar");
    })) << "the toolbar, unit table and status bar come with the plan view";

    // The program in its simulator navigation mode makes the hub's device on the simulated hub's sockets.
    client->setRunMode(gui::runstate::SimulatorNavigation);
    client->resumeLiveData();
    ASSERT_TRUE(hub->waitForConnection(30s));
    ASSERT_TRUE(processUntil([&] {
        const gui::ClientNodePtr node = controller->getClientNode(nav);
        return node && node->nodeID() == kHubNode;
    })) << "bound to the hub's node";

    // The positioning system's icon dropped on the chart puts its renderers there.
    ViewFrame* chartFrame = frameOf(chart);
    ASSERT_NE(chartFrame, nullptr);
    ASSERT_TRUE(dropIconOn(chartFrame, kNavType, kHubNode));

    nav->onUnitCheckBoxToggled(2, true);
    nav->editableGuiConfig().vesselOverlayOn = true;
    nav->editableGuiConfig().shipPointsOn = true;
    nav->onUpdateGuiConfig();
    chart->onSetDeviceTarget(gui::EDeviceTypeID(kNavType), kHubNode);
    navhubsim::Script script;
    std::string error;
    ASSERT_TRUE(navhubsim::parseScript("vessel 57.1 -2.1 30\n"
                                       "ping 0.25\n"
                                       "unit 1 circle 60 40 12\n"
                                       "unit 2 line -80 40 2 -1 20\n",
                                       script, error))
        << error;
    navhubsim::ScriptRunner runner(*hub, script);
    ASSERT_NO_FATAL_FAILURE(runScriptTo(runner, 6.0, *nav));
    ASSERT_TRUE(processUntil([&] { return plan->unit(1).fixes.size() >= 5 && plan->unit(2).fixes.size() >= 5; }));

    // The plan view: markers at the newest fixes, trails of earlier ones.
    for (int unit : {1, 2}) {
        SCOPED_TRACE(unit);
        const PlanUnitSlot& slot = plan->unit(unit);
        ASSERT_NE(slot.marker, nullptr);
        ASSERT_TRUE(processUntil([&] { return slot.marker->scene() == plan->scene(); }));
        const QPointF expected = plan->toScreen(slot.fixes.front()) - QPointF(8, 8);
        EXPECT_NEAR(slot.marker->pos().x(), expected.x(), 0.5);
        EXPECT_NEAR(slot.marker->pos().y(), expected.y(), 0.5);
        const navhubsim::UnitFix sent = navhubsim::unitFixAt(script, static_cast<std::uint16_t>(unit), 0.0);
        EXPECT_GT(slot.fixes.size(), 1u);
        EXPECT_NE(slot.fixes.front().offsetX, sent.offsetX) << "the unit moved";
    }
    EXPECT_NEAR(plan->heading(), 30.0, 1e-9) << "the hub's heading";

    // The unit table: a located unit with its range and bearing.
    ASSERT_NE(table->cellLabel(1, 2), nullptr);
    EXPECT_NE(table->cellLabel(1, 2)->text(), "N/A");
    EXPECT_NEAR(table->cellLabel(1, 3)->text().toDouble(), 60.0, 0.5) << "on its 60 m circle";
    EXPECT_EQ(table->unitStatus(1), 0u);

    // The chart: both renderers follow the units.
    opengl::DeviceZephalNavUnitRenderer* units = nullptr;
    opengl::HeadingRenderer* heading = nullptr;
    for (opengl::GLRendererBase* r : chart->renderersOf(nav)) {
        if (auto* u = qobject_cast<opengl::DeviceZephalNavUnitRenderer*>(r))
            units = u;
        if (auto* h = qobject_cast<opengl::HeadingRenderer*>(r))
            heading = h;
    }
    ASSERT_NE(units, nullptr);
    ASSERT_NE(heading, nullptr);
    EXPECT_GE(units->trails()[1].fixes.size(), 5u);
    EXPECT_GE(units->trails()[2].fixes.size(), 5u);
    EXPECT_FALSE(units->vesselTrail().empty());
    EXPECT_EQ(heading->marks().count("1"), 1u);
    EXPECT_EQ(heading->marks().count("2"), 1u);
    EXPECT_DOUBLE_EQ(heading->heading(), 30.0);

    // Zoomed out as the wheel does until the units' 100 m fit the view.
    for (int i = 0; i < 200 && chart->glWidget()->getViewScale() < 0.8f; ++i)
        chart->glWidget()->onZoomOut();
    QSignalSpy swapped(chart->glWidget(), &QOpenGLWidget::frameSwapped);
    chart->glWidget()->update();
    ASSERT_TRUE(processUntil([&] { return !swapped.isEmpty(); })) << "the zoomed chart drawn";
    EXPECT_TRUE(grid->grab().save(artefact("positioning_in_window.png")));
    const QImage frame = chart->glWidget()->grabFramebuffer();
    EXPECT_TRUE(frame.save(artefact("positioning_chart.png")));
    // Painted: the heading overlay at the top middle, the focused unit's icon in the middle.
    const QColor background = frame.pixelColor(4, frame.height() - 4);
    EXPECT_NE(frame.pixelColor(frame.width() / 2, 60 * frame.height() / chart->glWidget()->height()), background);
    int darkest = 255;
    for (int dy = -6; dy <= 6; ++dy)
        for (int dx = -6; dx <= 6; ++dx)
            darkest = std::min(darkest, frame.pixelColor(frame.width() / 2 + dx, frame.height() / 2 + dy).lightness());
    EXPECT_LT(darkest, 100) << "the icon's dark disc";
    EXPECT_TRUE(plan->grab().save(artefact("positioning_plan_view.png")));
}

TEST_F(PositioningInWindow, ADiverAlarmIsAcknowledgedWithAClickAndAnsweredByTheHub)
{
    addFromTable(kNavType);
    std::shared_ptr<gui::DeviceZephalNav> nav;
    ASSERT_TRUE(processUntil([&] {
        nav = std::dynamic_pointer_cast<gui::DeviceZephalNav>(controller->findDevice(kNavType, kHubNode));
        return nav != nullptr;
    }));
    client->setRunMode(gui::runstate::SimulatorNavigation);
    client->resumeLiveData();
    ASSERT_TRUE(hub->waitForConnection(30s));
    ASSERT_TRUE(processUntil([&] {
        const gui::ClientNodePtr node = controller->getClientNode(nav);
        return node && node->nodeID() == kHubNode;
    }));
    // (The hub's version taken in shows its reports reach the system.)
    ASSERT_TRUE(reportUntil([&] { hub->sendVersion(); }, [&] { return nav->hubVersionReceived(); }));
    hub->sendAlive();
    hub->sendDiverStatus(1, 4);
    gui::DiverDistressWarning* warning = nav->distressWarning();
    ASSERT_TRUE(warning);
    ASSERT_TRUE(processUntil([&] { return warning->isVisible() && warning->list()->count() == 1; }));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(warning));
    EXPECT_EQ(warning->list()->item(0)->text(), "T1: Please acknowledge");
    EXPECT_TRUE(warning->grab().save(artefact("positioning_diver_alarm.png")));

    QListWidget* list = warning->list();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    navhubsim::Command ack;
    ASSERT_TRUE(processUntil([&] { return hub->waitForCommand(navhubsim::CommandDiverAlarmAck, 0ms, &ack); }));
    EXPECT_EQ(ack.payload, navhubsim::Bytes{1});
    ASSERT_TRUE(processUntil([&] { return list->count() == 1 && list->item(0)->text() == "T1: Acknowledged"; }))
        << "the hub's unit reports the acknowledgement received";

    // The unit table's status follows the diver's reports.
    ZephalNavUnitTable* table = nullptr;
    for (ViewFrame* frame : grid->frames())
        if (auto* t = qobject_cast<ZephalNavUnitTable*>(frame->findOverlayView("views::ZephalNavUnitTable")))
            table = t;
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->unitStatus(1), 3u);

    hub->sendDiverStatus(1, 2);
    ASSERT_TRUE(processUntil([&] { return !warning->isVisible(); }));
    EXPECT_TRUE(nav->diverAlarms().empty());
}

TEST_F(PositioningInWindow, ItsPanelShowsTheHubAndItsAhrsAndAppliedEditsReachThem)
{
    app::ProjectSettings project;
    project.display.disableChangeConfirmations = true;
    std::shared_ptr<gui::DeviceZephalNav> nav;
    gui::DeviceZephalNavProps* panel = nullptr;
    ASSERT_NO_FATAL_FAILURE(openLivePanel(nav, panel));
    // The program's port table numbers two of the hub's ports; the hub's next version report shows them.
    rdx::CommPortEntry portA;
    portA.name = "Hub A";
    portA.portNumber = 7;
    rdx::CommPortEntry portAux;
    portAux.name = "Hub Aux";
    portAux.portNumber = 12;
    controller->onUpdateComPortsOnDevices({portA, portAux});
    hub->sendVersion();
    EXPECT_TRUE(processUntil([&] {
        return panel->findChild<QLineEdit*>(QStringLiteral("lineEdit_PortAComNum"))->text() == "COM 7";
    }));
    EXPECT_EQ(panel->findChild<QLineEdit*>(QStringLiteral("lineEdit_PortBComNum"))->text(), "");
    EXPECT_EQ(panel->findChild<QLineEdit*>(QStringLiteral("lineEdit_PortAuxComNum"))->text(), "COM 12");
    EXPECT_EQ(panel->findChild<QLineEdit*>(QStringLiteral("lineEdit_Status"))->text(), "Online");
    EXPECT_EQ(panel->findChild<QLineEdit*>(QStringLiteral("lineEdit_DeviceNode"))->text(), "90");
    EXPECT_EQ(panel->findChild<QLineEdit*>(QStringLiteral("lineEdit_SerialNumber"))->text(), "20261218");
    EXPECT_EQ(panel->findChild<QLineEdit*>(QStringLiteral("lineEdit_RunTime"))->text(), "0s (0d0h)");
    auto* tabs = panel->tabWidget();
    manager->resize(900, 900);
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        QCoreApplication::processEvents();   // grab() paints the tab itself
        EXPECT_TRUE(manager->grab().save(artefact(QStringLiteral("positioning_panel_%1.png").arg(tabs->tabText(i)))));
    }

    // An edit on the Hub tab, applied with a click, reaches the hub as its block with that byte changed.
    tabs->setCurrentWidget(panel->findChild<QWidget*>(QStringLiteral("tabHub")));
    const navhubsim::Bytes before = hub->userConfig();
    auto* brightness = panel->findChild<QComboBox*>(QStringLiteral("comboBox_ControlBrightness"));
    QTest::mouseClick(brightness, Qt::LeftButton);
    brightness->setCurrentIndex(brightness->findText("9"));
    brightness->hidePopup();
    auto* apply = panel->findChild<QPushButton*>(QStringLiteral("pushButton_ApplyChanges"));
    ASSERT_TRUE(apply->isEnabled());
    QTest::mouseClick(apply, Qt::LeftButton);
    navhubsim::Command set;
    ASSERT_TRUE(processUntil([&] { return hub->waitForCommand(navhubsim::CommandUserConfig, 0ms, &set); }));
    ASSERT_EQ(set.payload.size(), 153u);
    for (std::size_t i = 0; i < 153; ++i)
        EXPECT_EQ(set.payload[i], i == 52 ? 9 : before[i]) << "byte " << i;
    EXPECT_FALSE(apply->isEnabled()) << "nothing left to apply";

    // A heading from the pinging hub makes the program ask the AHRS behind it
    // once for its block; the AHRS answers and its tab comes, showing it.
    hub->sendAlive();
    hub->sendPing(1);
    hub->sendHeading(45.0, 1.0, -2.0);
    QWidget* ahrsTab = nullptr;
    ASSERT_TRUE(processUntil([&] {
        ahrsTab = panel->findChild<QWidget*>(QStringLiteral("tabAHRS"));
        return ahrsTab && tabs->indexOf(ahrsTab) == 2 && nav->getStatus().statusCode() == gui::StatusOk;
    })) << "the AHRS tab after the Configuration tab";
    EXPECT_EQ(tabs->tabText(2), "AHRS");
    EXPECT_EQ(panel->findChild<QLineEdit*>(QStringLiteral("lineEdit_AHRSModel"))->text(), "MTi-30-AHRS");
    EXPECT_EQ(panel->findChild<QLineEdit*>(QStringLiteral("lineEdit_AHRSSerialNumber"))->text(), "01234567");
    EXPECT_EQ(panel->findChild<QLineEdit*>(QStringLiteral("lineEdit_AHRSFirmwareRev"))->text(), "1.2.3 (b45 rev6789)");
    EXPECT_EQ(panel->findChild<QComboBox*>(QStringLiteral("comboBox_AHRSOutputFormat"))->currentText(), "NMEA (DID)");
    EXPECT_EQ(panel->findChild<QComboBox*>(QStringLiteral("comboBox_AHRSFilterSelect"))->currentText(), "Dynamic");
    auto* rate = panel->findChild<QSpinBox*>(QStringLiteral("spinBox_AHRSUpdateRate"));
    EXPECT_EQ(rate->value(), 10);
    for (const char* name : {"widget_MagX", "widget_MagY", "widget_GyroZ", "widget_AccelX"})
        EXPECT_EQ(panel->findChild<widgets::ColourButton*>(QString::fromLatin1(name))->colour(),
                  std::string(name) == "widget_MagX" ? QColor(143, 0, 0) : QColor(0, 143, 0))
            << name;
    tabs->setCurrentWidget(ahrsTab);
    QCoreApplication::processEvents();
    EXPECT_TRUE(manager->grab().save(artefact(QStringLiteral("positioning_panel_AHRS.png"))));

    // The rate typed as 20 Hz and applied with a click: the AHRS receives its
    // block with only the prescaler changed (4; the divider stays 1152).
    const navhubsim::Bytes ahrsBefore = navhubsim::defaultAhrsConfig();
    EXPECT_TRUE(apptest::focusForKeys(rate));
    QTest::keyClick(rate, Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(apptest::typeInto(rate, "20"));
    auto* applyAhrs = panel->findChild<QPushButton*>(QStringLiteral("pushButton_ApplyChanges_3"));
    ASSERT_TRUE(applyAhrs->isEnabled());
    QTest::mouseClick(applyAhrs, Qt::LeftButton);
    navhubsim::Command ahrsSet;
    ASSERT_TRUE(processUntil([&] {
        return hub->waitForCommand(navhubsim::CommandUserConfig, 0ms, &ahrsSet) && ahrsSet.node == navhubsim::kAhrsNode;
    }));
    ASSERT_EQ(ahrsSet.payload.size(), navhubsim::kAhrsConfigSize);
    for (std::size_t i = 0; i < navhubsim::kAhrsConfigSize; ++i)
        EXPECT_EQ(ahrsSet.payload[i], i == 53 ? 4 : ahrsBefore[i]) << "byte " << i;
    EXPECT_EQ(hub->ahrsConfig(), ahrsSet.payload);
    // The AHRS's answer with its new block leaves nothing to apply.
    ASSERT_TRUE(processUntil([&] { return nav->ahrsConfig().ratePrescaler == 4; }));
    EXPECT_FALSE(applyAhrs->isEnabled());
    EXPECT_EQ(rate->value(), 20);
}

// The processing settings chosen in the window reach the hub's processing:
// a ping rate and a range from the toolbar, a transducer offset and a fixed
// speed of sound from the panel, and Online switched off and on again.
TEST_F(PositioningInWindow, ItsRateRangeOffsetSpeedOfSoundAndOnlineReachTheHub)
{
    std::shared_ptr<gui::DeviceZephalNav> nav;
    gui::DeviceZephalNavProps* panel = nullptr;
    ASSERT_NO_FATAL_FAILURE(openLivePanel(nav, panel));
    ViewFrame* planFrame = nullptr;
    ZephalNavToolBar* toolbar = nullptr;
    ASSERT_TRUE(processUntil([&] {
        planFrame = frameOf(viewOfType<DeviceZephalNavWidget>());
        toolbar = planFrame ? qobject_cast<ZephalNavToolBar*>(planFrame->findOverlayView("views::ZephalNavToolBar"))
                            : nullptr;
        return toolbar != nullptr;
    }));
    const auto settled = [&](const std::function<bool(const navhubsim::NavProcessing&)>& holds) {
        return processUntil([&] {
            const auto processing = hub->processing();
            return processing && holds(*processing);
        });
    };
    const auto choose = [](QComboBox* box, const QString& text) {
        QTest::mouseClick(box, Qt::LeftButton);
        box->setCurrentIndex(box->findText(text));
        box->hidePopup();
    };

    choose(toolbar->rateCombo(), "5 sec");
    EXPECT_TRUE(settled([](const navhubsim::NavProcessing& p) { return p.pingRate == 5.0f; })) << "ping rate";
    choose(toolbar->rangeCombo(), "75m");
    EXPECT_TRUE(settled([](const navhubsim::NavProcessing& p) { return p.range == 75.0f; })) << "range";

    auto* tabs = panel->tabWidget();
    tabs->setCurrentWidget(panel->findChild<QWidget*>(QStringLiteral("tabConfiguration")));
    auto* xOffset = panel->findChild<QDoubleSpinBox*>(QStringLiteral("doubleSpinBox_XOffset"));
    ASSERT_NE(xOffset, nullptr);
    EXPECT_TRUE(apptest::focusForKeys(xOffset));
    QTest::keyClick(xOffset, Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(apptest::typeInto(xOffset, "2.5"));
    QTest::keyClick(xOffset, Qt::Key_Return);
    EXPECT_TRUE(settled([](const navhubsim::NavProcessing& p) { return p.offsetX == 2.5f; })) << "x offset";
    auto* fixedVos = panel->findChild<QDoubleSpinBox*>(QStringLiteral("doubleSpinBox_FixedVOS"));
    ASSERT_NE(fixedVos, nullptr);
    fixedVos->setValue(1502.5);
    EXPECT_TRUE(settled([](const navhubsim::NavProcessing& p) { return p.fixedVos == 1502.5; }))
        << "fixed speed of sound";

    // Online is offered once the hub pings; switched off, the hub stops; on again, it goes on.
    hub->sendAlive();
    QToolButton* online = toolbar->onlineButton();
    ASSERT_TRUE(reportUntil([&] { hub->sendPing(1); }, [&] { return online->isEnabled(); }));
    ASSERT_TRUE(online->isChecked());
    QTest::mouseClick(online, Qt::LeftButton);
    EXPECT_TRUE(settled([](const navhubsim::NavProcessing& p) { return p.offline; })) << "offline";
    EXPECT_FALSE(hub->interrogates(1));
    QTest::mouseClick(online, Qt::LeftButton);
    EXPECT_TRUE(settled([](const navhubsim::NavProcessing& p) { return !p.offline; })) << "online again";
    EXPECT_TRUE(hub->interrogates(1));
    const auto last = hub->processing();
    ASSERT_TRUE(last);
    EXPECT_EQ(last->pingRate, 5.0f) << "each later change carries the earlier ones";
    EXPECT_EQ(last->offsetX, 2.5f);
    EXPECT_EQ(last->unitMask, 0x2u);
}

// A fixed platform's position set from a chart marker chosen in the chooser
// the panel opens: the position the hub is sent, and the panel's fields.
TEST_F(PositioningInWindow, SetFromChartMarkerPutsTheChosenMarkersPositionAtTheHub)
{
    app::ProjectSettings project;
    auto wreck = std::make_shared<ChartMarker>();
    wreck->setPosition(CLatLong(56.75, -3.5, 0.0));
    wreck->setId(QStringLiteral("Wreck"));
    project.addChartMarker(wreck);
    std::shared_ptr<gui::DeviceZephalNav> nav;
    gui::DeviceZephalNavProps* panel = nullptr;
    ASSERT_NO_FATAL_FAILURE(openLivePanel(nav, panel));
    panel->tabWidget()->setCurrentWidget(panel->findChild<QWidget*>(QStringLiteral("tabConfiguration")));
    auto* platform = panel->findChild<QComboBox*>(QStringLiteral("comboBox_PlatformType"));
    QTest::mouseClick(platform, Qt::LeftButton);
    platform->setCurrentIndex(1);
    platform->hidePopup();
    auto* set = panel->findChild<QPushButton*>(QStringLiteral("pushButton_SetFixedCoord"));
    ASSERT_TRUE(set->isEnabled());
    QTest::mouseClick(set, Qt::LeftButton);
    auto* chooser = panel->findChild<views::MarkerSelectionPanel*>();
    ASSERT_NE(chooser, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(chooser));
    EXPECT_EQ(chooser->windowTitle(), "Set USBL Fixed Position");
    QTableView* table = chooser->table();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                      table->visualRect(table->model()->index(1, 1)).center());
    QPushButton* ok = chooser->buttonBox()->button(QDialogButtonBox::Ok);
    ASSERT_TRUE(ok->isEnabled());
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(nav->settings().fixedPosition.latitude(), 56.75);
    EXPECT_DOUBLE_EQ(nav->settings().fixedPosition.longitude(), -3.5);
    EXPECT_EQ(panel->findChild<QComboBox*>(QStringLiteral("comboBox_EW"))->currentIndex(), 1) << "west";
    EXPECT_TRUE(processUntil([&] {
        const auto processing = hub->processing();
        return processing && processing->fixedPlatform && processing->latitude == 56.75 &&
               processing->longitude == -3.5;
    })) << "the hub has the fixed position";
}

// The attitude sensor's Update opens the firmware update for the sensor, whose
// reboot request reaches the sensor behind the hub.
TEST_F(PositioningInWindow, TheAttitudeSensorsUpdateRunsItsFirmwareUpdateThroughTheHub)
{
    devicestest::ScopedRunMode engineeringMode(app::RunMode::engineering, true);   // shows the button
    std::shared_ptr<gui::DeviceZephalNav> nav;
    gui::DeviceZephalNavProps* panel = nullptr;
    ASSERT_NO_FATAL_FAILURE(openLivePanel(nav, panel));
    panel->tabWidget()->setCurrentWidget(panel->findChild<QWidget*>(QStringLiteral("tabGeneral")));
    auto* update = panel->findChild<QPushButton*>(QStringLiteral("pushButton_UpdateFirmware_2"));
    ASSERT_NE(update, nullptr);
    ASSERT_TRUE(update->isVisible());
    QString title;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<gui::FirmwareUpdateDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        if (auto* message = dialog->findChild<QLabel*>(QStringLiteral("label_Message")))
            title = message->text();
        emit dialog->requestReboot();
        dialog->reject();
    });
    QTest::mouseClick(update, Qt::LeftButton);
    EXPECT_TRUE(title.endsWith("PipitSen?") || title.endsWith("PipitSen.")) << "the sensor's update: "
                                                                            << title.toStdString();
    navhubsim::Command reboot;
    ASSERT_TRUE(processUntil([&] { return hub->waitForCommand(navhubsim::CommandReboot, 0ms, &reboot); }));
    EXPECT_EQ(reboot.node, 75) << "the attitude sensor is rebooted, not the hub";
}

// In engineering mode: the hub's receiver calibration shown on the
// Engineering tab, a calibration pressed there reaching the hub and its new
// calibration shown; the AHRS recovery clicked there running its steps on
// the clock while the window goes on taking clicks.
TEST_F(PositioningInWindow, ItsEngineeringTabCalibratesTheReceiversThroughTheHubAndStartsTheAhrsRecovery)
{
    devicestest::ScopedRunMode engineeringMode(app::RunMode::engineering, true);
    app::ProjectSettings project;
    project.display.disableChangeConfirmations = true;
    std::shared_ptr<gui::DeviceZephalNav> nav;
    gui::DeviceZephalNavProps* panel = nullptr;
    ASSERT_NO_FATAL_FAILURE(openLivePanel(nav, panel));
    // The program's port table numbers two of the hub's ports; the hub's next version report shows them.
    rdx::CommPortEntry portA;
    portA.name = "Hub A";
    portA.portNumber = 7;
    rdx::CommPortEntry portAux;
    portAux.name = "Hub Aux";
    portAux.portNumber = 12;
    controller->onUpdateComPortsOnDevices({portA, portAux});
    hub->sendVersion();
    EXPECT_TRUE(processUntil([&] {
        return panel->findChild<QLineEdit*>(QStringLiteral("lineEdit_PortAComNum"))->text() == "COM 7";
    }));
    EXPECT_EQ(panel->findChild<QLineEdit*>(QStringLiteral("lineEdit_PortBComNum"))->text(), "");
    EXPECT_EQ(panel->findChild<QLineEdit*>(QStringLiteral("lineEdit_PortAuxComNum"))->text(), "COM 12");
    QTabWidget* tabs = panel->tabWidget();
    QWidget* engineering = panel->findChild<QWidget*>(QStringLiteral("tabEngineering"));
    ASSERT_EQ(tabs->indexOf(engineering), tabs->count() - 1) << "the last tab";
    const auto clickTab = [&](int index) {
        QTabBar* bar = tabs->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    };
    clickTab(tabs->indexOf(engineering));
    ASSERT_EQ(tabs->currentWidget(), engineering);
    const auto child = [&](const char* name) { return panel->findChild<QWidget*>(QString::fromLatin1(name)); };
    auto* positions = static_cast<QTableWidget*>(child("tableWidget_TransducerPositions"));
    EXPECT_TRUE(positions->isEnabled()) << "the hub's block is in";
    EXPECT_EQ(positions->item(4, 0)->text(), "4 Rx3");

    // The hub reports its receivers uncalibrated; Calibrate pressed reaches it and its answer is shown.
    auto* calibrate = static_cast<QPushButton*>(child("pushButton_FpgaCalibrate"));
    auto* status = static_cast<QLineEdit*>(child("lineEdit_CalibrationStatus"));
    ASSERT_TRUE(reportUntil([&] { hub->sendFpgaCalibration(false); }, [&] { return calibrate->isEnabled(); }));
    EXPECT_EQ(status->text(), "NOT Calibrated");
    QTest::mouseClick(calibrate, Qt::LeftButton);
    navhubsim::Command sent;
    ASSERT_TRUE(processUntil([&] { return hub->waitForCommand(navhubsim::CommandFpgaCalibrate, 0ms, &sent); }));
    EXPECT_EQ(sent.node, kHubNode);
    ASSERT_TRUE(processUntil([&] { return status->text() == "Calibrated"; }));
    auto* table = static_cast<QTableWidget*>(child("tableWidget_Calibration"));
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(table->item(i, 0)->text(), QString::number(i));
        EXPECT_EQ(table->item(i, 1)->text(), QString::number(navhubsim::kCalibrationValues[i]));
        EXPECT_EQ(table->item(i, 2)->text(), QString::number(navhubsim::kCalibrationQualities[i]));
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(manager->grab().save(artefact(QStringLiteral("positioning_panel_Engineering.png"))));

    // The recovery, on a manual clock: the click starts its steps and the
    // window takes clicks during their waits.
    devicestest::ManualTimers timers;
    nav->setStepTimerFactory(timers.factory());
    const int extensionBefore = hub->extensionConnections();
    QTest::mouseClick(child("pushButton_RecoverAHRS"), Qt::LeftButton);
    EXPECT_TRUE(nav->stepsPending());
    clickTab(0);
    EXPECT_EQ(tabs->currentIndex(), 0);
    timers.advance(2500);
    QCoreApplication::processEvents();
    EXPECT_TRUE(nav->stepsPending()) << "the last step comes 2 s later";
    timers.advance(2000);
    EXPECT_FALSE(nav->stepsPending());
    clickTab(tabs->indexOf(engineering));
    EXPECT_EQ(tabs->currentWidget(), engineering);
    // The AHRS's commands after its port was retuned still reach the hub, and
    // each retuning reopened the hub's extension port.
    ASSERT_TRUE(processUntil([&] { return hub->waitForCommand(navhubsim::CommandAhrsBaudRate, 0ms); }));
    EXPECT_TRUE(hub->waitForCommand(navhubsim::CommandAhrsConfigMode, 0ms));
    ASSERT_TRUE(processUntil([&] { return hub->extensionConnections() >= extensionBefore + 2 && hub->extensionConnected(); }))
        << "the extension was opened " << hub->extensionConnections() << " times";
}

// The AHRS tab's toolboxes against the simulated hub's AHRS, with clicks:
// a magnetic calibration from its mode through the start, the AHRS's
// acknowledgements, the pause before it is looked for again, the turn it
// reports and the stop to the success box, the hub receiving the commands in
// their order; then a zeroing with its stored second requests and a gyro bias
// estimation, still and with the sensor turned. Screenshots of each mode kept.
TEST_F(PositioningInWindow, ItsAhrsToolboxesCalibrateZeroAndEstimateTheBiasThroughTheHub)
{
    devicestest::ScopedRunMode engineeringMode(app::RunMode::engineering, true);
    app::ProjectSettings project;
    project.display.disableChangeConfirmations = true;
    std::shared_ptr<gui::DeviceZephalNav> nav;
    gui::DeviceZephalNavProps* panel = nullptr;
    ASSERT_NO_FATAL_FAILURE(openLivePanel(nav, panel));
    // The program's port table numbers two of the hub's ports; the hub's next version report shows them.
    rdx::CommPortEntry portA;
    portA.name = "Hub A";
    portA.portNumber = 7;
    rdx::CommPortEntry portAux;
    portAux.name = "Hub Aux";
    portAux.portNumber = 12;
    controller->onUpdateComPortsOnDevices({portA, portAux});
    hub->sendVersion();
    EXPECT_TRUE(processUntil([&] {
        return panel->findChild<QLineEdit*>(QStringLiteral("lineEdit_PortAComNum"))->text() == "COM 7";
    }));
    EXPECT_EQ(panel->findChild<QLineEdit*>(QStringLiteral("lineEdit_PortBComNum"))->text(), "");
    EXPECT_EQ(panel->findChild<QLineEdit*>(QStringLiteral("lineEdit_PortAuxComNum"))->text(), "COM 12");
    // A panel the device manager replaced goes now, as the window's own loop would take it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(manager->findChildren<gui::DeviceZephalNavProps*>().size(), 1u);
    QStringList notices;
    panel->setNotice([&](QWidget*, bool warning, const QString& title, const QString&) {
        notices << QString(warning ? "warning " : "information ") + title;
        return true;
    });
    devicestest::ManualTimers timers;
    panel->setToolboxTimerFactory(timers.factory());
    // The hub and its AHRS report every second, as they do.
    double heading = 45.0;
    QTimer reports;
    QObject::connect(&reports, &QTimer::timeout, [&] {
        hub->sendAlive();
        hub->sendPing(1);
    });
    reports.start(1000);
    hub->sendAlive();
    hub->sendPing(1);
    hub->sendHeading(heading, 1.0, -2.0);
    QTabWidget* tabs = panel->tabWidget();
    QWidget* ahrsTab = nullptr;
    ASSERT_TRUE(processUntil([&] {
        ahrsTab = panel->findChild<QWidget*>(QStringLiteral("tabAHRS"));
        return ahrsTab && tabs->indexOf(ahrsTab) == 2 && nav->getStatus().statusCode() == gui::StatusOk &&
               panel->calibrationCompass()->currentRecord().heading == heading;
    }));
    const auto child = [&](const char* name) { return panel->findChild<QWidget*>(QString::fromLatin1(name)); };
    const auto button = [&](const char* name) { return static_cast<QPushButton*>(child(name)); };
    const auto click = [&](const char* name) {
        QWidget* w = child(name);
        ASSERT_TRUE(w->isVisible() && w->isEnabled()) << name;
        QTest::mouseClick(w, Qt::LeftButton);
    };
    const auto shoot = [&](const char* name) {
        QCoreApplication::processEvents();
        EXPECT_TRUE(manager->grab().save(artefact(QStringLiteral("positioning_panel_AHRS_%1.png").arg(name))));
    };
    manager->resize(900, 1000);
    QTabBar* bar = tabs->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
    ASSERT_EQ(tabs->currentWidget(), ahrsTab);
    shoot("measurement");

    // The calibration.
    const std::size_t first = hub->received().size();
    ASSERT_NO_FATAL_FAILURE(click("pushButton_MagneticCalibration"));
    ASSERT_TRUE(nav->calibrationMode());
    EXPECT_EQ(static_cast<QComboBox*>(child("comboBox_calMode"))->currentText(), "2D Calibration") << "level";
    EXPECT_TRUE(child("groupBox_3D")->isVisible());
    shoot("calibration_mode");
    ASSERT_NO_FATAL_FAILURE(click("pushButton_StartCalibration"));
    EXPECT_EQ(button("pushButton_StartCalibration")->text(), "Abort Calibration");
    // Configuration acknowledged, field mapping reset and acknowledged: the AHRS
    // is looked for again on hub E 1200 ms later. The back end opens the
    // simulated hub's extension again and asks the AHRS there for its block,
    // whose answer reaches the panel.
    std::vector<int> scans;
    QObject::connect(nav.get(), &gui::DeviceZephalNav::scanForAHRSDevice, [&](uint, int baud) { scans.push_back(baud); });
    ASSERT_TRUE(processUntil([&] { return hub->waitForCommand(navhubsim::CommandResetMfm, 0ms) && nav->hubEOff(); }));
    ASSERT_TRUE(processUntil([&] { return !hub->extensionConnected(); })) << "hub E switched off";
    auto* ahrsModel = static_cast<QLineEdit*>(child("lineEdit_AHRSModel"));
    ASSERT_NE(ahrsModel, nullptr);
    EXPECT_NE(ahrsModel->text(), "MTi-30-Scanned");
    hub->setAhrsModelName("MTi-30-Scanned");
    const std::size_t beforeScan = hub->received().size();
    timers.advance(1199);
    EXPECT_TRUE(scans.empty());
    timers.advance(1);
    EXPECT_EQ(scans, std::vector<int>{57600});
    const auto askedOnHubE = [&] {
        const std::vector<navhubsim::Command> now = hub->received();
        for (std::size_t i = beforeScan; i < now.size(); ++i)
            if (now[i].code == navhubsim::CommandQueryUserConfig && now[i].node == navhubsim::kAhrsNode &&
                now[i].socket == navhubsim::Socket::Extension)
                return true;
        return false;
    };
    ASSERT_TRUE(processUntil(askedOnHubE)) << "the AHRS asked on hub E";
    EXPECT_TRUE(hub->extensionConnected());
    ASSERT_TRUE(processUntil([&] { return ahrsModel->text() == "MTi-30-Scanned"; })) << ahrsModel->text().toStdString();
    // The turn it reports fills the ring past 80 %.
    auto* progress = static_cast<QProgressBar*>(child("progressBar_Calibration"));
    ASSERT_TRUE(processUntil([&] { return button("pushButton_StopCalibration")->isEnabled(); }))
        << "progress " << progress->value();
    EXPECT_FALSE(child("progressBar_StartCalibration")->isVisible()) << "the first angles ended the start";
    ASSERT_TRUE(processUntil([&] { return progress->value() == 100; }));
    EXPECT_EQ(static_cast<QLabel*>(child("label_ValueProgress"))->text(), "100%");
    shoot("calibrating");
    ASSERT_NO_FATAL_FAILURE(click("pushButton_StopCalibration"));
    ASSERT_TRUE(processUntil([&] { return !notices.isEmpty(); }));
    EXPECT_EQ(notices, QStringList({"information Successful Calibration"}));
    EXPECT_FALSE(nav->calibrationMode());
    EXPECT_EQ(button("pushButton_MagneticCalibration")->text(), "Go to Magnetic Calibration mode");
    // The AHRS back in measurement: hub E switched on again and reopened.
    ASSERT_TRUE(processUntil([&] { return !nav->hubEOff() && hub->extensionConnected(); }));
    std::vector<int> codes;
    const std::vector<navhubsim::Command> received = hub->received();
    for (std::size_t i = first; i < received.size(); ++i)
        if (received[i].node == kHubNode && received[i].code != navhubsim::CommandQueryUserConfig &&
            received[i].code != navhubsim::CommandNavConfig)   // re-sent whenever the hub comes back
            codes.push_back(received[i].code);
    EXPECT_EQ(codes, (std::vector<int>{navhubsim::CommandAhrsConfigMode, navhubsim::CommandResetMfm,
                                       navhubsim::CommandStopAhrsCalibration,
                                       navhubsim::CommandWriteAhrsResults, navhubsim::CommandAbortAhrsCalibration}));
    shoot("calibrated");

    // Zeroing: each request, and two seconds later the one that stores it.
    const auto zeroRequests = [&](std::uint8_t code) {
        std::vector<int> flags;
        for (const navhubsim::Command& c : hub->received())
            if (c.code == code && c.payload.size() == 1)
                flags.push_back(c.payload[0]);
        return flags;
    };
    ASSERT_NO_FATAL_FAILURE(click("pushButton_ZeroMode"));
    EXPECT_TRUE(child("groupBox_Zero")->isVisible());
    shoot("zero_mode");
    ASSERT_NO_FATAL_FAILURE(click("pushButton_ApplyZero"));
    ASSERT_TRUE(processUntil([&] { return zeroRequests(navhubsim::CommandResetAhrsOrientation) == std::vector<int>{0}; }));
    timers.advance(2000);
    ASSERT_TRUE(processUntil([&] { return zeroRequests(navhubsim::CommandResetAhrsOrientation) == std::vector<int>{0, 1}; }));
    ASSERT_NO_FATAL_FAILURE(click("pushButton_ZeroHeading"));
    timers.advance(1999);
    ASSERT_TRUE(processUntil([&] { return zeroRequests(navhubsim::CommandResetAhrsHeading) == std::vector<int>{0}; }));
    timers.advance(1);
    ASSERT_TRUE(processUntil([&] { return zeroRequests(navhubsim::CommandResetAhrsHeading) == std::vector<int>{0, 1}; }));

    // Gyro bias: the gyros switched on from the General tab, then ten still seconds.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
    auto* gyros = child("checkBox_UseGyros");
    ASSERT_TRUE(gyros->isVisible());
    QTest::mouseClick(gyros, Qt::LeftButton, {}, QPoint(8, gyros->height() / 2));   // on its box
    ASSERT_TRUE(processUntil([&] { return !zeroRequests(48).empty(); }));
    EXPECT_EQ(zeroRequests(48), std::vector<int>{1});
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
    hub->sendHeading(heading, 1.0, -2.0);
    ASSERT_TRUE(processUntil([&] { return panel->calibrationCompass()->currentRecord().heading == heading; }));
    auto* noRotation = button("pushButton_NoRotation");
    ASSERT_NO_FATAL_FAILURE(click("pushButton_NoRotation"));
    ASSERT_TRUE(processUntil([&] { return hub->waitForCommand(navhubsim::CommandAhrsNoRotation, 0ms); }));
    EXPECT_TRUE(noRotation->isChecked());
    shoot("bias_estimation");
    timers.advance(9000);
    EXPECT_TRUE(noRotation->isChecked());
    timers.advance(1000);
    EXPECT_FALSE(noRotation->isChecked());
    EXPECT_EQ(notices.size(), 1) << "no motion warning";
    // Turned by 6 degrees meanwhile: the next tick warns and ends it.
    ASSERT_NO_FATAL_FAILURE(click("pushButton_NoRotation"));
    heading = 51.0;
    hub->sendHeading(heading, 1.0, -2.0);
    ASSERT_TRUE(processUntil([&] { return panel->calibrationCompass()->currentRecord().heading == heading; }));
    timers.advance(1000);
    EXPECT_FALSE(noRotation->isChecked());
    EXPECT_EQ(notices.last(), "warning Sensor motion warning!");
}

} // namespace

TEST_F(PositioningInWindow, ItsDiagnosticsTabLogsTheHubsAttitudeAndDiagnosticRecords)
{
    std::shared_ptr<gui::DeviceZephalNav> nav;
    gui::DeviceZephalNavProps* panel = nullptr;
    ASSERT_NO_FATAL_FAILURE(openLivePanel(nav, panel));
    auto* raw = panel->findChild<QPlainTextEdit*>(QStringLiteral("plainTextEdit_RawData"));
    ASSERT_NE(raw, nullptr);
    const auto hasLine = [&](const QString& tail) {
        const QRegularExpression line(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d") + QRegularExpression::escape(tail) + '$');
        for (const QString& text : raw->toPlainText().split('\n'))
            if (line.match(text).hasMatch())
                return true;
        return false;
    };
    ASSERT_TRUE(reportUntil([&] { hub->sendDiagnostics(); },
                            [&] { return hasLine(QStringLiteral(" << Diagnostic Record Reply")); }))
        << raw->toPlainText().toStdString();
    ASSERT_TRUE(reportUntil([&] { hub->sendHeading(41.5, 2.0, -1.0); },
                            [&] { return hasLine(QStringLiteral(" << Attitude Data Reply")); }))
        << raw->toPlainText().toStdString();

    // Paused, the records still arrive but add nothing.
    auto* pause = panel->findChild<QCheckBox*>(QStringLiteral("pauseDisplayCheckBox"));
    ASSERT_NE(pause, nullptr);
    pause->setChecked(true);
    int headings = 0;
    QObject scope;
    QObject::connect(nav.get(), &gui::DeviceZephalNav::processCompassRec, &scope,
                     [&](VQF::CompassDataRecord) { ++headings; });
    const QString before = raw->toPlainText();
    ASSERT_TRUE(reportUntil([&] { hub->sendHeading(42.5, 2.0, -1.0); }, [&] { return headings > 0; }));
    EXPECT_EQ(raw->toPlainText(), before);
}

} // namespace
