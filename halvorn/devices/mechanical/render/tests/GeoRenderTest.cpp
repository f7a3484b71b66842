// The scanning sonar's scan on the chart, drawn on an off-screen surface over
// a real chart device in the UTM projection (display units are metres): the
// scan is laid at the latest fix, turned by the mounting and compass
// headings, moved by the antenna offset, drawn at the sonar's transparency,
// and the chart's scene centre follows the sonar.
#include "devices/mechanical/render/DeviceMechanicalSonarGeoRenderer.h"
#include "framework/controller/DeviceController.h"
#include "opengl/widget/GLWidget.h"
#include "devices/mechanical/render/MechanicalSonarSceneCentreSupplier.h"
#include "devices/mechanical/render/tests/ScanRenderSupport.h"
#include "opengl/testsupport/OffscreenGL.h"
#include "opengl/render/GLContext.h"

#include "devices/chart/model/DeviceChart.h"

#include "application/geodesy/Geodesy.h"

#include <QOpenGLFunctions>

#include <gtest/gtest.h>

#include <cmath>

namespace opengl {
namespace {

using test::SquareView;

constexpr double kDegree = app::pi / 180.0;
// 3 degrees west is the central meridian of UTM zone 30, where grid north and true north agree, so
// offsets made by moved() line up with the view's axes.
const app::CLatLong kCentre(57.0, -3.0, 0.0);

// The point `east` and `north` metres away, on a sphere; good for the tens of metres used here. A
// degree of longitude shrinks with the cosine of the latitude, so at 57 degrees the same distance
// takes about 1.84 times as many degrees east as north.
app::CLatLong moved(const app::CLatLong& from, double east, double north)
{
    const double lat = from.latitude() + north / app::earthRadius / kDegree;
    const double lon = from.longitude() + east / (app::earthRadius * std::cos(from.latitude() * kDegree)) / kDegree;
    return app::CLatLong(lat, lon, from.altitude());
}

// Holds the scene centre still, so that a scan that moves in the picture was moved by its fix,
// heading or offset and not by the view.
struct FixedCentre : SceneCentreSource {
    app::CLatLong centre;
    explicit FixedCentre(app::CLatLong c) : centre(c) {}
    void getSceneCentre(app::CLatLong& out) override { out = centre; }
};

VQF::GpsDataRecord fixAt(const app::CLatLong& p)
{
    VQF::GpsDataRecord record;
    record.latitudeDeg = p.latitude();
    record.longitudeDeg = p.longitude();
    record.heightM = p.altitude();
    return record;
}

// A sonar with a uniformly bright half-circle scan, a chart and the renderer between them, sharing
// one off-screen GL target. Tests change the sonar or feed the renderer records, call paint(), and
// probe single pixels by metres east and north of the scene centre.
class ChartScan : public testing::Test {
protected:
    void SetUp() override
    {
        // A failed assertion here skips the test body but not TearDown(), which is why TearDown()
        // checks that the renderer exists.
        ASSERT_TRUE(m_gl.valid());
        chart->settings.displayProjection = UTMProjection;
        // The projection's origin and the scene centre below are the same place, so view
        // coordinates read as metres from kCentre.
        chart->settings.displayOrigin = gui::fromAppLatLong(kCentre);
        sonar = test::scanningSonar(7);
        sonar->dynamicRange().setEnabled(false);
        // Grid and sweep lines would cross the probed pixels and spoil the comparison with a
        // single scan colour.
        sonar->setDrawGrid(false);
        sonar->setDrawSweep(false);
        sonar->setImageTransparency(1.0f);
        // The sector 270..90 at 20 m, every bin at full strength.
        sonar->onSetAperture(270.0, 90.0, false);
        sonar->onSetRangeDecimetres(200);
        // Both ends are included: 201 pings, 16 apart, so the sector has no unlit gap.
        for (std::uint16_t at = 1600; at <= 4800; at += 16)
            sonar->onProcessSonarDataReplyMsg(
                test::pingAt(1600, 4800, 16, at, 200, 100, [](std::uint16_t) { return std::uint8_t(255); }));
        renderer = std::make_unique<DeviceMechanicalSonarGeoRenderer>(sonar);
        renderer->setChartDisplay(chart);
        renderer->setSceneCentreSource(std::make_shared<FixedCentre>(kCentre));
        renderer->initialiseGL(m_gl.gl());
        ASSERT_TRUE(renderer->hasOffscreenTarget());
        lit = test::paletteEntry(m_gl.gl(), sonar->paletteName(), 255);
    }
    void TearDown() override
    {
        if (renderer)
            renderer->cleanup(m_gl.gl());
    }
    // The view: 100 m square around the scene centre, display units.
    QImage paint()
    {
        m_gl.begin(Qt::black);
        m_view.set(m_gl.gl());
        renderer->paintGL(m_gl.gl());
        return readOpaque();
    }
    // The chart's widget is shown opaque: what the blending leaves in the
    // alpha channel is no part of the picture.
    QImage readOpaque()
    {
        GLContext& gl = m_gl.gl();
        // glClear obeys the colour mask, so this clear sets alpha to 1 and leaves the colours
        // alone. The mask must be opened again, or the next paint could not write colour.
        gl->glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
        gl->glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        gl->glClear(GL_COLOR_BUFFER_BIT);
        gl->glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        return m_gl.read().convertToFormat(QImage::Format_RGB32);
    }
    bool litAt(const QImage& image, double east, double north) const
    {
        // The scan's colour gets a small tolerance, while darkAt() wants the exact background, so
        // a faint trace of the scan fails there.
        return test::distance(QColor(image.pixel(m_view.pixelOf(east, north))), lit) <= 12;
    }
    bool darkAt(const QImage& image, double east, double north) const
    {
        return QColor(image.pixel(m_view.pixelOf(east, north))) == QColor(Qt::black);
    }

