// The S-57 layer of the chart: colours by object class and depth, the
// minimum display scale, and a cell written by GDAL drawn in a real chart view under Xvfb in both
// display projections (land in its colour, the depth area's hole left open,
// soundings not drawn), culled outside the view, and discarded when another
// chart is set. Screenshots are kept as artefacts.
#include "devices/chart/views/DeviceChartWidget.h"
#include "devices/chart/views/ChartRendererMakers.h"
#include "devices/chart/views/renderers/ChartOwnRenderers.h"
#include "devices/chart/views/renderers/DeviceChartS57Renderer.h"
#include "devices/chart/views/renderers/S57FeatureColours.h"

#include "framework/base/DeviceCatalogue.h"
#include "devices/chart/model/DeviceChart.h"
#include "devices/chart/model/DisplayProjection.h"

#include "GdalCell.h"
#include "GdalExchangeSet.h"

#include "application/project/ProjectSettings.h"
#include "charts/s57/S57Catalogue.h"
#include "opengl/widget/RefreshTick.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTest>

#include <cfloat>
#include <cmath>

namespace views {
namespace {

using chartstest::GdalExchangeSet;
using chartstest::LonLatBox;

// ---- colours -------------------------------------------------------------------

TEST(S57Colours, EachObjectClassHasItsColourAndClassesWithoutOneAreNotDrawn)
{
    // Each row is the object class code, the geometric primitive and the colour, where an empty
    // optional means the class is not drawn. The depth limit passed in the loop plays no part in
    // these rows; the depth areas, class 42, have a table of their own.
    struct Case {
        int code;
        int primitive;
        std::optional<QColor> colour;
    } cases[] = {
        {23, 3, QColor(195, 222, 255)}, {69, 3, QColor(195, 222, 255)}, {114, 3, QColor(195, 222, 255)},
        {24, 2, QColor(0, 0, 0)},       {30, 2, QColor(0, 0, 0)},       {70, 2, QColor(0, 0, 0)},
        {115, 2, QColor(0, 0, 0)},      {27, 3, QColor(255, 58, 58)},   {43, 2, QColor(0, 55, 123)},
        {46, 3, QColor(170, 204, 204)}, {57, 3, QColor(170, 204, 204)}, {51, 3, QColor(163, 204, 255)},
        {119, 3, QColor(163, 204, 255)}, {65, 3, QColor(128, 128, 128)}, {95, 3, QColor(128, 128, 128)},
        {129, 4, QColor(128, 128, 128)}, {71, 3, QColor(243, 241, 237)}, {154, 3, QColor(160, 160, 164)},
        {86, 3, std::nullopt},           {75, 1, std::nullopt},           {0, 3, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(s57FeatureColour({c.code, c.primitive, 0.0, 0.0}, 20.0f), c.colour);
    }
}

TEST(S57Colours, DepthAreasDarkenWithDepthAndStayWithinTheColourRange)
{
    // The shallow colour 163, 204, 255 is multiplied by 1 - depth / deepest and cut to whole
    // numbers: 10 of 20 gives 81.5, 102, 127.5 and so 81, 102, 127. The factor must stay between 0
    // and 1, since 40 of 20 would give -1 and -5 over FLT_MIN a huge number. A negative first
    // value or a zero second one bypasses the formula for a fixed colour.
    struct Case {
        S57ColourInput feature;
        float maxDepth;
        QColor colour;
    } cases[] = {
        {{42, 3, 0.0, 10.0}, 20.0f, QColor(81, 102, 127)},     // half the deepest value
        {{42, 3, 0.0, 20.0}, 20.0f, QColor(0, 0, 0)},          // the deepest
        {{42, 3, 0.0, 0.01}, 20.0f, QColor(162, 203, 254)},    // nearly the shallow colour
        {{42, 3, -2.0, 5.0}, 20.0f, QColor(0, 55, 123)},       // drying
        {{42, 2, -2.0, 5.0}, 20.0f, QColor(124, 192, 144)},    // drying, as a line
        {{42, 3, 0.0, 0.0}, 20.0f, QColor(0, 55, 123)},        // no DRVAL2
        // Every value of the set negative: the factor is held at 1, no overflow.
        {{42, 3, 0.0, -5.0}, FLT_MIN, QColor(163, 204, 255)},
        // Deeper than the deepest the set knows of: held at 0.
        {{42, 3, 0.0, 40.0}, 20.0f, QColor(0, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.feature.value1);
        EXPECT_EQ(s57FeatureColour(c.feature, c.maxDepth), c.colour);
    }
}

// The screen width comes from pixels and dpi: 1000 pixels at 100 dpi are 10 inches or 0.254 m, and
// 100 / 0.254 = 393.7. A width of no pixels must give 0 instead of a division by zero, and the
// limit itself still shows the feature.
TEST(S57Scale, AFeatureShowsUpToItsMinimumScaleAndAlwaysWithoutOne)
{
    // 100 m across 1000 pixels of a 100 dpi screen: 1 : 393.7.
    EXPECT_NEAR(DeviceChartS57Renderer::scaleDenominator(100.0, 1000, 100.0), 393.7007874, 1e-6);
    EXPECT_EQ(DeviceChartS57Renderer::scaleDenominator(100.0, 0, 100.0), 0.0);
    EXPECT_TRUE(DeviceChartS57Renderer::scaleAllows(50000, 49999.0)) << "below";
    EXPECT_TRUE(DeviceChartS57Renderer::scaleAllows(50000, 50000.0)) << "at";
    EXPECT_FALSE(DeviceChartS57Renderer::scaleAllows(50000, 50001.0)) << "above";
    EXPECT_TRUE(DeviceChartS57Renderer::scaleAllows(0, 1e9)) << "no SCAMIN";
}

// ---- in the chart view -------------------------------------------------------------

constexpr double kLat = 56.0;
// On the central meridian UTM grid north is true north, so boxes given in longitude and latitude
// lie square on the screen in both projections.
constexpr double kLon = -3.0;   // on zone 30's central meridian

// Compares channel by channel, so a pixel passes with each of red, green and blue up to 3 off;
// alpha is ignored.
bool near(const QColor& a, const QColor& b, int tolerance = 3)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// The load is checked with EXPECT because gtest's ASSERT cannot be used in a function that returns
// a value. The area is computed before the catalogue is handed to a chart.
std::shared_ptr<S57Catalogue> loadSet(const std::string& path)
{
    auto catalogue = std::make_shared<S57Catalogue>(path);
    EXPECT_TRUE(catalogue->isLoaded());
    catalogue->computeArea();
    return catalogue;
}

// Holds one chart device and, after open(), one view on it. A test opens the view, gives the chart
// an S-57 set by its signal, grabs a frame and then reads pixels or the renderer's counters.
class ChartS57 : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The makers have to be registered before open() adds the chart to a view, since open()
        // then expects to find an S-57 renderer there.
        registerChartOwnRenderers();
        chart = std::make_shared<gui::DeviceChart>(gui::DeviceCatalogue().findType(gui::TypeChart));
        chart->setDeviceID(1);
        chart->settings.charts.clear();
        chart->settings.displayOrigin = CLatLong(kLat, kLon, 0.0);
        // Grid lines would cross the pixels that are compared with class colours or with the empty
        // chart.
        chart->settings.gridLinesOn = false;
        project.coordinates.coordType = app::coordUtm;
    }
    void TearDown() override
    {
        // The view and its renderers go before the makers that were registered for them.
        view.reset();
        clearChartRendererMakers();
    }

    // The projection is set before the view exists, so the view starts with it. The first grab
    // draws a frame, after which the S-57 renderer must be present; the tests use renderer()
    // without checking it again.
    void open(int projection)
    {
        chart->settings.displayProjection = projection;
        view = std::make_unique<DeviceChartWidget>(nullptr, &tick);
        view->addDevice(chart);
        view->resize(480, 360);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get(), 10000));
        grab();
        ASSERT_TRUE(renderer());
    }

