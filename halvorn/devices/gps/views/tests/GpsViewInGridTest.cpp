// A GPS added from the add-device table gets its view in the grid; the NMEA
// simulator on the GPS's port, read by the real back end, fills the view, and
// 3 s after the simulator falls silent the position and time turn grey.
// The back end's headers first: one of its classes has a member Qt's keywords would rename.
#include "gui/tests/ClientFixture.h"

#include "console/DeviceController.h"
#include "console/devices/generic/GenericFactory.h"

#include "framework/base/DeviceFactory.h"
#include "framework/base/DeviceStatus.h"
#include "framework/base/DeviceTypeIds.h"
#include "framework/controller/DeviceController.h"
#include "framework/controller/tests/NodesToClient.h"
#include "views/DeviceListViewSource.h"
#include "mainwindow/startup/FrameworkFamilies.h"
#include "devices/gps/model/DeviceGps.h"
#include "devices/gps/views/DeviceGpsWidget.h"
#include "devices/gps/panel/DeviceGpsProps.h"
#include "framework/manager/DeviceManagerWidget.h"
#include "framework/manager/DeviceTable.h"
#include "framework/manager/DeviceTableButton.h"
#include "framework/manager/DeviceTableItem.h"
#include "gui/ClientNode.h"
#include "views/ViewController.h"
#include "views/ViewFrame.h"
#include "devices/chart/views/DeviceChartWidget.h"
#include "devices/gps/render/DeviceGpsRenderer.h"
#include "framework/manager/DeviceDragData.h"

#include "application/geodesy/AngleText.h"
#include "application/project/ProjectSettings.h"
#include "application/units/DoubleSpinBoxUnits.h"
#include "framework/base/tests/ManualTimers.h"

#include "NmeaSim.h"
#include "support/PseudoTerminal.h"
#include "transport/SerialOpenPause.h"
#include "support/ScopedComPort.h"
#include "application/testsupport/TypeInto.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTest>
#include <QThread>

#include <chrono>
#include <memory>
#include <string>

namespace {

// The test's port number. SetUp lists it as "COM7" for both the back end and the client, and
// comPort ties it to the pseudo-terminal's slave side. The first test also spells "COM7" out in
// its combo box checks, so a new number has to be changed there too.
constexpr std::uint16_t kLinePort = 7;
using Rec = VQF::GpsDataRecord;

rdx::CommPortEntry listedPort(const std::string& name, std::uint16_t number)
{
    rdx::CommPortEntry entry;
    entry.name = name;
    entry.portNumber = number;
    return entry;
}

// Runs the Qt event loop until the condition holds or the timeout passes. The timeout is real
// time, not the time of ManualTimers. A condition that already holds returns true before any event
// is processed.
template <typename Condition>
bool processUntil(Condition condition, std::chrono::milliseconds timeout = std::chrono::seconds(30))
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        // The time is looked at after the condition has failed, so the condition is asked once
        // more: another thread may have met it in between.
        if (std::chrono::steady_clock::now() > deadline)
            return condition();
        // Handles pending events for at most 5 ms, so a steady stream of events can't keep the
        // deadline from being checked. The yield below lets other threads run when the queue is
        // empty.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::yieldCurrentThread();
    }
    return true;
}

QString artefact(const QString& name)
{
    QDir().mkpath(QStringLiteral(HALVORN_TEST_ARTEFACTS));
    return QStringLiteral(HALVORN_TEST_ARTEFACTS "/") + name;
}

