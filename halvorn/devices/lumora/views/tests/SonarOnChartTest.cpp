// The imaging sonar on the chart, as the program registers it: the chart
// view opens the sonar's chart renderer, lays the sonar's frame down at the
// sonar's GPS fix in display units of the chart's projection, names it, and
// keeps a mosaic of earlier frames by the chart's mosaicing switch; the
// chart can be centred on the sonar, and the 3-D scene gets the sonar's
// scene renderer.

#include "devices/chart/views/DeviceChartWidget.h"

#include "framework/base/DeviceFactory.h"
#include "devices/chart/model/DeviceChart.h"
#include "mainwindow/startup/FrameworkFamilies.h"
#include "devices/lumora/model/DeviceLumora.h"

#include "devices/lumora/render/chart/DeviceLumoraChartRenderer.h"
#include "devices/lumora/render/scene/DeviceLumoraSceneRenderer.h"
#include "opengl/widget/RefreshTick.h"
#include "opengl/widget/tests/ViewTestSupport.h"
#include "devices/chart/views/ChartRendererMakers.h"

#include <QCoreApplication>
#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace views {
namespace test {
namespace {

constexpr int kBeams = 128;
constexpr int kLines = 200;
constexpr double kRange = 20.0;

// A fan of +-60 degrees over 20 m, every pixel at 200.
CTgtImg greyFrame(double time)
{
    CTgtImg frame;
    frame.setImageSize(kLines, kBeams);
    frame.m_header.setBearingCount(kBeams);
    for (int i = 0; i < kBeams; ++i)
        frame.m_header.m_bearings[std::size_t(i)] = (60.0 - i * 120.0 / (kBeams - 1)) * M_PI / 180.0;
    frame.m_firstBeam = 0;
    frame.m_lastBeam = kBeams;
    frame.m_firstRange = 0;
    frame.m_lastRange = kLines;
    frame.m_header.m_speedOfSound = 1500.0f;
    frame.m_header.m_sampleRate = std::uint32_t(std::lround(1500.0 * 0.5 * kLines / kRange));
    frame.m_header.m_pingTime = time;
    std::fill(frame.m_pixels.begin(), frame.m_pixels.end(), 200);
    return frame;
}

VQF::GpsDataRecord fixAt(const app::CLatLong& position)
{
    VQF::GpsDataRecord fix;
    fix.latitudeDeg = position.latitude();
    fix.longitudeDeg = position.longitude();
    fix.flags = VQF::GpsDataRecord::PositionValid;
    return fix;
}

bool isFanGrey(QRgb pixel)
{
    const QColor c(pixel);
    return std::abs(c.red() - 200) <= 3 && std::abs(c.green() - 200) <= 3 && std::abs(c.blue() - 200) <= 3;
}

// The world rectangle the fan's grey covers on the screen (empty while none).
QRectF greyExtent(const opengl::GLWidget& view, const QImage& shot)
{
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    int count = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            QVector3D world;
            if (!isFanGrey(shot.pixel(x, y)) || !view.getWorldCoordinate(float(x), float(y), world))
                continue;
            ++count;
            x0 = std::min(x0, double(world.x()));
            x1 = std::max(x1, double(world.x()));
            y0 = std::min(y0, double(world.y()));
            y1 = std::max(y1, double(world.y()));
        }
    return count < 100 ? QRectF() : QRectF(QPointF(x0, y0), QPointF(x1, y1));
}

class SonarOnChart : public ::testing::Test {
protected:
    void SetUp() override
    {
        gui::registerFrameworkFamilies();
        chart = std::dynamic_pointer_cast<gui::DeviceChart>(gui::createDevice(gui::TypeChart));
        ASSERT_TRUE(chart);
        chart->setDeviceID(1);
        chart->settings.displayOrigin = gui::fromAppLatLong(origin);
        chart->settings.displayProjection = UTMProjection;
        // The chart's own layers off: their grey lines and built-in chart would be taken for the fan.
        chart->settings.gridLinesOn = false;
        chart->settings.gridScaleOn = false;
        chart->settings.rasterOn = false;
        sonar = std::dynamic_pointer_cast<gui::DeviceLumora>(gui::createDevice(11));
        ASSERT_TRUE(sonar);
        sonar->setDeviceID(100);
        sonar->changePalette(QStringLiteral("Grey Scale"));
    }
    void TearDown() override
    {
        view.reset();
        clearChartRendererMakers();
        gui::clearDeviceFamilies();
    }
    void open()
    {
        view = std::make_unique<DeviceChartWidget>(nullptr, &tick);
        view->resize(640, 480);
        view->addDevice(chart);
        view->addDevice(sonar);
        for (opengl::GLRendererBase* r : view->glWidget()->getRenderers().renderers())
            if (auto* found = qobject_cast<opengl::DeviceLumoraChartRenderer*>(r))
                renderer = found;
        ASSERT_NE(renderer, nullptr) << "the chart view made no renderer for the sonar";
        ASSERT_TRUE(opengl::test::showAndWait(*view));
    }
    QImage paint()
    {
        view->glWidget()->update();
        QCoreApplication::processEvents();
        return view->glWidget()->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    }
    // A display point's geographic position on this chart.
    app::CLatLong displaced(double east, double north) const
    {
        return chart->toLatLong(chart->toDisplay(origin) + QPointF(east, north));
    }

