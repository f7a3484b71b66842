// The chart's own renderers in a real chart view under Xvfb, driven through
// the view's window with real wheel, drag and double-click events: the camera
// shows the scene's extent on reset and zooms with the wheel (the "Zoom: n%"
// read-out following), keeps to the chart's limits and is restored from the
// layout; raster charts lie on their corners; the grid draws its lines fixed to the view with labels that follow
// a pan; the project's markers are drawn at their positions in both display
// projections, follow edits and removals, flash when picked, and a double
// click adds one.
// Screenshots are kept as artefacts.
#include "devices/chart/views/DeviceChartWidget.h"
#include "devices/chart/views/markers/ChartMarkerProps.h"
#include "devices/chart/views/markers/MarkersPanels.h"
#include "devices/chart/views/renderers/ChartMarkersRenderer.h"
#include "devices/chart/views/renderers/ChartOwnRenderers.h"
#include "devices/chart/views/renderers/DeviceChartCameraControl.h"
#include "devices/chart/views/renderers/DeviceChartGridRenderer.h"
#include "devices/chart/views/renderers/DeviceChartRasterRenderer.h"
#include "devices/chart/views/ChartRendererMakers.h"
#include "devices/chart/views/ChartSceneCentreSupplier.h"

#include "framework/base/DeviceCatalogue.h"
#include "devices/chart/model/DeviceChart.h"
#include "devices/chart/model/DisplayProjection.h"

#include "charts/records/ChartData.h"

#include "application/geodesy/AngleText.h"
#include "application/project/ProjectSettings.h"
#include "application/units/AppUnits.h"
#include "opengl/render/ViewProperties.h"
#include "opengl/tools/AreaDefinitionTool.h"
#include "opengl/widget/RefreshTick.h"

#include <boost/property_tree/ptree.hpp>

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QPixmap>
#include <QDir>
#include <QPointer>
#include <QSignalSpy>
#include <QSpinBox>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <QWheelEvent>

#include <cmath>

namespace views {
namespace {

// Because this is the centre of the display and sits on a central meridian, the grid test can
// expect an easting of exactly 500000.00 under the centre line.
const app::CLatLong kOrigin(56.0, -3.0, 0.0);   // on zone 30's central meridian
constexpr int kZoomTextKey = 38;

// Ground metres in one Web Mercator display unit: a pixel of a 256-pixel tile at level 17, which
// is 156543.03 / 131072 = 1.194 m at the equator, shrunk by the cosine of the latitude. At 56
// degrees that gives about 0.668 m.
double mercatorMetresPerUnit(double latitude)
{
    return std::cos(latitude * M_PI / 180.0) * 156543.03 / std::pow(2.0, 17);
}

// Compares channel by channel and ignores alpha. The limit is inclusive, so a difference of
// exactly the tolerance still passes.
bool near(const QColor& a, const QColor& b, int tolerance = 40)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// Every test shares one chart centred on kOrigin with no raster charts, and most show it through
// open(). Input goes to the top-level window and not to a renderer, so Qt's own event routing is
// part of what is tested, and results are read back from grabbed frames or from the renderers
// themselves.
class ChartOwnRenderers : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Has to come before a view is made, as the renderers that renderer<T>() looks up come
        // from the makers registered here.
        registerChartOwnRenderers();
        chart = std::make_shared<gui::DeviceChart>(gui::DeviceCatalogue().findType(gui::TypeChart));
        chart->setDeviceID(1);
        // An empty list is what gives the default extent of 250 m a side that the camera tests
        // count on.
        chart->settings.charts.clear();
        chart->settings.displayOrigin = CLatLong(kOrigin.latitude(), kOrigin.longitude(), 0.0);
        chart->settings.displayProjection = UTMProjection;
        // The two colours are chosen to be told apart: pure green passes greenish(), while the
        // yellow of the scale bar has as much red as green and fails it. Label and line counts
        // therefore never include the bar.
        chart->settings.gridLinesColour = QColor(0, 255, 0);
        chart->settings.gridScaleColour = QColor(255, 255, 0);
        project.coordinates.coordType = app::coordUtm;
    }
    void TearDown() override
    {
        // The view goes first, so no view is left using the renderers when their makers are
        // cleared.
        view.reset();
        clearChartRendererMakers();
    }

    // Sets the projection before the view exists, so the very first frame is already laid out in
    // it. On return the camera has been reset over the origin, which lets tests work out pixels
    // from the widget's centre without a camera term.
    void open(int projection)
    {
        chart->settings.displayProjection = projection;
        view = std::make_unique<DeviceChartWidget>(nullptr, &tick);
        view->addDevice(chart);
        view->resize(480, 360);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get(), 10000));
        // The first frame resets the zoom.
        grab();
        ASSERT_TRUE(camera() && camera()->cameraInitialised());
    }

    // Renders a frame on the spot and returns it, without waiting for the refresh tick. Tests also
    // call it and drop the image when all they need is that a frame has run, for example to let
    // the camera apply its limits.
    QImage grab() { return view->glWidget()->grabFramebuffer(); }
    // A screenshot that can't be written fails the test but doesn't stop it, so the pixel checks
    // after it still run.
    void keep(const QImage& image, const QString& name)
    {
        QDir().mkpath(QStringLiteral(HALVORN_TEST_ARTEFACTS));
        EXPECT_TRUE(image.save(QStringLiteral(HALVORN_TEST_ARTEFACTS "/") + name + QStringLiteral(".png")));
    }

    // Finds the chart's first renderer of the wanted class, or null if the view has none. It
    // searches anew on each call, so the result is right after a view has been replaced, but a
    // pointer kept from it dies with its view.
    template <typename T>
    T* renderer() const
    {
        for (opengl::GLRendererBase* r : view->renderersOf(chart))
            if (auto* found = qobject_cast<T*>(r))
                return found;
        return nullptr;
    }
    DeviceChartCameraControl* camera() const { return renderer<DeviceChartCameraControl>(); }
    // x and y are display units from the chart's origin, y northwards, and z is the height above
    // the chart plane.
    QVector3D cameraAt() const { return view->glWidget()->getCamera().translation(); }
    QWindow* window() const { return view->window()->windowHandle(); }
    // Events are sent to the window, so a position in the drawing widget must first be shifted by
    // where that widget lies inside the window.
    QPoint inWindow(QPoint widgetPos) const { return view->glWidget()->mapTo(view->window(), widgetPos); }
    QPoint centre() const { return view->glWidget()->rect().center(); }

    void wheel(int delta)
    {
        // Sent synchronously with the pointer over the centre, so the camera has already moved
        // when this returns. A delta of 120 is one notch of an ordinary wheel, and positive means
        // zooming in.
        const QPoint at = inWindow(centre());
        QWheelEvent event(at, window()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(window(), &event);
    }

    // Widget pixel of a geographic position with the camera where it is.
    QPointF pixelOf(const app::CLatLong& position) const
    {
        // The camera's x and y are offsets from the origin, so the position is made one too before
        // they are subtracted. Widget y grows downwards, hence the minus. With a width of 480,
        // half a unit to the pixel and the camera at x = 10, a point 30 units east lands at 240 +
        // 20 / 0.5 = 280.
        const QPointF d = chart->latLongToDisplay(position) - chart->latLongToDisplay(kOrigin);
        const QVector3D c = cameraAt();
        const double scale = view->glWidget()->getViewScale();
        const QSize size = view->glWidget()->size();
        return QPointF(size.width() / 2.0 + (d.x() - c.x()) / scale, size.height() / 2.0 - (d.y() - c.y()) / scale);
    }

    // Members are destroyed in reverse order, so the view goes before the chart and before the
    // tick it was given a bare pointer to. Keep the view last.
    app::ProjectSettings project;
    opengl::RefreshTick tick;
    std::shared_ptr<gui::DeviceChart> chart;
    std::unique_ptr<DeviceChartWidget> view;
};