// Joins both ends of the GPS path in one process: sim writes sentences to the pseudo-terminal's
// master side, the back end reads the slave side as COM7, and the nodes of the client feed the
// devices of controller, whose views open in grid. The tests add the device, choose the port and
// then play epochs.
class GpsViewInGrid : public guitest::ClientFixture {
protected:
    void SetUp() override
    {
        // The base goes first because it provides the client that is handed to the controller
        // below.
        ClientFixture::SetUp();
        // The line is a pseudo-terminal: its opens need no pause before them.
        hal::setSerialOpenPause(std::chrono::milliseconds(0));
        console::DeviceFactories factories;
        console::installGenericSensorDevice(factories);
        console::DeviceController::instance().setFactories(factories);
        // The back end and the client's controller get the same list, so a port that can be chosen
        // in the client is one the back end knows.
        const rdx::CommPortMapping ports{listedPort("COM" + std::to_string(kLinePort), kLinePort)};
        console::DeviceController::instance().handleLumoraStatus(0, ports);

        // The families are registered globally, not per controller, which is why TearDown clears
        // them again for the next test.
        gui::registerFrameworkFamilies();
        controller = std::make_unique<gui::DeviceController>();
        controllertest::handNodesToClient(*controller, *client);
        controller->onUpdateComPortsOnDevices(ports);
        source = std::make_shared<gui::DeviceListViewSource>(*controller);
        grid = std::make_unique<views::ViewController>();
        // The grid is connected before any device exists, so the views the tests look for come
        // from devices being added later.
        grid->connectDeviceController(source);
        grid->resize(800, 500);
        grid->show();
        // If this fails the test body is skipped, but TearDown still runs.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
    }
    void TearDown() override
    {
        // The simulator stops before anything that takes its data is dismantled. The rest goes in
        // reverse order of creation: the grid uses the source, and the source was built on a
        // reference to the controller, so the controller must outlive both.
        sim.stop();
        grid->disconnectDeviceController();
        grid.reset();
        source.reset();
        controller.reset();
        gui::clearDeviceFamilies();
        ClientFixture::TearDown();
    }

    // Returns the GPS widget of the first frame that holds one, or null if none does; the cast
    // gives null for views of other kinds.
    views::DeviceGpsWidget* gpsView() const
    {
        for (views::ViewFrame* frame : grid->frames())
            if (auto* view = qobject_cast<views::DeviceGpsWidget*>(frame->viewWidget()))
                return view;
        return nullptr;
    }
    // Writes epochs until the model has taken a record that satisfies `wanted`.
    template <typename Wanted>
    bool playUntil(Wanted wanted, int epochs = 60)
    {
        // Records that arrived before the call don't count. A second playUntil therefore needs a
        // new record, even if an old one would satisfy it.
        std::size_t seen = records.size();
        for (int i = 0; i < epochs; ++i) {
            if (!sim.writeEpoch())
                return false;
            const std::size_t before = records.size();
            // Waits for the first new record, at most 1 s. An epoch that yields none isn't a
            // failure; the next one is simply written, so 60 epochs can take about a minute.
            processUntil([&] { return records.size() > before; }, std::chrono::milliseconds(1000));
            // The index is kept across epochs, so each record is tested once. If an epoch gives
            // three records and the wait ends on the first, the other two are tested in the next
            // round.
            for (; seen < records.size(); ++seen)
                if (wanted(records[seen]))
                    return true;
        }
        return false;
    }

    devicestest::ManualTimers timers;   // the alive and staleness timers run on the test's clock
    app::ProjectSettings project;
    // Must be declared before comPort and sim, whose initialisers ask it for the slave path and
    // the master descriptor. Destruction runs the other way, so the terminal outlives both.
    testsupport::PseudoTerminal line;
    testsupport::ScopedComPort comPort{kLinePort, line.slavePath()};
    nmeasim::NmeaSim sim{line.masterFd()};
    std::unique_ptr<gui::DeviceController> controller;
    std::shared_ptr<gui::DeviceListViewSource> source;
    std::unique_ptr<views::ViewController> grid;
    std::vector<Rec> records;
};