    const app::CLatLong origin{57.15, -2.08, 0.0};
    opengl::RefreshTick tick;
    std::shared_ptr<gui::DeviceChart> chart;
    std::shared_ptr<gui::DeviceLumora> sonar;
    std::unique_ptr<DeviceChartWidget> view;
    opengl::DeviceLumoraChartRenderer* renderer = nullptr;
};

TEST_F(SonarOnChart, TheFrameLiesAtTheSonarsFixInTheChartsDisplayUnits)
{
    open();
    EXPECT_EQ(renderer->getLayer(), 5);
    // The sonar's name is written in the chart's text colour.
    chart->onSetDefaultTextColour(QColor(255, 0, 0));
    sonar->onSetGPSRecord(fixAt(origin));
    sonar->onSetImage(greyFrame(1.0e9));
    // The area about the display origin in view, after the chart's camera has
    // placed itself on the first frame.
    paint();
    view->glWidget()->setCameraFromViewWidget(QRectF(-25.0, -5.0, 50.0, 35.0));

    // UTM display: a metre a display unit, the apex at the fix (the display origin).
    QImage shot;
    QRectF fan;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            shot = paint();
            fan = greyExtent(*view->glWidget(), shot);
            return !fan.isEmpty();
        },
        20000))
        << "the sonar's frame never reached the chart";
    QDir().mkpath(QStringLiteral(HALVORN_TEST_ARTEFACTS "/views"));
    shot.save(QStringLiteral(HALVORN_TEST_ARTEFACTS "/views/sonar_on_chart.png"));
    const double pixel = fan.width() / 200.0;   // tolerance of a few pixels
    EXPECT_NEAR(fan.top(), 0.0, 0.6 + 3 * pixel);
    EXPECT_NEAR(fan.bottom(), kRange, 0.6 + 3 * pixel);
    EXPECT_NEAR(fan.left(), -kRange * std::sin(M_PI / 3), 0.6 + 3 * pixel);
    EXPECT_NEAR(fan.right(), kRange * std::sin(M_PI / 3), 0.6 + 3 * pixel);
    int red = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c(shot.pixel(x, y));
            QVector3D world;
            if (c.red() > 200 && c.green() < 80 && view->glWidget()->getWorldCoordinate(float(x), float(y), world))
                red += std::abs(world.x()) < 3.0 && world.y() < 0.5 && world.y() > -3.0;
        }
    EXPECT_GT(red, 10) << "no name in the chart's text colour under the sonar";

    // A fix 6 m east moves the fan with it.
    sonar->onSetGPSRecord(fixAt(displaced(6.0, 0.0)));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            fan = greyExtent(*view->glWidget(), paint());
            return !fan.isEmpty() && std::abs(fan.center().x() - 6.0) < 1.0;
        },
        20000))
        << "the fan did not follow the fix: its centre is at " << fan.center().x();

    // On the web-map display a display unit is a zoom-17 pixel: the fan is
    // scaled by the pixels per metre at the scene centre's latitude.
    chart->settings.displayProjection = WebMercatorProjection;
    paint();
    const double pixelsPerMetre = 1.0 / chart->getScaleAt(origin.latitude(), 17);
    ASSERT_GT(std::abs(pixelsPerMetre - 1.0), 0.2) << "the two displays would not tell the scales apart";
    EXPECT_NEAR(renderer->sonarTransform().column(0).toVector3D().length(), pixelsPerMetre, 1e-4);
    EXPECT_NEAR(renderer->sonarTransform().column(3).x(), 6.0 * pixelsPerMetre, 0.05 * pixelsPerMetre);
}

TEST_F(SonarOnChart, TheMosaicKeepsTilesWhereTheSonarHasBeenWhileTheChartsSwitchIsOn)
{
    chart->settings.mosaicing = true;
    open();
    EXPECT_TRUE(renderer->mosaic().enabled()) << "the chart's switch as it stood is applied at once";
    chart->onSetLumoraMosaicingOn(false);
    EXPECT_FALSE(renderer->mosaic().enabled());
    sonar->onSetGPSRecord(fixAt(origin));
    sonar->onSetImage(greyFrame(1.0e9));
    view->glWidget()->onZoomReset();
    for (int i = 0; i < 3; ++i)
        paint();
    EXPECT_TRUE(renderer->mosaic().tiles().empty());

    chart->onSetLumoraMosaicingOn(true);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            paint();
            return renderer->mosaic().tiles().size() == 1;
        },
        20000));
    // Still at the same place: no second tile; 30 m on: another one.
    paint();
    EXPECT_EQ(renderer->mosaic().tiles().size(), 1u);
    sonar->onSetGPSRecord(fixAt(displaced(0.0, 30.0)));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            paint();
            return renderer->mosaic().tiles().size() == 2;
        },
        20000));
    // Switching off keeps the tiles.
    chart->onSetLumoraMosaicingOn(false);
    EXPECT_EQ(renderer->mosaic().tiles().size(), 2u);
}