// Walks the recorded signals from the newest back and takes the first one with the zoom read-out's
// key, since other properties arrive through the same signal. Returns an empty string if there was
// none.
QString lastZoomText(const QSignalSpy& spy)
{
    for (int i = spy.count() - 1; i >= 0; --i)
        if (spy.at(i).at(0).toInt() == kZoomTextKey)
            return spy.at(i).at(1).toString();
    return QString();
}

// The percentage is the reset height over the present height. Each notch in leaves 14/15 of the
// height, so one gives 15/14 = 107 %, and three give 1.0714 cubed = 123 %.
TEST_F(ChartOwnRenderers, TheResetShowsTheChartsExtentAndTheWheelZoomsWithTheReadOutFollowing)
{
    struct Case {
        int projection;
        // Turns visible display units into ground metres, so one expectation of 250 m serves both
        // projections. A UTM unit is a metre, whereas in Web Mercator the same 250 m take about
        // 374 units.
        double metresPerUnit;
    } cases[] = {{UTMProjection, 1.0}, {WebMercatorProjection, mercatorMetresPerUnit(kOrigin.latitude())}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.projection);
        open(c.projection);
        // No raster chart: 250 m a side, so half of it is shown above and below the centre.
        EXPECT_NEAR(view->glWidget()->getVisibleExtents().height() * c.metresPerUnit, 250.0, 0.5);
        EXPECT_EQ(cameraAt().toPointF(), QPointF(0, 0));

        // Made after open(), so the signals of the first frame's own reset aren't among those
        // recorded.
        QSignalSpy texts(view.get(), &ViewWidget::propertyChanged);
        wheel(120);
        EXPECT_EQ(lastZoomText(texts), "Zoom: 107%") << "one notch in: z less a fifteenth";
        wheel(120);
        wheel(120);
        EXPECT_EQ(lastZoomText(texts), "Zoom: 123%");
        // Whether the step out undoes a step in exactly (114.8 %) or adds a fifteenth of the
        // present height (115.3 %), the rounded text is the same.
        wheel(-120);
        EXPECT_EQ(lastZoomText(texts), "Zoom: 115%") << "and out again";
        view->onPropertyChanged(opengl::ePropertyZoomReset, true);
        EXPECT_EQ(lastZoomText(texts), "Zoom: 100%");
        keep(grab(), QStringLiteral("chart-camera-reset-%1").arg(c.projection));
        // Without this, open() would build the second view while the first was still alive,
        // because assigning to the pointer destroys the old view only after the new one exists.
        view.reset();
    }
}

TEST_F(ChartOwnRenderers, TheChartsOwnCentreIsItsOriginAndItsExtentHalfTheChartsLargerSide)
{
    // Needs no view. It is built before the raster record is added and still reports the new
    // extent and origin afterwards, so it has to read the chart's settings on each call and not
    // keep a copy.
    ChartSceneCentreSupplier supplier(chart);
    EXPECT_FLOAT_EQ(supplier.getExtent(), 125.0f) << "no raster chart: 250 a side";
    // A chart of 600 x 300 m about the origin.
    auto record = std::make_shared<RasterChartData>();
    record->pixmap = std::make_shared<QPixmap>(8, 8);
    const QPointF o = chart->latLongToDisplay(kOrigin);
    const QPointF corners[4] = {{-300, 150}, {300, 150}, {300, -150}, {-300, -150}};
    // Records hold their corners as latitude and longitude, so the metre offsets go through the
    // chart's inverse projection. The round trip is why the extent below is compared within 0.5
    // and not exactly.
    for (int i = 0; i < 4; ++i)
        record->corners[std::size_t(i)] = gui::fromAppLatLong(chart->displayToLatLong(o + corners[i]));
    chart->settings.charts.push_back(record);
    EXPECT_NEAR(supplier.getExtent(), 300.0f, 0.5f);
    app::CLatLong centre;
    supplier.getSceneCentre(centre);
    // Compared without tolerance: the centre has to be the stored origin itself, not one that went
    // through the projection and back.
    EXPECT_EQ(centre.latitude(), kOrigin.latitude());
    EXPECT_EQ(centre.longitude(), kOrigin.longitude());
    // An origin of exactly (0, 0) is told apart from "no centre" by the smallest normal latitude.
    chart->settings.displayOrigin = CLatLong(0.0, 0.0, 0.0);
    supplier.getSceneCentre(centre);
    EXPECT_EQ(centre.latitude(), 2.2250738585072014e-308);
    EXPECT_EQ(centre.longitude(), 0.0);
}