TEST_F(GpsViewInGrid, TheSimulatorsFixFillsTheViewAndGreysOutThreeSecondsAfterItFallsSilent)
{
    // "GPS" in the device manager's add-device table, double-clicked as the user does.
    gui::DeviceManagerWidget manager(controller.get());
    // The manager works on a raw pointer to the controller. As a local it is destroyed at the end
    // of the test body, before TearDown resets the controller.
    manager.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&manager));
    manager.onShowAddDevices();
    auto* table = manager.findChild<gui::DeviceTable*>(QStringLiteral("deviceTable"));
    ASSERT_NE(table, nullptr);
    gui::DeviceTableItem* entry = nullptr;
    // Looked up by type id, so the order of the table's rows doesn't matter.
    for (gui::DeviceTableItem* item : table->items())
        if (item->deviceType().id() == gui::TypeGps)
            entry = item;
    ASSERT_NE(entry, nullptr) << "GPS is offered in the add-device table";
    EXPECT_EQ(entry->deviceType().name(), "GPS");
    QTest::mouseDClick(entry->button(), Qt::LeftButton);
    // The test runs no event loop between the click and this lookup: the device has to exist when
    // mouseDClick returns, and as the first GPS it has id 1.
    const gui::DeviceBasePtr device = controller->deviceList().findDevice(gui::TypeGps, 1);
    ASSERT_TRUE(device);
    auto gps = std::dynamic_pointer_cast<gui::DeviceGps>(device);
    ASSERT_TRUE(gps);
    // Connected before a port is chosen, so no record is missed. Without a receiver object the
    // lambda runs directly during the signal.
    QObject::connect(gps.get(), &gui::DeviceGps::processGpsRec, [this](Rec r) { records.push_back(r); });
    // The manager shows the new GPS's panel.
    auto* panel = manager.findChild<gpspanel::DeviceGpsProps*>();
    ASSERT_NE(panel, nullptr) << "the GPS's settings panel in the device manager";

    views::DeviceGpsWidget* view = gpsView();
    ASSERT_NE(view, nullptr) << "the grid opens the GPS's view";
    EXPECT_EQ(view->gps(), gps);
    gps->onSetShowSatelliteInfo(true);
    gps->onSetShowStatusInfo(true);
    gps->onSetShowHeadingInfo(true);
    EXPECT_EQ(view->size(), QSize(450, 290));

    // A new GPS waits on "<None>" until its port is chosen in its panel.
    EXPECT_EQ(gps->settings().port, "<None>");
    QComboBox* port = panel->form().comboBox_ConnPort;
    EXPECT_TRUE(apptest::focusForKeys(port));
    // The box takes typed paths only; a listed port is stepped to with the arrow keys.
    for (int step = 0; step < port->count() && port->currentText() != QStringLiteral("COM7"); ++step)
        ASSERT_TRUE(apptest::pressKey(port, Qt::Key_Down));
    // The loop also ends after count() key presses, so a port missing from the box is reported
    // here instead of looping forever.
    ASSERT_EQ(port->currentText(), "COM7");
    EXPECT_EQ(gps->settings().port, "COM7");
    // The port is chosen, but the device is bound to its back-end node later, through events. No
    // epoch is played before that.
    ASSERT_TRUE(processUntil([&] {
        const gui::ClientNodePtr node = controller->getClientNode(device);
        return node && node->nodeID() != gui::kUnboundNode;
    }));
    // Every sentence of the simulator, until a record with satellites, course and speed was shown.
    ASSERT_TRUE(playUntil([](const Rec& r) { return r.satelliteId[0] != 0; }));
    // Asked for separately from the satellites, so the two conditions may be met by different
    // records.
    ASSERT_TRUE(playUntil([](const Rec& r) { return (r.flags & Rec::SpeedValid) && r.fixType == Rec::Fix3D; }));
    const views::GpsWidgetForm& ui = view->form();

    // The position as the project's display form writes the last position record.
    const Rec* last = nullptr;
    // Goes from oldest to newest and so ends on the latest record with a position. PositionValid
    // is compared as a mask: all of its bits must be set.
    for (const Rec& r : records)
        if ((r.flags & Rec::PositionValid) == Rec::PositionValid)
            last = &r;
    ASSERT_NE(last, nullptr);
    // 1e-6 degrees of latitude is about 0.11 m on the ground.
    EXPECT_NEAR(last->latitudeDeg, sim.lastEpoch().latitudeDeg, 1e-6);
    QString latitude;
    QString longitude;
    app::formatLatLong(latitude, longitude, app::CLatLong(last->latitudeDeg, last->longitudeDeg, 0.0),
                       project.coordinates.latLongDisplay);
    // The view splits the text into a number field and a hemisphere field; joined again, they must
    // equal the formatted string.
    EXPECT_EQ(ui.lineEdit_LatPos->text() + ui.lineEdit_LatNS->text(), latitude);
    EXPECT_EQ(ui.lineEdit_LonPos->text() + ui.lineEdit_LatEW->text(), longitude);
    EXPECT_EQ(ui.lineEdit_LatNS->text(), "N");
    EXPECT_EQ(ui.lineEdit_LatEW->text(), "W");
    EXPECT_EQ(ui.lineEdit_Fix->text(), "3D");
    EXPECT_EQ(ui.lineEdit_Hdop->text(), "0.876543");
    EXPECT_EQ(ui.lineEdit_SatsUsed->text(), "8");
    // The unit may be the spin box's suffix or part of its text. With a blank suffix the last two
    // characters of the text are taken, so "5.0 kt" gives "kt".
    EXPECT_EQ(ui.doubleSpinBox_SOG->suffix().trimmed().isEmpty() ? ui.doubleSpinBox_SOG->text().right(2)
                                                                 : ui.doubleSpinBox_SOG->suffix().trimmed(),
              "kt");
    EXPECT_DOUBLE_EQ(ui.doubleSpinBox_SOG->value(), 5.0);
    EXPECT_EQ(ui.lineEdit_COG->text(), QString("45.00") + QChar(0x00B0));
    // The fix time in UTC: the track runs from 12:00:00 UTC.
    EXPECT_TRUE(ui.lineEdit_Time->text().startsWith("12:0")) << ui.lineEdit_Time->text().toStdString();
    EXPECT_EQ(ui.label_Sat[0]->text(), "2");
    EXPECT_EQ(ui.progressBar_Sat[0]->value(), 44);
    QPointF marker;
    EXPECT_TRUE(view->markerPosition(0, marker));
    EXPECT_EQ(ui.lineEdit_LatPos->styleSheet(), "color: white;");
    grid->grab().save(artefact(QStringLiteral("gps_view_fresh.png")));

    // GGA only from here; the simulator falls silent after the record of its last epoch arrived,
    // the last line on the line, so nothing else is on its way.
    sim.setSentences({nmeasim::Sentence::Gga});
    ASSERT_TRUE(sim.writeEpoch());
    const std::int64_t lastTime = sim.lastEpoch().utcSeconds;
    ASSERT_TRUE(processUntil([&] {
        // The fix time tells this epoch's record from older ones already in the list.
        return !records.empty() && records.back().fixTime == lastTime &&
               (records.back().flags & Rec::PositionValid) == Rec::PositionValid;
    }));
    // One millisecond short of the limit the fields are still white; the advance by 1 below makes
    // exactly kStaleMs, and they must be grey at once.
    timers.advance(views::DeviceGpsWidget::kStaleMs - 1);
    EXPECT_EQ(ui.lineEdit_LatPos->styleSheet(), "color: white;");
    EXPECT_EQ(ui.lineEdit_LonPos->styleSheet(), "color: white;");
    EXPECT_EQ(ui.lineEdit_Time->styleSheet(), "color: white;");
    timers.advance(1);
    EXPECT_EQ(ui.lineEdit_LatPos->styleSheet(), "color: grey;");
    EXPECT_EQ(ui.lineEdit_LonPos->styleSheet(), "color: grey;");
    EXPECT_EQ(ui.lineEdit_Time->styleSheet(), "color: grey;");
    // The course turns grey with the position, although the last epoch held just a GGA sentence,
    // which has no course.
    EXPECT_EQ(ui.lineEdit_COG->styleSheet(), "color: grey;");
    EXPECT_EQ(ui.lineEdit_Fix->styleSheet(), "") << "the fix type is never greyed";
    grid->grab().save(artefact(QStringLiteral("gps_view_stale.png")));
}

