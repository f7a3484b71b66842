// The chart renderers' view operations, without drawing: view size and
// projection with and without a view, label positions, position validity,
// the scene centre's fallbacks and the geographic view centre.

#include "opengl/chart/ChartRendererBase.h"
#include "opengl/widget/GLWidget.h"
#include "opengl/render/GLContext.h"
#include "opengl/widget/RefreshTick.h"

#include <QVector2D>

#include <gtest/gtest.h>

#include <optional>

namespace opengl {
namespace {

// The drawing and picking overrides do nothing, so what the tests see comes from the methods of
// ChartRendererBase.
class TestChartRenderer : public ChartRendererBase {
public:
    void initialiseGL(GLContext&) override {}
    void paintGL(GLContext&) override {}
    void cleanup(GLContext&) override {}
    QRectF boundingBox() override { return {}; }
    bool hitTest(QVector3D, QVector3D, double, double&) override { return false; }
};

// A flat chart: one display metre per 1/1000 degree, around its origin.
class FlatChart : public ChartDisplay {
public:
    explicit FlatChart(app::CLatLong origin) : m_origin(origin) {}
    app::CLatLong displayOrigin() const override { return m_origin; }
    QPointF toDisplay(const app::CLatLong& p) const override
    {
        // Longitude goes to x and latitude to y, at the same scale everywhere: 0.25 degrees east
        // of the origin is x = 250.
        return QPointF((p.longitude() - m_origin.longitude()) * 1000.0, (p.latitude() - m_origin.latitude()) * 1000.0);
    }
    app::CLatLong toLatLong(const QPointF& d) const override
    {
        // The exact inverse of toDisplay apart from the third value, which is set to 0, so a
        // position survives the way there and back.
        return app::CLatLong(m_origin.latitude() + d.y() / 1000.0, m_origin.longitude() + d.x() / 1000.0, 0.0);
    }

private:
    app::CLatLong m_origin;
};

// Reports the same centre at each call, valid or not, so a test can hand the renderer a bad
// position on purpose.
class FixedCentre : public SceneCentreSource {
public:
    explicit FixedCentre(app::CLatLong centre) : m_centre(centre) {}
    void getSceneCentre(app::CLatLong& centre) override { centre = m_centre; }

private:
    app::CLatLong m_centre;
};

// Compares with a tolerance, as the conversions to display units and back leave rounding errors in
// the last digits.
void expectPosition(const app::CLatLong& actual, double lat, double lon)
{
    EXPECT_NEAR(actual.latitude(), lat, 1e-9);
    EXPECT_NEAR(actual.longitude(), lon, 1e-9);
}

TEST(ChartRendererView, WithoutAViewTheProjectionShowsTheFallbackBox)
{
    TestChartRenderer renderer;
    // The fallback is 200 units each way, hence the box from -100 to 100 checked below.
    EXPECT_EQ(renderer.getViewSize(), QSizeF(200, 200));
    QMatrix4x4 projection;
    renderer.setOrthoProjection(projection);
    // The box -100..100 x -100..100 fills clip space exactly.
    EXPECT_EQ(projection.map(QVector3D(100, 100, -1)).toVector2D(), QVector2D(1, 1));
    EXPECT_EQ(projection.map(QVector3D(-100, -100, -1)).toVector2D(), QVector2D(-1, -1));
    // Halfway to the right edge and a quarter of the way down: 50 / 100 and -25 / 100.
    EXPECT_EQ(projection.map(QVector3D(50, -25, -1)).toVector2D(), QVector2D(0.5f, -0.25f));
    // Near 0.1 and far 100000 map to the depth range's ends.
    EXPECT_NEAR(projection.map(QVector3D(0, 0, -0.1f)).z(), -1.0f, 1e-5);
    // The projection looks down -z, so the plane at distance 100000 is at z = -100000.
    EXPECT_NEAR(projection.map(QVector3D(0, 0, -100000.0f)).z(), 1.0f, 1e-5);
}

TEST(ChartRendererView, TheProjectionIsAppliedOnTopOfTheMatrix)
{
    TestChartRenderer renderer;
    QMatrix4x4 matrix;
    matrix.scale(2.0f);
    renderer.setOrthoProjection(matrix);
    // The corner (100, 100) projects to (1, 1) and the scale already in the matrix doubles it. Had
    // the matrix been replaced, the result would be (1, 1).
    EXPECT_EQ(matrix.map(QVector3D(100, 100, -1)).toVector2D(), QVector2D(2, 2));
}

TEST(ChartRendererView, ViewSizeAndRepaintFollowTheView)
{
    // Declared before the view that is given its address, so it is destroyed after it.
    RefreshTick tick;
    GLWidget view(nullptr, &tick);
    // The camera's height sets what the view shows; 30 gives extents other than the 200 x 200
    // fallback, which the EXPECT_NE below relies on.
    view.getCamera().setTranslation(QVector3D(0, 0, 30));
    TestChartRenderer renderer;
    renderer.updateView();   // no view yet: nothing to ask
    renderer.setView(&view);
    EXPECT_EQ(renderer.getViewSize(), view.getVisibleExtents());
    EXPECT_NE(renderer.getViewSize(), QSizeF(200, 200));
    // Attaching the view asks for no repaint by itself, so the request seen afterwards comes from
    // updateView.
    EXPECT_FALSE(view.updateRequested());
    renderer.updateView();
    EXPECT_TRUE(view.updateRequested());
}

// A world point, a viewport size and the pixel expected for it, counted from the bottom-left
// corner.
struct ViewportCase {
    QVector3D point;
    QSize viewport;
    QPointF expected;
};

class ProjectToViewport : public ::testing::TestWithParam<ViewportCase> {};

TEST_P(ProjectToViewport, MapsTheFallbackBoxOntoTheViewport)
{
    const ViewportCase& c = GetParam();
    // The static overload takes the view size and viewport as arguments, so these cases need
    // neither a renderer nor a context.
    const QPointF out = ChartRendererBase::projectToViewport(c.point, QSizeF(200, 200), c.viewport);
    EXPECT_NEAR(out.x(), c.expected.x(), 1e-3);
    EXPECT_NEAR(out.y(), c.expected.y(), 1e-3);
}

// The odd 101 x 33 viewport shows that results are not rounded to whole pixels. In 400 x 200, (50,
// -50) gives 0.5 * 200 + 200 = 300 and -0.5 * 100 + 100 = 50. An empty viewport puts the point on
// (0, 0).
INSTANTIATE_TEST_SUITE_P(
    Cases, ProjectToViewport,
    ::testing::Values(ViewportCase{{0, 0, 0}, {640, 480}, {320, 240}},      // origin: the centre
                      ViewportCase{{0, 0, 0}, {101, 33}, {50.5, 16.5}},
                      ViewportCase{{100, 100, 0}, {640, 480}, {640, 480}},  // top-right corner
                      ViewportCase{{-100, -100, 0}, {640, 480}, {0, 0}},    // bottom-left: the origin
                      ViewportCase{{50, -50, 0}, {400, 200}, {300, 50}},
                      ViewportCase{{0, 0, 0}, {0, 0}, {0, 0}}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(ChartRendererView, ProjectToViewportReadsTheCurrentViewport)
{
    // No context: nothing to read, the point lands on the empty viewport.
    TestChartRenderer renderer;
    GLContext none;
    // A start value other than the expected one, so the check fails if projectToViewport leaves
    // the point unwritten.
    QPointF out(7, 7);
    renderer.projectToViewport(none, QVector3D(0, 0, 0), out);
    EXPECT_EQ(out, QPointF(0, 0));
}

// A latitude and longitude in degrees and whether the pair counts as a position.
struct ValidityCase {
    double lat;
    double lon;
    bool valid;
};

class PositionValidity : public ::testing::TestWithParam<ValidityCase> {};

TEST_P(PositionValidity, Judges)
{
    const ValidityCase& c = GetParam();
    EXPECT_EQ(ChartRendererBase::isValidPosition(app::CLatLong(c.lat, c.lon, 0)), c.valid) << c.lat << ", " << c.lon;
}

// The corners at 90 and 180 degrees are inside, a ten-millionth of a degree beyond is outside.
// Near zero the tolerance is 0.000001: (0, 0.0000005) counts as unset, while (0.00001, 0) has one
// value above it and is valid.
INSTANTIATE_TEST_SUITE_P(Cases, PositionValidity,
                         ::testing::Values(ValidityCase{90, 180, true}, ValidityCase{-90, -180, true},
                                           ValidityCase{90.0000001, 0, false}, ValidityCase{0, 0.0000005, false},
                                           ValidityCase{0, 0, false}, ValidityCase{0.00001, 0, true},
                                           ValidityCase{0, -0.00001, true}, ValidityCase{45, 180.0000001, false},
                                           ValidityCase{-90.5, 10, false}, ValidityCase{91, 181, false}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(ChartRendererView, AnUnsetPositionIsNotValid)
{
    // getSceneCentre builds on this: a source that yields a default-constructed position gets the
    // chart's origin in its place.
    EXPECT_FALSE(ChartRendererBase::isValidPosition(app::CLatLong()));
}

struct CentreCase {
    const char* name;
    // No source and a source at (0, 0) differ: the first gives (0, 0) even with a chart, the
    // second gives the chart's origin.
    std::optional<app::CLatLong> source;   // none: no scene-centre source
    bool withChart;
    double lat;
    double lon;
};

class SceneCentre : public ::testing::TestWithParam<CentreCase> {};

TEST_P(SceneCentre, FallsBackToTheChartOrigin)
{
    const CentreCase& c = GetParam();
    TestChartRenderer renderer;
    if (c.source)
        renderer.setSceneCentreSource(std::make_shared<FixedCentre>(*c.source));
    if (c.withChart)
        renderer.setChartDisplay(std::make_shared<FlatChart>(app::CLatLong(57.1, -2.1, 0)));
    // Set to a position that none of the cases expects, so each of them has to overwrite it.
    app::CLatLong out(12, 34, 0);
    renderer.getSceneCentre(out);
    expectPosition(out, c.lat, c.lon);
}

// The first row has no source, the next two are replaced by the origin (57.1, -2.1), and a valid
// centre is kept. The last two show that an invalid centre passes through unchanged when there is
// no chart. The names become part of the test names, where GoogleTest allows no spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, SceneCentre,
    ::testing::Values(CentreCase{"NoSource", std::nullopt, true, 0, 0},
                      CentreCase{"ZeroGivesOrigin", app::CLatLong(0, 0, 0), true, 57.1, -2.1},
                      CentreCase{"Latitude95GivesOrigin", app::CLatLong(95, 3, 0), true, 57.1, -2.1},
                      CentreCase{"ValidKept", app::CLatLong(-33.5, 151.25, 0), true, -33.5, 151.25},
                      CentreCase{"InvalidKeptWithoutChart", app::CLatLong(95, 3, 0), false, 95, 3},
                      CentreCase{"ZeroKeptWithoutChart", app::CLatLong(0, 0, 0), false, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ChartRendererView, ViewCentreAddsTheCameraOffsetToTheSceneCentre)
{
    RefreshTick tick;
    GLWidget view(nullptr, &tick);
    TestChartRenderer renderer;
    app::CLatLong out(1, 1, 0);
    // The method returns before it writes anything, so the position must still be (1, 1)
    // afterwards.
    EXPECT_FALSE(renderer.getViewCentrePosition(out));   // nothing converts without a chart
    expectPosition(out, 1, 1);

    // The origin differs from the scene centre by half a degree each way, so a mix-up of the two
    // would show in the result.
    renderer.setChartDisplay(std::make_shared<FlatChart>(app::CLatLong(57.0, -2.0, 0)));
    renderer.setSceneCentreSource(std::make_shared<FixedCentre>(app::CLatLong(57.5, -1.5, 0)));
    ASSERT_TRUE(renderer.getViewCentrePosition(out));
    expectPosition(out, 57.5, -1.5);   // no view: no camera offset

    renderer.setView(&view);
    // The scene centre is at display (500, 500) from the origin. The camera moves this to (750,
    // 400), which converts back to 57.0 + 0.4 = 57.4 and -2.0 + 0.75 = -1.25. The height of 40
    // plays no part.
    view.getCamera().setTranslation(QVector3D(250, -100, 40));   // 250 m east, 100 m south
    ASSERT_TRUE(renderer.getViewCentrePosition(out));
    expectPosition(out, 57.4, -1.25);
}

} // namespace
} // namespace opengl