TEST_F(ChartOwnRenderers, TheCameraKeepsToTheChartsLimitsAndComesBackFromTheLayout)
{
    open(UTMProjection);
    // A reference into the present view, not to be used after the view is reset further down.
    opengl::Camera3D& cam = view->glWidget()->getCamera();
    // Far too high and off to the east: lowered so the width is 40 km, and centred.
    cam.setTranslation(QVector3D(9000, 0, 1e7f));
    // The limits are applied while a frame is drawn. Until this grab the camera stays where it was
    // put.
    grab();
    EXPECT_NEAR(view->glWidget()->getVisibleExtents().width(), 40000.0, 1.0);
    EXPECT_NEAR(cameraAt().x(), 0.0, 0.5);
    EXPECT_TRUE(camera()->boundingBox().contains(QPointF(0, 0)));

    // These values are exact in a float, and no frame is drawn before saving, so the layout must
    // hold them unchanged.
    cam.setTranslation(QVector3D(120.5f, -40.25f, 900.0f));
    boost::property_tree::ptree layout;
    view->saveSettings(layout);
    EXPECT_FLOAT_EQ(layout.get<float>("zephalnav_camera.x"), 120.5f);
    EXPECT_FLOAT_EQ(layout.get<float>("zephalnav_camera.y"), -40.25f);
    EXPECT_FLOAT_EQ(layout.get<float>("zephalnav_camera.z"), 900.0f);
    view.reset();

    // A new view restores the stored camera instead of resetting.
    view = std::make_unique<DeviceChartWidget>(nullptr, &tick);
    view->addDevice(chart);
    // Has to happen before the first frame, which would otherwise reset the camera over the
    // origin. The renderer exists as soon as the device is added, so the view need not be shown
    // yet.
    camera()->loadSettings(layout);
    view->resize(480, 360);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get(), 10000));
    grab();
    EXPECT_NEAR(cameraAt().x(), 120.5f, 1e-3);
    EXPECT_NEAR(cameraAt().y(), -40.25f, 1e-3);
    EXPECT_NEAR(cameraAt().z(), 900.0f, 1e-3f);

    // Without a height the camera starts on the chart plane and is raised above the near plane.
    layout.get_child("zephalnav_camera").erase("z");
    // A missing height reads as 0, not as the last one. The next frame then lifts the camera to
    // 0.11.
    camera()->loadSettings(layout);
    grab();
    EXPECT_NEAR(cameraAt().z(), 0.11f, 1e-3f);
}

int countNear(const QImage& image, const QRect& area, const QColor& colour)
{
    // The area is cut to the image first, so a rectangle that reaches over an edge is allowed and
    // counts only what is inside. countGreenish does the same.
    int count = 0;
    for (int y = std::max(0, area.top()); y <= std::min(image.height() - 1, area.bottom()); ++y)
        for (int x = std::max(0, area.left()); x <= std::min(image.width() - 1, area.right()); ++x)
            count += near(QColor(image.pixel(x, y)), colour, 60) ? 1 : 0;
    return count;
}

// Smoothed lines blend into the light ground: green is what stands out.
bool greenish(const QColor& c) { return c.green() - c.red() > 50 && c.green() - c.blue() > 50; }

// The x of the first greenish column from `from` on.
int columnOf(const QImage& image, int from, int step, int y, const QColor&)
{
    // A negative step searches to the left. Without a hit the result is -1, which is far from any
    // expected column and so fails the comparison.
    for (int x = from; x >= 0 && x < image.width(); x += step)
        if (greenish(QColor(image.pixel(x, y))))
            return x;
    return -1;
}

int countGreenish(const QImage& image, const QRect& area)
{
    int count = 0;
    for (int y = std::max(0, area.top()); y <= std::min(image.height() - 1, area.bottom()); ++y)
        for (int x = std::max(0, area.left()); x <= std::min(image.width() - 1, area.right()); ++x)
            count += greenish(QColor(image.pixel(x, y))) ? 1 : 0;
    return count;
}