TEST_F(SonarOnChart, TheChartCentresOnTheSonarsFixAndTheSceneGetsItsRenderer)
{
    const opengl::SceneCentreSourcePtr centre = makeSceneCentreSupplier(sonar, nullptr);
    ASSERT_TRUE(centre);
    app::CLatLong at;
    centre->getSceneCentre(at);
    EXPECT_EQ(at.latitude(), 0.0) << "no fix yet: the chart's own origin";
    const app::CLatLong fix(57.2, -2.1, 0.0);
    sonar->onSetGPSRecord(fixAt(fix));
    centre->getSceneCentre(at);
    EXPECT_DOUBLE_EQ(at.latitude(), 57.2);
    EXPECT_DOUBLE_EQ(at.longitude(), -2.1);

    const auto scene = std::dynamic_pointer_cast<opengl::DeviceLumoraSceneRenderer>(gui::createSceneRenderer(sonar));
    ASSERT_TRUE(scene) << "no scene renderer for the imaging sonar";
    EXPECT_EQ(scene->device(), sonar);
    sonar->onSetGPSRecord(fixAt(app::CLatLong(57.3, -2.2, 0.0)));
    EXPECT_DOUBLE_EQ(scene->position().latitude(), 57.3);
    VQF::CompassDataRecord heading;
    heading.heading = 45.0;
    heading.statusFlags = VQF::CompassDataRecord::HeadingValid;
    sonar->onSetHeadingSource("Compass");
    sonar->onSetCompassRecord(heading);
    EXPECT_EQ(scene->heading(), 45.0);
}

// A sonar stands where its fixed position or a navigation unit's fix puts it,
// as it does by a GPS: on the chart, as the chart's centre and in the scene.
TEST_F(SonarOnChart, AFixedPositionAndANavigationUnitsFixPlaceTheSonarOnTheChartAndInTheScene)
{
    struct Case {
        const char* name;
        void (*place)(gui::DeviceLumora& sonar, const app::CLatLong& at);
    } cases[] = {
        {"fixed position",
         [](gui::DeviceLumora& s, const app::CLatLong& at) {
             s.onSetUseFixedReference(true);
             s.onSetFixedPosition(at);
         }},
        {"navigation unit",
         [](gui::DeviceLumora& s, const app::CLatLong& at) {
             s.onSetGpsSource("ZephalNav");
             s.onSetModemSource(3);
             // Laid out in a plain array: GCC 12 at -O3 takes a QByteArray's
             // data() for its 24-byte header and warns of an overflow.
             std::array<char, 199> bytes {};
             const std::uint16_t unit = 3;
             const double longitude = at.longitude(), latitude = at.latitude();
             std::memcpy(bytes.data() + 85, &unit, sizeof unit);
             std::memcpy(bytes.data() + 167, &longitude, sizeof longitude);
             std::memcpy(bytes.data() + 175, &latitude, sizeof latitude);
             s.onSetNavDataMsg(QByteArray(bytes.data(), static_cast<int>(bytes.size())));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto placed = std::dynamic_pointer_cast<gui::DeviceLumora>(gui::createDevice(11));
        ASSERT_TRUE(placed);
        std::vector<opengl::GLRendererBase*> onChart = makeChartDeviceRenderers(placed);
        ASSERT_EQ(onChart.size(), 1u);
        std::unique_ptr<opengl::GLRendererBase> owned(onChart[0]);
        auto* chartRenderer = qobject_cast<opengl::DeviceLumoraChartRenderer*>(owned.get());
        ASSERT_NE(chartRenderer, nullptr);
        const opengl::SceneCentreSourcePtr centre = makeSceneCentreSupplier(placed, nullptr);
        ASSERT_TRUE(centre);
        const auto scene =
            std::dynamic_pointer_cast<opengl::DeviceLumoraSceneRenderer>(gui::createSceneRenderer(placed));
        ASSERT_TRUE(scene);

        const app::CLatLong at(57.2, -2.1, 0.0);
        c.place(*placed, at);
        app::CLatLong centreAt;
        centre->getSceneCentre(centreAt);
        for (const app::CLatLong& got : {chartRenderer->position(), centreAt, scene->position()}) {
            EXPECT_DOUBLE_EQ(got.latitude(), 57.2);
            EXPECT_DOUBLE_EQ(got.longitude(), -2.1);
        }
    }
}

} // namespace
} // namespace test
} // namespace views
