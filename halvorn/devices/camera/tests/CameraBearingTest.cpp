// The camera view's target bearing indicator under the display server: the
// mark and the translucent bar at the bearing of a survey-lane waypoint seen
// from a GPS on the chart, or of a chart marker; a due-north heading and a
// due-north bearing both drawn; one lane advance however many views show the
// camera; and the GPS simulator's fix through the real back end turning the
// bar to the waypoint. Screenshots go to the build folder.
#include "gui/tests/ClientFixture.h"

#include "application/project/ProjectSettings.h"
#include "charts/geodesy/LatLong.h"
#include "charts/records/ChartMarker.h"
#include "framework/base/DeviceCatalogue.h"
#include "framework/base/DeviceTypeIds.h"
#include "devices/camera/model/DeviceCamera.h"
#include "devices/camera/render/CompassOverlayGeometry.h"
#include "devices/camera/views/CameraCapture.h"
#include "devices/camera/views/DeviceCameraWidget.h"
#include "devices/chart/model/DeviceChart.h"
#include "devices/gps/model/DeviceGps.h"
#include "devices/gps/node/DeviceGpsNode.h"
#include "devices/positioning/model/DeviceZephalNav.h"
#include "framework/controller/tests/ShellWiring.h"
#include "framework/base/tests/SerialSensorBackEnd.h"
#include "mainwindow/startup/MetaTypes.h"

#include "NmeaSim.h"
#include "support/PseudoTerminal.h"
#include "support/ScopedComPort.h"

#include <gtest/gtest.h>
#include <opencv2/core.hpp>

#include <QApplication>
#include <QDir>
#include <QGraphicsLineItem>
#include <QGraphicsRectItem>
#include <QBrush>
#include <QPen>
#include <QTest>

#include <cmath>
#include <cstring>
#include <memory>

using namespace gui;
using devicestest::processUntil;

namespace {

constexpr int kWgs84 = 9;

void saveBearingScreenshot(QWidget& widget, const QString& name)
{
    QDir().mkpath(QStringLiteral(HALVORN_SCREENSHOT_DIR));
    EXPECT_TRUE(widget.grab().save(QStringLiteral(HALVORN_SCREENSHOT_DIR "/") + name + QStringLiteral(".png")));
}

devset::CV3 point(double latitude, double longitude)
{
    devset::CV3 p;
    p.x = longitude;
    p.y = latitude;
    return p;
}

VQF::CompassDataRecord compass(double heading)
{
    VQF::CompassDataRecord record;
    record.heading = heading;
    record.statusFlags = VQF::CompassDataRecord::HeadingValid;
    return record;
}

VQF::GpsDataRecord fix(double latitude, double longitude)
{
    VQF::GpsDataRecord record;
    record.latitudeDeg = latitude;
    record.longitudeDeg = longitude;
    record.flags = VQF::GpsDataRecord::PositionValid;
    return record;
}

// The tape's mark (the line 10 pixels wide) among the overlay's lines; null when off the tape.
const QGraphicsLineItem* bearingMarkOf(const views::DeviceCameraWidget& view)
{
    if (!view.overlay())
        return nullptr;
    for (QGraphicsItem* item : view.overlay()->childItems())
        if (auto* line = qgraphicsitem_cast<QGraphicsLineItem*>(item))
            if (line->pen().width() == 10)
                return line;
    return nullptr;
}

// A camera in a view with its overlay on, over a 640 x 480 frame, a chart with a GPS on it.
class CameraBearing : public ::testing::Test {
protected:
    void SetUp() override
    {
        app::registerMetaTypes();
        chart = std::make_shared<DeviceChart>(DeviceCatalogue().findType(TypeChart));
        gps = std::make_shared<DeviceGps>(DeviceCatalogue().findType(TypeGps));
        chart->addDeviceToChart(gps);
        CameraSurroundings surroundings;
        surroundings.listVideoInputs = [](std::vector<std::string>&) { return false; };
        surroundings.listedDevices = [this] {
            std::vector<CameraSurroundings::ListedDevice> listed{{chart, 255}, {gps, 255}};
            if (laterChart)
                listed.push_back({laterChart, 255});
            return listed;
        };
        camera = std::make_shared<DeviceCamera>(DeviceCatalogue().findType(TypeCamera), surroundings);
        camera->setReplayMode(true);   // frames only from the test
        camera->onSetHeadingSource("Compass");
        camera->onSetGpsSource("GPS");
    }