TEST_F(ChartOwnRenderers, TheGridStaysOnTheScreenWhileItsLabelsFollowADragWithTheCameraTool)
{
    open(UTMProjection);
    auto* grid = renderer<DeviceChartGridRenderer>();
    ASSERT_NE(grid, nullptr);
    QImage shot = grab();
    keep(shot, QStringLiteral("chart-grid-utm"));
    const int w = view->glWidget()->width();
    const int h = view->glWidget()->height();
    // Five lines: at the centre and a third and two thirds of the half width out.
    const int y = h / 4 + 7;
    // In a widget 480 pixels wide these are columns 320 and 80. The search starts two pixels early
    // because a smoothed line may begin slightly to the left of its nominal column.
    for (int line : {w / 2 + w / 6, w / 2 - w / 3}) {
        const int found = columnOf(shot, line - 2, 1, y, QColor(0, 255, 0));
        EXPECT_NEAR(found, line, 2) << "line near " << line;
    }
    EXPECT_FALSE(greenish(QColor(shot.pixel(w / 2 + w / 12, y)))) << "nothing between lines";
    // 11 labels; the one under the centre line is the easting of the view's centre.
    ASSERT_EQ(grid->labels().size(), 11u);
    EXPECT_EQ(grid->labels().front().text, QStringLiteral("N\n") + QChar(0x2191));
    EXPECT_EQ(grid->labels()[1].text, "500000.00");
    // Its text is drawn right of the centre line at the bottom.
    EXPECT_GT(countGreenish(shot, QRect(w / 2 + 3, h - 16, 67, 14)), 20) << "the label's glyphs";
    // The scale bar: half a grid spacing (W/6 of view units) on the ground.
    const double barMetres = view->glWidget()->getVisibleExtents().width() / 2.0 / 6.0;
    EXPECT_EQ(grid->scaleText(), QString::number(barMetres, 'f', 2) + "m");
    {
        // In the imperial system the same bar reads in feet.
        gui::AppUnits* units = gui::AppUnits::instance();
        const units::UnitSystem before = units->system();
        units->onSetUnitSystem(units::imperial);
        grab();
        const QString feet = grid->scaleText();
        // The unit system belongs to one instance for the whole process, so it is put back at
        // once. Otherwise the rest of this test and the later ones would read feet.
        units->onSetUnitSystem(before);
        EXPECT_EQ(feet, QString::number(barMetres / 0.3048, 'f', 2) + "ft");
    }

    // Drag 100 pixels to the left with the camera tool: the chart moves east.
    view->onPropertyChanged(opengl::ePropertyViewToolType, static_cast<int>(opengl::ToolType::camera));
    // Taken before the drag. Panning leaves the height alone, so the same scale turns the 100
    // pixels into display units afterwards.
    const double scale = view->glWidget()->getViewScale();
    const QPoint from = inWindow(centre());
    // A press, four moves of 25 pixels and a release make up the drag. The chart follows the
    // pointer, so dragging left sends the camera east and its x grows.
    QTest::mousePress(window(), Qt::LeftButton, {}, from);
    for (int step = 1; step <= 4; ++step)
        QTest::mouseMove(window(), from - QPoint(25 * step, 0));
    QTest::mouseRelease(window(), Qt::LeftButton, {}, from - QPoint(100, 0));
    EXPECT_NEAR(cameraAt().x(), 100.0 * scale, 1.0 * scale);
    EXPECT_NEAR(cameraAt().y(), 0.0, 1.0 * scale);
    shot = grab();
    keep(shot, QStringLiteral("chart-grid-panned"));
    // One UTM display unit is one metre, so the easting under the centre line grows by exactly the
    // camera's x.
    EXPECT_NEAR(grid->labels()[1].text.toDouble(), 500000.0 + cameraAt().x(), 0.5);
    EXPECT_NEAR(columnOf(shot, w / 2 + w / 6 - 2, 1, y, QColor(0, 255, 0)), w / 2 + w / 6, 2) << "lines stay";

    // Lines off: neither lines nor labels, the scale bar stays.
    chart->onSetGridLinesOn(false);
    shot = grab();
    keep(shot, QStringLiteral("chart-grid-lines-off"));
    EXPECT_EQ(countGreenish(shot, QRect(0, y, w, 1)), 0);
    EXPECT_EQ(countGreenish(shot, QRect(w / 2 + 3, h - 16, 67, 14)), 0);
    // At 480 by 360 the bar starts at column 20, is 40 pixels long and lies on row 330. The
    // rectangle leaves a few pixels around it for smoothing.
    EXPECT_GT(countNear(shot, QRect(w / 24 - 2, h * 11 / 12 - 3, w / 12 + 4, 6), QColor(255, 255, 0)), 10)
        << "the scale bar's base line in the lower left";
    // Coordinates off: the lines again, but no label at all.
    chart->onSetGridLinesOn(true);
    // Changed straight in the project with no signal, as the grid reads the coordinate type again
    // when it draws.
    project.coordinates.coordType = app::coordOff;
    shot = grab();
    // The row crosses five vertical lines, so at least five pixels are expected.
    EXPECT_GT(countGreenish(shot, QRect(0, y, w, 1)), 4);
    EXPECT_TRUE(grid->labels().empty());
    EXPECT_EQ(countGreenish(shot, QRect(w / 2 + 3, h - 16, 67, 14)), 0);
    EXPECT_TRUE(grid->getStatusInfoAt(QVector3D(10, 10, 0)).isEmpty());
}

TEST_F(ChartOwnRenderers, LatitudeAndLongitudeLabelsAndTheStatusTextReadThePositionUnderThem)
{
    project.coordinates.coordType = app::coordLatLong;
    project.coordinates.latLongDisplay = app::decimalDegrees;
    open(UTMProjection);
    auto* grid = renderer<DeviceChartGridRenderer>();
    ASSERT_NE(grid, nullptr);
    grab();
    QString lat, lon;
    // The expected texts come from the application's own formatter, so this checks which position
    // each label reads, not how an angle is written.
    app::formatLatLong(lat, lon, kOrigin, app::decimalDegrees);
    ASSERT_EQ(grid->labels().size(), 11u);
    EXPECT_EQ(grid->labels()[1].text, lon) << "the centre line's longitude";
    EXPECT_EQ(grid->labels()[2].text, lat) << "and latitude";
    // The status position is an offset from the origin in display units, so zero asks for the
    // origin itself.
    EXPECT_EQ(grid->getStatusInfoAt(QVector3D(0, 0, 0)), lat + " " + lon);
}

bool reddish(const QColor& c) { return c.red() - c.green() > 80 && c.red() - c.blue() > 80; }

// Unlike the counters above, this one doesn't clip, so the area has to lie wholly inside the
// image.
int countReddish(const QImage& image, const QRect& area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += reddish(QColor(image.pixel(x, y))) ? 1 : 0;
    return count;
}

// Independent of the chart's conversions: the offset of a position from the
// origin in display units, by the UTM grid or the web-map pixel formula.
QPointF displayOffset(int projection, const app::CLatLong& p)
{
    // The difference means something only while both positions fall in the same UTM zone, as the
    // test's marker and kOrigin do.
    if (projection == UTMProjection) {
        const QPointF a = gui::DisplayProjection::utmInOwnZone(p, app::CEllipsoid::WGS84);
        const QPointF o = gui::DisplayProjection::utmInOwnZone(kOrigin, app::CEllipsoid::WGS84);
        return a - o;
    }
    // The whole world is 33554432 units across, so the marker's 0.0006 degrees of longitude come
    // to 55.9 units, about 37 m on the ground here.
    const double size = 256.0 * std::pow(2.0, 17);
    auto x = [size](double lon) { return (lon + 180.0) / 360.0 * size; };
    auto yDown = [size](double lat) {
        const double r = lat * M_PI / 180.0;
        return (1.0 - std::log(std::tan(r) + 1.0 / std::cos(r)) / M_PI) / 2.0 * size;
    };
    // Web-map rows count southwards from the top, display y runs north, so the difference is
    // negated.
    return QPointF(x(p.longitude()) - x(kOrigin.longitude()), -(yDown(p.latitude()) - yDown(kOrigin.latitude())));
}

ChartMarkerProps* openMarkerDialog()
{
    // Qt lists hidden top-level widgets too, so a dialog already closed but not yet deleted must
    // be passed over. The first visible one is taken, which is enough as the tests open one at a
    // time.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<ChartMarkerProps*>(w))
            if (dialog->isVisible())
                return dialog;
    return nullptr;
}