    QImage grab() { return view->glWidget()->grabFramebuffer(); }
    void keep(const QImage& image, const QString& name)
    {
        QDir().mkpath(QStringLiteral(HALVORN_TEST_ARTEFACTS));
        EXPECT_TRUE(image.save(QStringLiteral(HALVORN_TEST_ARTEFACTS "/") + name + QStringLiteral(".png")));
    }
    // Found by its type among the chart's renderers, null if there is none. The pointer belongs to
    // the view, so it has to be fetched anew after each open().
    DeviceChartS57Renderer* renderer() const
    {
        for (opengl::GLRendererBase* r : view->renderersOf(chart))
            if (auto* found = qobject_cast<DeviceChartS57Renderer*>(r))
                return found;
        return nullptr;
    }
    // The point's offset from the display origin, less the camera's position, divided by the world
    // units per pixel and counted from the middle of the widget. Screen y runs down, hence the
    // minus: 30 units north at a scale of 0.5 is 60 pixels above the middle, row 120 of 360.
    QPoint pixelOf(double lon, double lat) const
    {
        const app::CLatLong origin(kLat, kLon, 0.0);
        const QPointF d = chart->latLongToDisplay(app::CLatLong(lat, lon, 0.0)) - chart->latLongToDisplay(origin);
        const QVector3D c = view->glWidget()->getCamera().translation();
        const double scale = view->glWidget()->getViewScale();
        const QSize size = view->glWidget()->size();
        return QPoint(int(std::lround(size.width() / 2.0 + (d.x() - c.x()) / scale)),
                      int(std::lround(size.height() / 2.0 - (d.y() - c.y()) / scale)));
    }
    QColor at(const QImage& image, double lon, double lat) const { return image.pixelColor(pixelOf(lon, lat)); }