    std::unique_ptr<views::DeviceCameraWidget> makeView()
    {
        auto view = std::make_unique<views::DeviceCameraWidget>(
            nullptr, [](std::unique_ptr<cv::VideoCapture>&, const std::string&, int) { return false; });
        view->resize(640, 480);
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        view->addDevice(camera);
        return view;
    }
    void showFrame() { camera->onSetImage(cv::Mat(480, 640, CV_8UC3, cv::Scalar(90, 60, 30))); }

    app::ProjectSettings project;
    std::shared_ptr<DeviceChart> chart;
    std::shared_ptr<DeviceGps> gps;
    std::shared_ptr<DeviceChart> laterChart;
    std::shared_ptr<DeviceCamera> camera;
};

TEST_F(CameraBearing, TheBarAndMarkFollowTheMarkersTargetBearingWithItsColour)
{
    auto view = makeView();
    showFrame();
    camera->onCompassOverlayChange(true);
    auto marker = std::make_shared<ChartMarker>();
    marker->setDrawColour(QColor(0, 0, 255));
    project.addChartMarker(std::make_shared<ChartMarker>());   // no target bearing: passed over
    project.addChartMarker(marker);

    struct Case {
        const char* what;
        double heading, bearing;
        bool onTape;
        double markX, barWidth;
        bool green;
    };
    // s = 6 on a 640 frame: 30 degrees are 180 pixels, the bar stops 5 short of the mark.
    const std::vector<Case> cases = {
        {"30 to starboard", 100, 130, true, 500, 175, true},
        {"30 to port", 100, 70, true, 140, -175, false},
        {"120 to port", 100, 340, false, 0, -300, false},
        {"120 to starboard", 300, 60, false, 0, 300, true},
        {"a due-north heading", 0, 30, true, 500, 175, true},
    };
    for (const Case& c : cases) {
        marker->setTargetBearing(c.bearing);
        camera->onSetCompassRecord(compass(c.heading));
        const QGraphicsRectItem* bar = view->bearingBar();
        ASSERT_NE(bar, nullptr) << c.what;
        EXPECT_DOUBLE_EQ(bar->rect().x(), 320.0) << c.what;
        EXPECT_DOUBLE_EQ(bar->rect().width(), c.barWidth) << c.what;
        EXPECT_EQ(bar->brush().color(), c.green ? QColor::fromRgbF(0, 1, 0, 0.5) : QColor::fromRgbF(1, 0, 0, 0.5))
            << c.what;
        const QGraphicsLineItem* mark = bearingMarkOf(*view);
        EXPECT_EQ(mark != nullptr, c.onTape) << c.what;
        if (mark && c.onTape) {
            EXPECT_DOUBLE_EQ(mark->line().x1(), c.markX) << c.what;
            EXPECT_EQ(mark->pen().color(), QColor(0, 0, 255)) << c.what;
        }
    }
    saveBearingScreenshot(*view, QStringLiteral("camera-bearing-marker"));

    // Every marker at 0: no indicator.
    marker->setTargetBearing(0.0);
    camera->onSetCompassRecord(compass(10));
    EXPECT_EQ(view->bearingBar(), nullptr);
    EXPECT_EQ(bearingMarkOf(*view), nullptr);
}

TEST_F(CameraBearing, ADueNorthWaypointOnADueNorthHeadingIsDrawnFromTheGpsOnTheChart)
{
    auto view = makeView();
    showFrame();
    camera->onCompassOverlayChange(true);
    devset::AreaDefinitionSettings lanes;
    lanes.displayed = true;
    lanes.colour = QColor(255, 0, 255);
    lanes.lanePoints = {point(10.0, 3.0), point(10.05, 3.0), point(10.05, 3.01)};
    lanes.word = 1;
    project.setLanesMatrix(lanes);
    camera->onSetCompassRecord(compass(0.0));
    EXPECT_EQ(view->bearingBar(), nullptr) << "no own position yet";

    // The GPS on the chart gives the position: the waypoint lies due north on zone 31's central meridian.
    emit gps->processGpsRec(fix(10.0, 3.0));
    ASSERT_NE(view->bearingBar(), nullptr);
    const QGraphicsLineItem* mark = bearingMarkOf(*view);
    ASSERT_NE(mark, nullptr);
    EXPECT_NEAR(mark->line().x1(), 320.0, 1.0);
    EXPECT_EQ(mark->pen().color(), QColor(255, 0, 255));
    EXPECT_NEAR(view->bearingBar()->rect().width(), 0.0, 6.0);
    saveBearingScreenshot(*view, QStringLiteral("camera-bearing-due-north"));

    // A record without a fix (satellites only) leaves the position standing.
    VQF::GpsDataRecord status;
    status.satellitesUsed = 7;
    emit gps->processGpsRec(status);
    ASSERT_NE(bearingMarkOf(*view), nullptr);
    EXPECT_NEAR(bearingMarkOf(*view)->line().x1(), 320.0, 1.0);

    // A chart added to the program later is bound too: its GPS gives the position.
    auto laterGps = std::make_shared<DeviceGps>(DeviceCatalogue().findType(TypeGps));
    laterChart = std::make_shared<DeviceChart>(DeviceCatalogue().findType(TypeChart));
    laterChart->addDeviceToChart(laterGps);
    camera->onDeviceAdded();   // as the device list's DeviceAdded does
    emit laterGps->processGpsRec(fix(10.0, 3.01));   // the waypoint now to the north-west
    ASSERT_NE(view->bearingBar(), nullptr);
    EXPECT_LT(view->bearingBar()->rect().width(), -5.0);
    emit gps->processGpsRec(fix(10.0, 3.0));

    // Off the chart, the GPS no longer moves the own position.
    chart->removeDeviceFromChart(gps);
    emit gps->processGpsRec(fix(10.1, 3.0));   // would put the waypoint behind
    camera->onSetCompassRecord(compass(0.0));
    ASSERT_NE(bearingMarkOf(*view), nullptr);
    EXPECT_NEAR(bearingMarkOf(*view)->line().x1(), 320.0, 1.0);
}

TEST_F(CameraBearing, ANamedNavigationUnitOnTheChartIsTheOwnPosition)
{
    auto nav = std::make_shared<DeviceZephalNav>(DeviceCatalogue().findType(TypeZephalNav));
    nav->onSetSubName(16, "ROV");
    auto view = makeView();
    chart->addDeviceToChart(nav);   // shown after the view bound the chart
    showFrame();
    camera->onCompassOverlayChange(true);
    camera->onSetGpsSource("ROV");
    devset::AreaDefinitionSettings lanes;
    lanes.displayed = true;
    lanes.lanePoints = {point(10.0, 3.0), point(10.0, 3.01), point(10.01, 3.01)};
    lanes.word = 1;
    project.setLanesMatrix(lanes);
    emit gps->processGpsRec(fix(10.0, 3.02));   // not the source now: the waypoint would lie to the west

    positioning::ZeRavQXNavDataMsg message;
    message.setReplyOk(true);
    message.setTrackedUnit(17);   // beyond the unit ids: ignored
    message.setPosition(10.0, 3.02, 5.0);
    emit nav->processNavDataMsg(&message);
    camera->onSetCompassRecord(compass(0.0));
    EXPECT_EQ(view->bearingBar(), nullptr);

    // Unit 16 (the last id) south of the waypoint: due north, on the tape's centre.
    message.setTrackedUnit(16);
    message.setPosition(9.99, 3.01, 5.0);
    emit nav->processNavDataMsg(&message);
    camera->onSetCompassRecord(compass(0.0));
    ASSERT_NE(bearingMarkOf(*view), nullptr);
    EXPECT_NEAR(bearingMarkOf(*view)->line().x1(), 320.0, 1.0);
    // An invalid fix is not taken.
    message.setReplyOk(false);
    message.setPosition(10.0, 3.02, 5.0);
    emit nav->processNavDataMsg(&message);
    camera->onSetCompassRecord(compass(0.0));
    ASSERT_NE(bearingMarkOf(*view), nullptr);
    EXPECT_NEAR(bearingMarkOf(*view)->line().x1(), 320.0, 1.0);
}

TEST_F(CameraBearing, TwoViewsOfOneCameraAdvanceTheLaneOnce)
{
    auto first = makeView();
    auto second = makeView();
    showFrame();
    camera->onCompassOverlayChange(true);
    // Lane points 1 and 2 lie 1.1 km apart: a waypoint within 550 m and abeam counts as passed.
    // Waypoints 3 and 4 both lie within that of the vessel, abeam to starboard.
    devset::AreaDefinitionSettings lanes;
    lanes.displayed = true;
    lanes.lanePoints = {point(10.0, 3.0),     point(10.0, 3.01),    point(10.01, 3.01),
                        point(10.02, 3.01),   point(10.019, 3.012), point(10.03, 3.012)};
    lanes.word = 3;
    project.setLanesMatrix(lanes);
    int advances = 0;
    QObject::connect(&project, &app::ProjectSettings::lanesMatrixUpdated, [&] { ++advances; });
    emit gps->processGpsRec(fix(10.021, 3.008));
    camera->onSetCompassRecord(compass(0.0));
    EXPECT_EQ(advances, 0) << "waypoint 3 first measured";
    // It moves further aft: one view advances to waypoint 4; the other, in
    // the same redraw, only measures waypoint 4, though it is close and abeam too.
    camera->onSetCompassRecord(compass(359.0));
    EXPECT_EQ(advances, 1);
    EXPECT_EQ(project.lanesMatrix().word, 4u);
    ASSERT_NE(second->bearingBar(), nullptr);
    EXPECT_GT(second->bearingBar()->rect().width(), 0.0);
}

// The GPS receiver on a pseudo-terminal, played by the NMEA simulator, behind the real back end.
class CameraBearingFromGps : public guitest::ClientFixture {
protected:
    static constexpr std::int32_t kLinePort = 7;