TEST_F(ChartOwnRenderers, MarkersAreDrawnAtTheirPositionsInBothProjectionsAndFollowEditsAndRemoval)
{
    const QColor magenta(255, 0, 255);
    for (int projection : {UTMProjection, WebMercatorProjection}) {
        SCOPED_TRACE(projection);
        open(projection);
        auto marker = std::make_shared<ChartMarker>();
        marker->setPosition(CLatLong(56.0003, -2.9994, 0.0));
        marker->setDisplayType(Square);
        marker->setDrawColour(magenta);
        marker->setDisplaySize(16);   // 32 pixels across: the square's picture one to one
        marker->setComment("wreck");
        addChartMarker(marker);   // as the marker windows add one
        const double scale = view->glWidget()->getViewScale();
        // Worked out by displayOffset and not by pixelOf, so an error in the chart's own
        // conversion can't cancel itself out here. The camera has just been reset, so no camera
        // offset enters.
        const QPointF offset = displayOffset(projection, app::CLatLong(56.0003, -2.9994, 0.0));
        const QPoint at(qRound(view->glWidget()->width() / 2.0 + offset.x() / scale),
                        qRound(view->glWidget()->height() / 2.0 - offset.y() / scale));
        QImage shot = grab();
        keep(shot, QStringLiteral("chart-marker-%1").arg(projection));
        // The square's centre dot, the gap around it, its outline 10 to 14 pixels out, nothing beyond.
        EXPECT_TRUE(near(QColor(shot.pixel(at)), magenta, 10)) << at.x() << ", " << at.y();
        EXPECT_FALSE(near(QColor(shot.pixel(at + QPoint(6, 0))), magenta, 60));
        EXPECT_TRUE(near(QColor(shot.pixel(at + QPoint(12, 0))), magenta, 10));
        EXPECT_TRUE(near(QColor(shot.pixel(at + QPoint(0, -12))), magenta, 10));
        EXPECT_FALSE(near(QColor(shot.pixel(at + QPoint(17, 0))), magenta, 60));
        auto* markers = renderer<ChartMarkersRenderer>();
        ASSERT_NE(markers, nullptr);
        ASSERT_EQ(markers->drawnLabels().size(), 2u);
        // The label follows the project's coordinate type, not the display projection: it is a UTM
        // position in the Web Mercator pass as well.
        const QPointF grid = gui::DisplayProjection::utmInOwnZone(gui::toAppLatLong(marker->getPosition()),
                                                                  app::CEllipsoid::WGS84);
        EXPECT_EQ(markers->drawnLabels()[0], QString::number(grid.x(), 'f', 2) + " " + QString::number(grid.y(), 'f', 2));
        EXPECT_EQ(markers->drawnLabels()[1], "wreck");

        // A double click on the marker opens it; a larger size in the dialog shows at once.
        QTest::mouseDClick(window(), Qt::LeftButton, {}, inWindow(at));
        ChartMarkerProps* dialog = nullptr;
        // Waiting runs the event loop, so the dialog may also open after the double click has been
        // handled.
        ASSERT_TRUE(QTest::qWaitFor([&] { return (dialog = openMarkerDialog()) != nullptr; }, 5000));
        EXPECT_EQ(dialog->marker(), marker);
        EXPECT_EQ(dialog->windowTitle(), "Edit Marker");
        // Size 24 is 1.5 times the 16 before, so the outline goes from 10 to 14 pixels out to 15
        // to 21. The checks look at 18, the middle of the new outline, and at 10, where the old
        // one began.
        dialog->spinBox_DisplaySize->setValue(24);
        shot = grab();
        EXPECT_TRUE(near(QColor(shot.pixel(at + QPoint(18, 0))), magenta, 10)) << "the outline now 15 to 21 out";
        EXPECT_FALSE(near(QColor(shot.pixel(at + QPoint(10, 0))), magenta, 60));
        dialog->accept();

        // Off with the chart's switch, back on, then gone with its removal from the project.
        chart->onSetChartMarkersOn(false);
        EXPECT_FALSE(near(QColor(grab().pixel(at)), magenta, 60));
        chart->onSetChartMarkersOn(true);
        EXPECT_TRUE(near(QColor(grab().pixel(at)), magenta, 10));
        // This also clears the way for the second pass, which uses the same project and expects to
        // draw only its own marker.
        deleteChartMarker(marker);
        EXPECT_FALSE(near(QColor(grab().pixel(at)), magenta, 60));
        view.reset();
    }
}

TEST_F(ChartOwnRenderers, ADoubleClickOnAnEmptyPlaceAddsAMarkerThereThatCancelTakesAwayAgain)
{
    open(UTMProjection);
    const QPoint click = centre() + QPoint(-80, 50);
    QTest::mouseDClick(window(), Qt::LeftButton, {}, inWindow(click));
    ChartMarkerProps* dialog = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (dialog = openMarkerDialog()) != nullptr; }, 5000));
    EXPECT_EQ(dialog->windowTitle(), "Add Marker");
    // The marker is in the project as soon as the dialog opens, before anything is confirmed.
    // Cancelling therefore has to remove it again.
    ASSERT_EQ(project.chartMarkers().size(), 1u);
    const std::shared_ptr<ChartMarker> added = project.chartMarkers().front();
    const QPointF drawnAt = pixelOf(gui::toAppLatLong(added->getPosition()));
    EXPECT_NEAR(drawnAt.x(), click.x(), 1.0);
    EXPECT_NEAR(drawnAt.y(), click.y(), 1.0);
    const QImage shot = grab();
    keep(shot, QStringLiteral("chart-marker-added"));
    // The default marker is a small red circle.
    ASSERT_TRUE(reddish(added->getDrawColour()));
    // Fifteen pixels a side with the click exactly in the middle, from 7 before to 7 after.
    const QRect around(click - QPoint(7, 7), QSize(15, 15));
    EXPECT_GT(countReddish(shot, around), 5) << "its symbol in its colour";
    dialog->reject();
    EXPECT_TRUE(project.chartMarkers().empty()) << "cancel removes the marker it was opened for";
    EXPECT_EQ(countReddish(grab(), around), 0);
}