// A device's icon dropped on the middle of a frame, as the carousel's drag does.
bool dropIconOn(views::ViewFrame* frame, int type, int id)
{
    // The three events keep a plain pointer to the data, so it has to live until the drop has been
    // handled.
    const std::unique_ptr<QMimeData> data = gui::makeDeviceDragData(type, id);
    const QWidget* view = frame->viewWidget();
    // The events go to the frame, so the view's rectangle is first mapped into the frame's
    // coordinates. A 400 x 300 view at (10, 30) gives the point (209, 179).
    const QPoint point = QRect(view->mapTo(frame, QPoint(0, 0)), view->size()).center();
    QDragEnterEvent enter(point, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(frame, &enter);
    QDragMoveEvent move(point, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(frame, &move);
    QDropEvent dropped(point, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(frame, &dropped);
    return dropped.isAccepted();
}

TEST_F(GpsViewInGrid, TheChartDrawsTheGpsTrailFromTheSimulatorsFixes)
{
    controller->OnAddDevice(gui::TypeChart);
    controller->OnAddDevice(gui::TypeGps);
    auto gps = std::dynamic_pointer_cast<gui::DeviceGps>(controller->deviceList().findDevice(gui::TypeGps, 1));
    ASSERT_TRUE(gps);
    QObject::connect(gps.get(), &gui::DeviceGps::processGpsRec, [this](Rec r) { records.push_back(r); });
    gps->onSetConnectionPort("COM" + std::to_string(kLinePort));
    views::DeviceChartWidget* chart = nullptr;
    views::ViewFrame* chartFrame = nullptr;
    // The condition also stores the chart and its frame for the steps below.
    ASSERT_TRUE(processUntil([&] {
        for (views::ViewFrame* frame : grid->frames())
            if (auto* view = qobject_cast<views::DeviceChartWidget*>(frame->viewWidget())) {
                chart = view;
                chartFrame = frame;
            }
        return chart != nullptr;
    }));
    // The drop comes before any epoch is played, because the trail is read from the renderer it
    // puts on the chart.
    ASSERT_TRUE(dropIconOn(chartFrame, gui::TypeGps, gps->getDeviceID())) << "the GPS's icon dropped on the chart";
    gpsrender::DeviceGpsRenderer* renderer = nullptr;
    for (opengl::GLRendererBase* r : chart->renderersOf(gps))
        if (auto* g = qobject_cast<gpsrender::DeviceGpsRenderer*>(r))
            renderer = g;
    ASSERT_NE(renderer, nullptr) << "its renderer on the chart";
    EXPECT_EQ(renderer->getLayer(), 8);
    // The pixel check at the end relies on this: it looks for the marker in the middle of the
    // image.
    chart->onSetDeviceTarget(gui::TypeGps, static_cast<int>(gps->getDeviceID()));
    gps->settings().marker->setShowTrailLinks(true);

    ASSERT_TRUE(processUntil([&] {
        const gui::ClientNodePtr node = controller->getClientNode(gps);
        return node && node->nodeID() != gui::kUnboundNode;
    }));
    sim.setSentences({nmeasim::Sentence::Gga, nmeasim::Sentence::Rmc});
    // The predicate ignores the record and asks the renderer, but it is evaluated only when a new
    // record has arrived.
    ASSERT_TRUE(playUntil([&](const Rec&) { return renderer->trail().points().size() >= 8; }));
    // The newest point is at the front of the trail, hence the comparison with the last epoch.
    EXPECT_NEAR(renderer->trail().points().front().position.latitude, sim.lastEpoch().latitudeDeg, 1e-6);

    // The spy is set up before the update is requested, so the swap can't be missed.
    QSignalSpy swapped(chart->glWidget(), &QOpenGLWidget::frameSwapped);
    chart->glWidget()->update();
    ASSERT_TRUE(processUntil([&] { return !swapped.isEmpty(); })) << "the chart drawn";
    const QImage frame = chart->glWidget()->grabFramebuffer();
    EXPECT_TRUE(frame.save(artefact(QStringLiteral("gps_chart_trail.png"))));
    EXPECT_TRUE(grid->grab().save(artefact(QStringLiteral("gps_chart_in_grid.png"))));
    // Centred on the GPS: its red marker covers the middle of the view.
    int reddest = 0;
    // Searches the 9 x 9 pixels around the centre for the strongest red, measured as red minus the
    // larger of green and blue. A pixel of (230, 20, 30) scores 200, while white and grey score 0,
    // so a bright background can't pass for the marker.
    for (int dy = -4; dy <= 4; ++dy)
        for (int dx = -4; dx <= 4; ++dx) {
            const QColor c = frame.pixelColor(frame.width() / 2 + dx, frame.height() / 2 + dy);
            reddest = std::max(reddest, c.red() - std::max(c.green(), c.blue()));
        }
    EXPECT_GT(reddest, 100) << "the marker's red at the newest fix";
}

} // namespace