    void SetUp() override
    {
        ClientFixture::SetUp();
        app::registerMetaTypes();
        const std::string portName = devicestest::offerSerialSensorPort(kLinePort);
        gps = std::make_shared<DeviceGps>(DeviceCatalogue().findType(TypeGps));
        const std::uint16_t backEndNode = devicestest::openSerialSensor(0, portName, gps->getDeviceID(), 25);
        ASSERT_NE(backEndNode, console::kNoNode);
        node = std::make_shared<DeviceGpsNode>(gps, backEndNode);
        addNode(backEndNode, node);
        chart = std::make_shared<DeviceChart>(DeviceCatalogue().findType(TypeChart));
        chart->addDeviceToChart(gps);
        CameraSurroundings surroundings;
        surroundings.listVideoInputs = [](std::vector<std::string>& names) {
            names = {"Test Pattern"};
            return true;
        };
        surroundings.listedDevices = [this] {
            return std::vector<CameraSurroundings::ListedDevice>{{chart, 255}, {gps, 255}};
        };
        camera = std::make_shared<DeviceCamera>(DeviceCatalogue().findType(TypeCamera), surroundings);
        camera->onSetHeadingSource("Compass");
    }
    void TearDown() override
    {
        sim.stop();
        if (node)
            removeNode(node);
        ClientFixture::TearDown();
    }