// Looks at how far red and blue stand above green and not for the exact colour, because the
// flashing copy is partly transparent and mixes with the ground.
bool magentaish(const QColor& c) { return c.red() - c.green() > 60 && c.blue() - c.green() > 60; }

TEST_F(ChartOwnRenderers, AMarkerPickedInATableFlashesOnceForFiveSixthsOfASecond)
{
    open(UTMProjection);
    auto* markers = renderer<ChartMarkersRenderer>();
    ASSERT_NE(markers, nullptr);
    qint64 now = 5000;
    // The renderer takes its time in milliseconds from this variable, so the flash advances only
    // when the test says so. The full 100 take 833 ms: 250 ms give 30 and 500 give 60.
    markers->setClock([&now] { return now; });
    auto marker = std::make_shared<ChartMarker>();
    marker->setPosition(gui::fromAppLatLong(kOrigin));
    marker->setDisplayType(Square);
    marker->setDrawColour(QColor(255, 0, 255));
    // Both texts are off so that no label pixels can be mistaken for the symbol.
    marker->setShowCoords(false);
    marker->setShowComment(false);
    addChartMarker(marker);
    const QPoint c = centre();
    EXPECT_FALSE(magentaish(QColor(grab().pixel(c + QPoint(11, 0))))) << "a 10-pixel symbol";

    emit marker->highlight();   // as the markers tables do when a marker is picked
    now += 250;                 // 30 of 100: a copy three times the size, 70 % opaque
    // Takes the repaint already asked for, so that updateRequested() below can be true only
    // because the new frame asked for another. The same step comes before the check at the end of
    // the flash.
    tick.advance(20);
    QImage shot = grab();
    keep(shot, QStringLiteral("chart-marker-flash"));
    EXPECT_NEAR(markers->highlightProgress(marker.get()), 30.0, 0.01);
    // The square's outline is 10 to 14 pixels out at 32 across, so about 3 to 4 at 10 across.
    // Three times that is 9 to 13, which covers the sample at 11.
    EXPECT_TRUE(magentaish(QColor(shot.pixel(c + QPoint(11, 0))))) << "the grown copy's outline";
    EXPECT_TRUE(view->glWidget()->updateRequested()) << "frames keep coming while it runs";

    emit marker->highlight();   // again while it runs: no restart
    now += 250;
    // A restart would have read 30 here.
    EXPECT_NEAR(markers->highlightProgress(marker.get()), 60.0, 0.01);
    now += 350;   // past 100
    // The first frame past the end finishes the flash, the tick takes what it still had pending,
    // and the second frame shows that no further one is asked for.
    grab();
    tick.advance(20);
    shot = grab();
    EXPECT_EQ(markers->highlightProgress(marker.get()), 0.0);
    EXPECT_FALSE(magentaish(QColor(shot.pixel(c + QPoint(11, 0)))));
    EXPECT_FALSE(view->glWidget()->updateRequested()) << "and stop after it";

    // Done, it can flash again.
    emit marker->highlight();
    now += 100;
    EXPECT_NEAR(markers->highlightProgress(marker.get()), 12.0, 0.01);
    deleteChartMarker(marker);
    EXPECT_EQ(markers->highlightProgress(marker.get()), 0.0) << "a removed marker flashes no more";
}

TEST_F(ChartOwnRenderers, AMarkersOwnPictureIsDrawnUntintedAndOneThatDoesNotLoadIsACircleInItsColour)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QImage solid(32, 32, QImage::Format_ARGB32);
    solid.fill(QColor(0, 0, 255));
    const QString picture = folder.filePath("blue.png");
    ASSERT_TRUE(solid.save(picture));
    open(UTMProjection);
    const double scale = view->glWidget()->getViewScale();
    // Adds a marker 20 units north of the origin and the given distance east, and returns the
    // pixel its centre should fall on. That holds only while the camera is over the origin.
    auto iconAt = [&](double east, const QString& path) {
        auto m = std::make_shared<ChartMarker>();
        m->setPosition(gui::fromAppLatLong(chart->displayToLatLong(chart->latLongToDisplay(kOrigin) + QPointF(east, 20))));
        m->setDisplayType(Icon);
        m->setIconIndex(CustomMarkerIconIndex);
        m->setCustomIconPath(path);
        m->setDrawColour(QColor(255, 0, 0));
        m->setDisplaySize(10);
        m->setShowCoords(false);
        m->setShowComment(false);
        addChartMarker(m);
        return centre() + QPoint(qRound(east / scale), -qRound(20 / scale));
    };
    const QPoint own = iconAt(-40, picture);
    // The file was never written, so loading it fails and the fallback symbol has to appear.
    const QPoint missing = iconAt(40, folder.filePath("absent.png"));
    const QImage shot = grab();
    keep(shot, QStringLiteral("chart-marker-pictures"));
    EXPECT_TRUE(near(QColor(shot.pixel(own)), QColor(0, 0, 255), 10)) << "its own picture, not tinted red";
    EXPECT_TRUE(reddish(QColor(shot.pixel(missing)))) << "the circle's centre dot in the marker's colour";
}

TEST_F(ChartOwnRenderers, At512MarkersADoubleClickSaysSoAndAddsNone)
{
    open(UTMProjection);
    // The markers run north from the origin about 11 cm apart, some 57 m in all. The double click
    // below goes to the right of and below the centre, so it hits none of them and asks for a new
    // one.
    for (int i = 0; i < ChartMarkersRenderer::kMaxMarkers; ++i) {
        auto m = std::make_shared<ChartMarker>();
        m->setPosition(CLatLong(56.0 + i * 1e-6, -3.0, 0.0));
        project.addChartMarker(m);
    }
    // The message box runs modally inside the double click: answered once it shows.
    QString said;
    QTimer answer;
    answer.setInterval(10);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            said = box->text();
            box->accept();
        }
    });
    // Must be running before the double click, which doesn't return until someone closes the box.
    // The timer keeps firing inside the box's own event loop.
    answer.start();
    QTest::mouseDClick(window(), Qt::LeftButton, {}, inWindow(centre() + QPoint(100, 80)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !said.isEmpty(); }, 10000));
    EXPECT_EQ(said, "Unable to add marker, exceeded max markers");
    EXPECT_EQ(project.chartMarkers().size(), std::size_t(ChartMarkersRenderer::kMaxMarkers));
    EXPECT_EQ(openMarkerDialog(), nullptr);
}