    app::ProjectSettings project;
    opengl::RefreshTick tick;
    std::shared_ptr<gui::DeviceChart> chart;
    // Declared after the tick whose address it is given, so that it is destroyed first.
    std::unique_ptr<DeviceChartWidget> view;
};

// Reads the written cell with a separate tool before the drawing tests rely on it: two depth
// areas, one land area, one coastline and one sounding. The first depth area must have two rings,
// or the open hole tested below would mean nothing.
TEST_F(ChartS57, TheCellWrittenByGdalIsWhatGdalReadsBack)
{
    chartstest::TempFolder folder;
    const GdalExchangeSet set = chartstest::writeGdalExchangeSet(folder, kLon, kLat);
    const auto layers = chartstest::readWithOgrinfo(set.cell);
    ASSERT_TRUE(layers.count("DEPARE") && layers.count("LNDARE") && layers.count("COALNE") && layers.count("SOUNDG"));
    EXPECT_EQ(layers.at("DEPARE").featureCount, 2u);
    EXPECT_EQ(layers.at("LNDARE").featureCount, 1u);
    EXPECT_EQ(layers.at("COALNE").featureCount, 1u);
    EXPECT_EQ(layers.at("SOUNDG").featureCount, 1u);
    ASSERT_EQ(layers.at("DEPARE").geometries.size(), 2u);
    EXPECT_EQ(chartstest::wktParts(layers.at("DEPARE").geometries[0]).size(), 2u) << "an outline and a hole";
}

TEST_F(ChartS57, AGdalCellIsDrawnInItsClassColoursInBothProjectionsWithTheHoleLeftOpen)
{
    chartstest::TempFolder folder;
    const GdalExchangeSet set = chartstest::writeGdalExchangeSet(folder, kLon, kLat);
    for (int projection : {UTMProjection, WebMercatorProjection}) {
        SCOPED_TRACE(projection);
        open(projection);
        // The chart before any set is loaded, as the reference for the pixels in the hole and for
        // the frame after the set is taken away.
        const QImage empty = grab();
        emit chart->setS57Chart(loadSet(set.catalogue));
        DeviceChartS57Renderer* s57 = renderer();
        // Read straight after the signal with no event loop in between, so the renderer must take
        // the set in during the emit. The fifth feature is the sounding, which is counted here but
        // not among the four drawn.
        EXPECT_EQ(s57->featureCount(), 5u);
        EXPECT_FLOAT_EQ(s57->maxDepth(), 20.0f);
        const QImage drawn = grab();
        keep(drawn, QStringLiteral("chart-s57-%1").arg(projection));
        EXPECT_NE(drawn, empty);
        EXPECT_EQ(s57->drawnInLastFrame(), 4u) << "two depth areas, the land and the coastline";
        EXPECT_EQ(s57->meshCount(), 4u);

        EXPECT_TRUE(near(at(drawn, set.land.midLon(), set.land.midLat()), QColor(243, 241, 237)))
            << at(drawn, set.land.midLon(), set.land.midLat()).name().toStdString();
        // Midway between the west edges of the depth area and of its hole, so the sample falls on
        // the filled strip beside the hole. Its colour is the one for 10 m when the deepest is 20
        // m.
        const double shallowLon = (set.shallow.west + set.hole.west) / 2.0;
        EXPECT_TRUE(near(at(drawn, shallowLon, set.hole.midLat()), QColor(81, 102, 127)))
            << at(drawn, shallowLon, set.hole.midLat()).name().toStdString();
        EXPECT_TRUE(near(at(drawn, set.deep.midLon(), set.deep.midLat()), QColor(0, 0, 0)));
        // The hole shows what is under the chart, and the sounding inside it is not drawn.
        EXPECT_EQ(at(drawn, set.soundingLon, set.soundingLat), at(empty, set.soundingLon, set.soundingLat));
        // 0.0001 degrees of longitude is about 6 m at this latitude, so this samples just inside
        // the hole's edge, where a fill that spilled over would show.
        EXPECT_EQ(at(drawn, set.hole.west + 0.0001, set.hole.midLat()),
                  at(empty, set.hole.west + 0.0001, set.hole.midLat()));
        // The coastline along the land's west edge.
        const QColor coast = at(drawn, set.land.west, set.land.midLat());
        // A thin line may be blended with its surroundings, so the test asks for a dark pixel and
        // not for exact black. Plain land sums to 721, well above the 480 allowed.
        EXPECT_LT(coast.red() + coast.green() + coast.blue(), 3 * 160) << coast.name().toStdString();

        // Later frames draw the kept meshes.
        grab();
        EXPECT_EQ(s57->meshCount(), 4u);
        // Without a chart nothing is drawn and nothing is kept.
        emit chart->setS57Chart(nullptr);
        // The meshes go with the signal itself, before another frame is drawn.
        EXPECT_EQ(s57->meshCount(), 0u);
        EXPECT_EQ(grab(), empty);
        EXPECT_EQ(s57->drawnInLastFrame(), 0u);
        // The next projection opens a view of its own; s57 is no longer valid after this.
        view.reset();
    }
}