    // Declared first and so destroyed last: the GL context outlives the renderer that draws with
    // it.
    test::OffscreenGL m_gl{QSize(test::kScanSize, test::kScanSize)};
    SquareView m_view{100.0};
    std::shared_ptr<gui::DeviceChart> chart = std::make_shared<gui::DeviceChart>(gui::DeviceCatalogue().findType(48));
    std::shared_ptr<gui::DeviceMechanicalSonar> sonar;
    std::unique_ptr<DeviceMechanicalSonarGeoRenderer> renderer;
    QColor lit;
};

} // namespace

// The probes bracket the scan's edges: 19 m ahead is lit and 22 m is not, with the range at 20 m.
// The point (-12, 5) is 13 m out to the north-west, inside the sector.
TEST_F(ChartScan, BeforeAFixTheScanLiesAtTheSceneCentreAndItsQuadCoversTwiceTheRange)
{
    const QImage image = paint();
    test::keepPicture(image, QStringLiteral("chart-scan-centre"));
    EXPECT_TRUE(litAt(image, 0.0, 10.0)) << "ahead is north";
    EXPECT_TRUE(litAt(image, -12.0, 5.0));
    EXPECT_TRUE(litAt(image, 0.0, 19.0));
    EXPECT_TRUE(darkAt(image, 0.0, -10.0)) << "behind the sector the chart shows through";
    EXPECT_TRUE(darkAt(image, 0.0, 22.0)) << "past the range";
    EXPECT_TRUE(darkAt(image, 30.0, 10.0));
}

TEST_F(ChartScan, AFixMovesTheScanAndTheCompassTurnsIt)
{
    renderer->onProcessGPSRec(fixAt(moved(kCentre, 30.0, -20.0)), {});
    QImage image = paint();
    test::keepPicture(image, QStringLiteral("chart-scan-fix"));
    // The old probe at (0, 10) is now about 42 m from the head, well past the 20 m range.
    EXPECT_TRUE(litAt(image, 30.0, -10.0)) << "10 m north of the fix";
    EXPECT_TRUE(darkAt(image, 0.0, 10.0)) << "no longer at the centre";

    VQF::CompassDataRecord compass;
    compass.heading = 90.0;
    renderer->onProcessCompassRec(compass);
    image = paint();
    test::keepPicture(image, QStringLiteral("chart-scan-heading-90"));
    EXPECT_TRUE(litAt(image, 40.0, -20.0)) << "the sector now points east";
    EXPECT_TRUE(darkAt(image, 20.0, -20.0)) << "west of the fix lies behind it";

    // The mounting heading adds to the compass: 90 + 90 points south.
    sonar->position().OnSetHeading(90.0);
    image = paint();
    EXPECT_TRUE(litAt(image, 30.0, -30.0));
    EXPECT_TRUE(darkAt(image, 30.0, -10.0)) << "north of the fix lies behind it";

    // A fix exactly on (0, 0) is not a place: the scan stays where it was.
    const QMatrix4x4 before = renderer->placement();
    // The checks below expect the head at the scene centre, (0, 0, 0), and no longer at the
    // earlier fix 30 m east and 20 m south. The placement is read after a paint.
    renderer->onProcessGPSRec(fixAt(app::CLatLong(0.0, 0.0, 0.0)), {});
    paint();
    EXPECT_EQ(renderer->placement().map(QVector3D()), QVector3D(0, 0, 0)) << "the scene centre, as before any fix";
    EXPECT_NE(before.map(QVector3D()), renderer->placement().map(QVector3D()));
}

// The heading is checked right after the source changes, with no paint between, so the update
// signal itself has to reset it.
TEST_F(ChartScan, WithoutAHeadingSourceTheNextUpdateForgetsTheCompass)
{
    VQF::CompassDataRecord compass;
    compass.heading = 45.0;
    renderer->onProcessCompassRec(compass);
    EXPECT_EQ(renderer->heading(), 45.0);
    sonar->onSetHeadingSource("None");   // announces an update
    EXPECT_EQ(renderer->heading(), 0.0);
    const QImage image = paint();
    EXPECT_TRUE(litAt(image, 0.0, 10.0));
}

// No fix is given, so the placement of the head is the antenna offset alone. On the mobile
// platform (10, 0) turns with the 90 degree heading to (0, -10); on the fixed one it stays (10, 0)
// under the same heading.
TEST_F(ChartScan, TheAntennaOffsetTurnsWithTheHeadingOnlyOnAMobilePlatform)
{
    sonar->onSetGpsOffsetX(10.0);
    sonar->onSetGpsOffsetY(0.0);
    VQF::CompassDataRecord compass;
    compass.heading = 90.0;
    renderer->onProcessCompassRec(compass);
    paint();
    const QVector3D mobile = renderer->placement().map(QVector3D());
    EXPECT_NEAR(mobile.x(), 0.0f, 1e-3f);
    EXPECT_NEAR(mobile.y(), -10.0f, 1e-3f) << "(10, 0) turned 90 degrees clockwise";
    sonar->onSetPositionReference(devset::DeviceMechanicalSonarSettings::eFixed);
    paint();
    const QVector3D fixed = renderer->placement().map(QVector3D());
    EXPECT_NEAR(fixed.x(), 10.0f, 1e-3f);
    EXPECT_NEAR(fixed.y(), 0.0f, 1e-3f);
}

TEST_F(ChartScan, TheScanIsDrawnAtTheSonarsTransparency)
{
    sonar->setImageTransparency(0.8f);
    // Painted by hand instead of through paint(), because blending can be told from a darker scan
    // colour only over a ground that is not black.
    m_gl.begin(QColor(0, 0, 200));
    m_view.set(m_gl.gl());
    renderer->paintGL(m_gl.gl());
    const QImage image = readOpaque();
    test::keepPicture(image, QStringLiteral("chart-scan-transparency"));
    const QColor seen(image.pixel(m_view.pixelOf(0.0, 10.0)));
    // Each channel is 0.8 of the scan plus 0.2 of the ground; the ground adds 0.2 * 200 = 40 to
    // blue alone. The 0.5 rounds to the nearest integer.
    const QColor expected(int(0.8 * lit.red() + 0.5), int(0.8 * lit.green() + 0.5), int(0.8 * lit.blue() + 0.2 * 200 + 0.5));
    EXPECT_LE(test::distance(seen, expected), 6) << seen.name().toStdString() << " for " << expected.name().toStdString();
    EXPECT_EQ(QColor(image.pixel(m_view.pixelOf(0.0, -10.0))), QColor(0, 0, 200));
}

// The chart view's repaints, counted where the renderer asks for them.
class CountingView : public GLWidget {
public:
    // Counts and does not call the base class, so the test needs no repaint to take place.
    void requestUpdate() override { ++asked; }
    int asked = 0;
};

// This uses a second renderer that is never initialised for GL: the request has to come from the
// device list's change alone, without any painting.
TEST_F(ChartScan, ASonarDisabledInTheDeviceListAsksTheChartToRepaint)
{
    gui::DeviceController controller;
    controller.deviceList().addDevice(sonar, false);
    DeviceMechanicalSonarGeoRenderer onChart(sonar);
    CountingView view;
    onChart.setView(&view);
    controller.deviceList().OnDisableDevice(sonar);
    EXPECT_EQ(view.asked, 1) << "the scan leaves the chart";
}

TEST_F(ChartScan, TheGridFollowsTheSectorAndTheDisabledSonarDrawsNothing)
{
    // Builds are counted from here, so the test does not depend on whether setting up already
    // built a grid.
    const int builds = renderer->gridBuilds();
    paint();
    EXPECT_EQ(renderer->gridBuilds(), builds + 1) << "the range and sector of the first paint";
    paint();
    EXPECT_EQ(renderer->gridBuilds(), builds + 1);
    sonar->onSetAperture(0.0, 90.0, false);
    paint();
    EXPECT_EQ(renderer->gridBuilds(), builds + 2);
    EXPECT_FALSE(renderer->grid().rings.empty());
    EXPECT_TRUE(renderer->grid().labels.empty()) << "no labels on the chart";
    // Three floats a vertex, and one vertex more than there are segments, since both ends of the
    // ring are stored.
    EXPECT_EQ(renderer->grid().rings.front().size(), 3u * (DeviceMechanicalSonarGeoRenderer::kSegments + 1));
    EXPECT_FALSE(renderer->boundingBox().isEmpty());
    sonar->getStatus().onSetEnabled(false);
    EXPECT_TRUE(renderer->boundingBox().isEmpty());
    const QImage image = paint();
    // (10, 10) lies at bearing 45, about 14 m out, inside the 0 to 90 sector and the range.
    EXPECT_TRUE(darkAt(image, 10.0, 10.0));
}

TEST(ChartSceneCentre, FollowsTheSonarsFixAndShowsThreeRanges)
{
    auto sonar = test::scanningSonar(7);
    sonar->onSetRangeDecimetres(250);
    MechanicalSonarSceneCentreSupplier supplier(sonar);
    // Starting from (1, 1) shows that the supplier writes zeros when it has no fix, and does not
    // just leave the argument untouched.
    app::CLatLong centre(1.0, 1.0, 0.0);
    supplier.getSceneCentre(centre);
    EXPECT_EQ(centre.latitude(), 0.0) << "no fix yet";
    EXPECT_EQ(centre.longitude(), 0.0);
    emit sonar->processGPSRec(fixAt(app::CLatLong(57.2, -2.1, 4.0)), {});
    supplier.getSceneCentre(centre);
    EXPECT_EQ(centre.latitude(), 57.2);
    EXPECT_EQ(centre.longitude(), -2.1);
    EXPECT_EQ(centre.altitude(), 4.0);
    // Latitude 95 is past the pole: the position falls back to zero, but the new height of 3 m
    // still replaces the earlier 4 m.
    emit sonar->processGPSRec(fixAt(app::CLatLong(95.0, -2.1, 3.0)), {});
    supplier.getSceneCentre(centre);
    EXPECT_EQ(centre.latitude(), 0.0) << "out of range";
    EXPECT_EQ(centre.altitude(), 3.0) << "the height is kept";
    // Three times the range: 250 dm is 25 m, giving 75.
    EXPECT_FLOAT_EQ(supplier.areaSize(), 75.0f);
}

} // namespace opengl