bool bluish(const QColor& c) { return c.blue() - c.red() > 80 && c.blue() - c.green() > 80; }

TEST_F(ChartOwnRenderers, TheSurveyAreaIsDrawnUnderTheMarkersAndItsCornerDragsWithTheMouse)
{
    open(UTMProjection);
    const QPointF o = chart->latLongToDisplay(kOrigin);
    // Area points carry longitude in x and latitude in y. The check after the drag reads them back
    // in the same order.
    auto geo = [&](double east, double north) {
        const app::CLatLong p = chart->displayToLatLong(o + QPointF(east, north));
        return devset::CV3{p.longitude(), p.latitude(), 0.0};
    };
    // As the chart's lanes page sets it: shown, in blue, being edited.
    chart->onSetAreaDefinitionColour(QColor(0, 0, 255));
    chart->onSetAreaDefinitionEnabled(true);
    chart->onSetAreaDefinitionPoints({geo(-40, -30), geo(-40, 30), geo(40, 30), geo(40, -30)});
    chart->onSetAreaDefinitionActive(true);
    const double scale = view->glWidget()->getViewScale();
    auto pixel = [&](double east, double north) {
        return centre() + QPoint(qRound(east / scale), -qRound(north / scale));
    };
    QImage shot = grab();
    keep(shot, QStringLiteral("chart-survey-area"));
    int edge = 0;
    // Covers the side from 30 west to 30 east, short of the corners at 40, and two rows either way
    // for rounding and smoothing.
    for (int x = pixel(-30, 30).x(); x <= pixel(30, 30).x(); ++x)
        for (int dy = -2; dy <= 2; ++dy)
            edge += bluish(QColor(shot.pixel(x, pixel(0, 30).y() + dy))) ? 1 : 0;
    EXPECT_GT(edge, 40) << "the north side in the area's colour";

    // The north-east corner dragged with the mouse in the select tool.
    QTest::mousePress(window(), Qt::LeftButton, {}, inWindow(pixel(40, 30)));
    // Each step goes 5 units east and 4 north, so the last move already reaches (60, 46), where
    // the button is released.
    for (int step = 1; step <= 4; ++step)
        QTest::mouseMove(window(), inWindow(pixel(40 + 5 * step, 30 + 4 * step)));
    QTest::mouseRelease(window(), Qt::LeftButton, {}, inWindow(pixel(60, 46)));
    bool moved = false;
    // Any point may be the moved one, so the test doesn't depend on the order in which the tool
    // keeps its corners. Two pixels of error are allowed on each axis.
    for (const devset::CV3& p : chart->settings.lanesMatrix.area.points) {
        const QPointF d = chart->latLongToDisplay(app::CLatLong(p.y, p.x, 0.0)) - o;
        moved = moved || (std::abs(d.x() - 60.0) < 2.0 * scale && std::abs(d.y() - 46.0) < 2.0 * scale);
    }
    EXPECT_TRUE(moved) << "the corner is where it was let go, in the chart's lanes";
    keep(grab(), QStringLiteral("chart-survey-area-dragged"));
}

TEST_F(ChartOwnRenderers, ALanePointReachedInAnotherViewMovesTheChartsRingAtOnce)
{
    open(UTMProjection);
    const QPointF o = chart->latLongToDisplay(kOrigin);
    auto geo = [&](double east, double north) {
        const app::CLatLong p = chart->displayToLatLong(o + QPointF(east, north));
        return devset::CV3{p.longitude(), p.latitude(), 0.0};
    };
    // A survey area with its lanes, shown and not being edited.
    chart->onSetAreaDefinitionColour(QColor(0, 0, 255));
    chart->onSetAreaDefinitionEnabled(true);
    chart->areaTool()->onSetMode(gui::eAreaSurvey);
    chart->onSetAreaDefinitionPoints({geo(-60, -45), geo(-60, 45), geo(60, 45), geo(60, -45)});
    chart->onSetAreaDefinitionActive(false);
    const std::vector<devset::CV3> lanePoints = chart->areaTool()->lanePoints();
    // The ring has to move from the first lane point to the second, so both must exist before they
    // are indexed.
    ASSERT_GE(lanePoints.size(), 2u);
    const double scale = view->glWidget()->getViewScale();
    // A ring of ten pixels about a lane point: looked for off its lane and the area's sides.
    auto ringAround = [&](const QImage& shot, const devset::CV3& point) {
        const QPointF d = chart->latLongToDisplay(app::CLatLong(point.y, point.x, 0.0)) - o;
        const QPoint at = centre() + QPoint(qRound(d.x() / scale), -qRound(d.y() / scale));
        int found = 0;
        // On a circle of radius 10 the diagonal points are 7.07 away on each axis, so 5 by 5
        // windows around 7 catch the ring in four places.
        for (const QPoint corner : {QPoint(7, 7), QPoint(-7, 7), QPoint(7, -7), QPoint(-7, -7)})
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx) {
                    const QPoint p = at + corner + QPoint(dx, dy);
                    found += bluish(QColor(shot.pixel(p))) ? 1 : 0;
                }
        return found;
    };
    QImage shot = grab();
    keep(shot, QStringLiteral("chart-lanes-first-point"));
    ASSERT_GT(ringAround(shot, lanePoints[0]), 0) << "the ring on the first lane point";
    ASSERT_EQ(ringAround(shot, lanePoints[1]), 0);
    tick.advance(20);
    // Waits until no repaint is pending. Otherwise the request checked after the lanes change
    // might be left over from before it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->glWidget()->updateRequested(); }, 10000));

    // The next lane point, as a camera view's lane guide sets it when its vehicle passes the first.
    devset::AreaDefinitionSettings lanes = project.lanesMatrix();
    // The index of the current lane point, counted from 0, so 1 means the second. It is set only
    // on the project, and the chart has to learn of it from there.
    lanes.word = 1;
    project.setLanesMatrix(lanes);
    EXPECT_TRUE(view->glWidget()->updateRequested()) << "the chart asks to be drawn again";
    shot = grab();
    keep(shot, QStringLiteral("chart-lanes-next-point"));
    EXPECT_GT(ringAround(shot, lanePoints[1]), 0) << "the ring moved on";
    EXPECT_EQ(ringAround(shot, lanePoints[0]), 0);
}