    app::ProjectSettings project;
    testsupport::PseudoTerminal line;
    testsupport::ScopedComPort comPort{kLinePort, line.slavePath()};
    nmeasim::NmeaSim sim{line.masterFd()};
    std::shared_ptr<DeviceGps> gps;
    std::shared_ptr<DeviceGpsNode> node;
    std::shared_ptr<DeviceChart> chart;
    std::shared_ptr<DeviceCamera> camera;
};

TEST_F(CameraBearingFromGps, TheSimulatorsFixTurnsTheBarToTheWaypoint)
{
    // A GStreamer test pattern as the camera, through OpenCV on the capture's thread.
    views::DeviceCameraWidget view(nullptr, gui::CameraCapture::testPatternOpener("ball"));
    view.resize(640, 480);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.addDevice(camera);
    ASSERT_TRUE(processUntil([&] { return view.showingImage(); }));
    camera->onCompassOverlayChange(true);

    // The waypoint lies about 600 m east of the simulator's start, lane points 1 and 2 about 220 m apart.
    const double startLat = nmeasim::TrackStart().latitudeDeg, startLon = nmeasim::TrackStart().longitudeDeg;
    devset::AreaDefinitionSettings lanes;
    lanes.displayed = true;
    lanes.colour = QColor(255, 128, 0);
    lanes.lanePoints = {point(startLat - 0.01, startLon + 0.01), point(startLat, startLon + 0.01),
                        point(startLat + 0.002, startLon + 0.01)};
    lanes.word = 1;
    project.setLanesMatrix(lanes);
    camera->onSetCompassRecord(compass(60.0));
    EXPECT_EQ(view.bearingBar(), nullptr) << "no fix yet";

    // The receiver speaks: its first record names the position source, the next ones give the position.
    int records = 0;
    QObject::connect(gps.get(), &DeviceGps::processGpsRec, [&](VQF::GpsDataRecord) { ++records; });
    for (int epoch = 0; epoch < 40 && !view.bearingBar(); ++epoch) {
        const int before = records;
        ASSERT_TRUE(sim.writeEpoch());
        ASSERT_TRUE(processUntil([&] { return records > before; }, std::chrono::seconds(10)));
    }
    ASSERT_NE(view.bearingBar(), nullptr);
    EXPECT_NE(camera->settings().gpsSource, "None");
    const CLatLong own = view.ownPosition();
    EXPECT_NEAR(own.latitude, sim.lastEpoch().latitudeDeg, 1e-3);
    EXPECT_NEAR(own.longitude, sim.lastEpoch().longitudeDeg, 1e-3);

    // Expected from the simulator's own position: a bearing near 90 (less the grid
    // convergence), so the waypoint lies about 30 degrees to starboard of 60.
    const overlay::Bearing expected =
        overlay::bearingTo(CLatLong(sim.lastEpoch().latitudeDeg, sim.lastEpoch().longitudeDeg, 0),
                           CLatLong(startLat, startLon + 0.01, 0), kWgs84);
    ASSERT_TRUE(expected.valid);
    EXPECT_GT(expected.degrees, 80.0);
    EXPECT_LT(expected.degrees, 95.0);
    const double relative = expected.degrees - 60.0;
    const QGraphicsLineItem* mark = bearingMarkOf(view);
    ASSERT_NE(mark, nullptr);
    EXPECT_NEAR(mark->line().x1(), 320.0 + 6.0 * relative, 6.0);
    EXPECT_EQ(mark->pen().color(), QColor(255, 128, 0));
    EXPECT_GT(view.bearingBar()->rect().width(), 0.0);
    EXPECT_EQ(view.bearingBar()->brush().color(), QColor::fromRgbF(0, 1, 0, 0.5));
    EXPECT_EQ(project.lanesMatrix().word, 1u) << "far from the waypoint: no advance";
    saveBearingScreenshot(view, QStringLiteral("camera-bearing-gps-fix"));
}

} // namespace