TEST_F(ChartS57, FeaturesOutsideTheViewAreNeitherTriangulatedNorDrawnAndANewSetReplacesTheOld)
{
    chartstest::TempFolder nearFolder, farFolder;
    // The first set lies in view and fills the mesh store, so that the later zero shows a real
    // change. The second is 0.032 x 111320 x cos 56 = 1990 m to the east.
    const GdalExchangeSet nearSet = chartstest::writeGdalExchangeSet(nearFolder, kLon, kLat);
    // Two kilometres east, out of the 250 m the view shows.
    const GdalExchangeSet farSet = chartstest::writeGdalExchangeSet(farFolder, kLon + 0.032, kLat);
    open(UTMProjection);
    DeviceChartS57Renderer* s57 = renderer();
    emit chart->setS57Chart(loadSet(nearSet.catalogue));
    grab();
    EXPECT_EQ(s57->meshCount(), 4u);
    emit chart->setS57Chart(loadSet(farSet.catalogue));
    // Checked before the next frame, so that the zero after it can be put down to culling and not
    // to meshes left over or cleared late.
    EXPECT_EQ(s57->meshCount(), 0u) << "the first set's meshes are gone";
    const QImage image = grab();
    EXPECT_EQ(s57->drawnInLastFrame(), 0u);
    EXPECT_EQ(s57->meshCount(), 0u);
    // Shows why nothing was drawn: the view's east edge lies west of where the far set begins.
    EXPECT_LT(s57->visibleArea().east, farSet.shallow.west);
    EXPECT_GT(s57->scaleDenominator(), 0.0);
}

TEST_F(ChartS57, APanDragMovesTheCameraByTheDraggedDistance)
{
    open(UTMProjection);
    DeviceChartS57Renderer* s57 = renderer();
    opengl::GLWidget* gl = view->glWidget();
    const QVector3D before = gl->getCamera().translation();
    QVector3D a, b;
    // Both world points are taken before the pan, as they depend on the camera. The point under
    // 100, 100 has to end up under 160, 130, so the camera moves by a - b, against the drag, and
    // keeps its height.
    ASSERT_TRUE(gl->getWorldCoordinate(100, 100, a));
    ASSERT_TRUE(gl->getWorldCoordinate(160, 130, b));
    EXPECT_TRUE(s57->mousePanEvent(QPoint(160, 130), QPoint(100, 100)));
    const QVector3D moved = gl->getCamera().translation() - before;
    EXPECT_NEAR(moved.x(), a.x() - b.x(), 1e-3);
    EXPECT_NEAR(moved.y(), a.y() - b.y(), 1e-3);
    EXPECT_EQ(moved.z(), 0.0f);
}

} // namespace
} // namespace views