// Builds a square chart of 2 x half units a side about the origin. The picture is shared and not
// copied, which is what lets the test ask whether two records use one texture.
std::shared_ptr<RasterChartData> quadrantChart(const gui::DeviceChart& chart, const std::shared_ptr<QPixmap>& picture,
                                              double half)
{
    auto record = std::make_shared<RasterChartData>();
    record->pixmap = picture;
    const QPointF o = chart.latLongToDisplay(kOrigin);
    const QPointF corners[4] = {{-half, half}, {half, half}, {half, -half}, {-half, -half}};   // TL, TR, BR, BL
    for (int i = 0; i < 4; ++i)
        record->corners[std::size_t(i)] = gui::fromAppLatLong(chart.displayToLatLong(o + corners[i]));
    return record;
}

TEST_F(ChartOwnRenderers, RasterChartsLieOnTheirCornersInColourOrGreyAndTheirTexturesFollowTheList)
{
    open(UTMProjection);
    auto* raster = renderer<DeviceChartRasterRenderer>();
    ASSERT_NE(raster, nullptr);
    // The view without any raster chart, against which later frames are compared pixel for pixel
    // wherever nothing should be drawn.
    const QImage empty = grab();
    QImage quadrants(64, 64, QImage::Format_ARGB32);
    const QColor red(255, 0, 0), green(0, 255, 0), blue(0, 0, 255), yellow(255, 255, 0);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            quadrants.setPixelColor(x, y, y < 32 ? (x < 32 ? red : green) : (x < 32 ? blue : yellow));
    const auto picture = std::make_shared<QPixmap>(QPixmap::fromImage(quadrants));
    const auto record = quadrantChart(*chart, picture, 50.0);
    chart->settings.charts.push_back(record);
    // The list is edited directly, so this signal is what tells the renderer that it changed.
    emit chart->updateChartSettings();

    const double scale = view->glWidget()->getViewScale();
    // 25 units is the middle of a quadrant of a chart reaching 50 each way, well away from the
    // seams between colours.
    const int d = qRound(25.0 / scale);
    const QPoint c = centre();
    QImage shot = grab();
    keep(shot, QStringLiteral("chart-raster"));
    EXPECT_TRUE(near(QColor(shot.pixel(c + QPoint(-d, -d))), red, 12)) << "the picture's top left to the north-west";
    EXPECT_TRUE(near(QColor(shot.pixel(c + QPoint(d, -d))), green, 12));
    EXPECT_TRUE(near(QColor(shot.pixel(c + QPoint(-d, d))), blue, 12));
    EXPECT_TRUE(near(QColor(shot.pixel(c + QPoint(d, d))), yellow, 12));
    const int outside = qRound(60.0 / scale);
    EXPECT_EQ(shot.pixel(c + QPoint(-outside, -outside)), empty.pixel(c + QPoint(-outside, -outside)));
    EXPECT_EQ(raster->textureCount(), 1u);

    // A second record on the same picture shares its texture.
    const auto twin = quadrantChart(*chart, picture, 10.0);
    chart->settings.charts.push_back(twin);
    emit chart->updateChartSettings();
    grab();
    EXPECT_EQ(raster->textureCount(), 1u);

    // Greyscale with the picture's luminance; transparency 0 and the raster switch show nothing.
    record->greyScale = true;
    chart->settings.charts.pop_back();
    emit chart->updateChartSettings();
    shot = grab();
    const QColor grey(shot.pixel(c + QPoint(-d, -d)));
    // The usual weights give pure red a luminance of 0.299 x 255 = 76.
    EXPECT_NEAR(grey.red(), 76, 4);
    EXPECT_NEAR(grey.green(), 76, 4);
    EXPECT_NEAR(grey.blue(), 76, 4);
    record->greyScale = false;
    // Despite the name this acts as an opacity: 0 hides the chart. No signal follows, so the
    // renderer has to read it afresh in each frame.
    record->transparency = 0.0f;
    EXPECT_EQ(grab().pixel(c + QPoint(-d, -d)), empty.pixel(c + QPoint(-d, -d)));
    record->transparency = 1.0f;
    chart->onSetChartRasterOn(false);
    EXPECT_EQ(grab().pixel(c + QPoint(-d, -d)), empty.pixel(c + QPoint(-d, -d)));
    chart->onSetChartRasterOn(true);

    // Picked in the list, a copy grows past the chart and fades, for 0.75 s of the clock.
    qint64 now = 1000;
    raster->setClock([&now] { return now; });
    emit chart->rasterChartSelected(record);
    // At 1.5 times the size the copy reaches 75 units out, so the sample at 60, outside the chart
    // itself, now lies in its red corner.
    now += 375;   // half way: 1.5 times the size at a third opaque
    tick.advance(20);   // the pending repaint taken, so the frame's own request shows
    shot = grab();
    keep(shot, QStringLiteral("chart-raster-selected"));
    EXPECT_TRUE(raster->selectionRunning());
    const QColor tint(shot.pixel(c + QPoint(-outside, -outside)));
    EXPECT_GT(tint.red() - tint.green(), 40) << "the grown copy's red corner outside the chart";
    EXPECT_TRUE(view->glWidget()->updateRequested()) << "frames keep coming while it runs";
    // 775 ms in all, past the 750 the effect lasts. The next frame ends it.
    now += 400;
    grab();
    EXPECT_FALSE(raster->selectionRunning());
    tick.advance(20);
    grab();
    EXPECT_FALSE(view->glWidget()->updateRequested()) << "and stop after it";
    EXPECT_EQ(grab().pixel(c + QPoint(-outside, -outside)), empty.pixel(c + QPoint(-outside, -outside)));

    // Gone from the list: its texture goes in the next frame.
    chart->settings.charts.clear();
    emit chart->updateChartSettings();
    // Textures are dropped while drawing, so the count falls only once a frame has run after the
    // change.
    grab();
    EXPECT_EQ(raster->textureCount(), 0u);
}

} // namespace
} // namespace views
