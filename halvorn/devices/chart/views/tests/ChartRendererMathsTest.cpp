// The arithmetic of the chart's own renderers as tables: the camera's limits,
// reset height and zoom read-out, where the grid puts its lines, labels and
// scale bar for a line count, and which marker a click picks at any zoom.
#include "devices/chart/views/renderers/ChartCameraMaths.h"
#include "devices/chart/views/renderers/ChartGridLayout.h"
#include "devices/chart/views/renderers/MarkerPicking.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace views {
namespace {

// Every camera test takes its projection from here: a 45 degree vertical field of view, so p(1, 1)
// is 1 / tan 22.5 = 2.414 whatever the aspect, and p(0, 0) is that divided by the aspect.
QMatrix4x4 perspective(float aspect)
{
    QMatrix4x4 p;
    p.perspective(45.0f, aspect, 0.1f, 500000.0f);
    return p;
}

TEST(ChartCameraMaths, TheLargestAreaIsFortyKilometresOrThreeChartSides)
{
    // The longer side counts, whichever way it lies: 13333 x 3 = 39999 still gives the 40 km
    // floor, while 100 x 30000 gives 90000 from its height.
    struct Case {
        QSizeF chart;
        float extent;
    } cases[] = {{{250, 250}, 40000.0f}, {{13333, 100}, 40000.0f}, {{20000, 5000}, 60000.0f}, {{100, 30000}, 90000.0f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(chartMaxExtent(c.chart), c.extent) << c.chart.width() << " x " << c.chart.height();
}

TEST(ChartCameraMaths, TheResetHeightShowsTheExtentAsTheHalfHeightAndTheNearPlaneIsRecovered)
{
    // The aspect changes the visible width but not the half-height, so each extent must give the
    // same height for all three aspects: 200 m needs 200 x 2.414 = 482.8.
    for (float aspect : {1.0f, 4.0f / 3.0f, 2.5f}) {
        const QMatrix4x4 p = perspective(aspect);
        for (float extent : {125.0f, 200.0f, 5000.0f}) {
            const float z = chartResetHeight(extent, p);
            // The visible half-height at that height, from the field of view.
            EXPECT_NEAR(z * std::tan(22.5 * M_PI / 180.0), extent, extent * 1e-5) << aspect;
        }
        // The near distance is not passed in, so 0.1 has to come back out of the matrix's depth
        // terms. The tolerance is absolute and allows for float rounding.
        EXPECT_NEAR(chartNearPlane(p), 0.1f, 1e-4f);
    }
}

TEST(ChartCameraMaths, TheCameraIsKeptAboveTheNearPlaneAndInsideTheChartsSquare)
{
    const QMatrix4x4 p = perspective(2.0f);   // wider than high
    const float e = 40000.0f;
    // Half the visible width for each metre of camera height, 0.828 at aspect 2. From 1000 m the
    // view reaches 828 m sideways and 414 m up, so x stops at 20000 - 828 = 19172 and y at 20000 -
    // 414 = 19586. At the greatest height, 20000 x 1.207 = 24142, the half-width is the full 20000
    // and no room is left to move x, hence the centring.
    const float halfWidthPerHeight = 1.0f / p(0, 0);
    struct Case {
        const char* what;
        QVector3D camera;
        QVector3D expected;
    } cases[] = {
        {"inside stays", {100, -200, 1000}, {100, -200, 1000}},
        {"below the near plane is raised", {0, 0, 0}, {0, 0, 0.11f}},
        {"too high is lowered to show E across and centred", {500, 0, 1e6f}, {0, 0, e / 2 * p(0, 0)}},
        {"past the east edge comes back", {30000, 0, 1000}, {e / 2 - 1000 * halfWidthPerHeight, 0, 1000}},
        {"past the west edge comes back", {-30000, 0, 1000}, {-e / 2 + 1000 * halfWidthPerHeight, 0, 1000}},
        {"past the north edge comes back", {0, 25000, 1000}, {0, e / 2 - 1000 / p(1, 1), 1000}},
    };
    for (const Case& c : cases) {
        const QVector3D got = limitChartCamera(c.camera, p, e);
        EXPECT_NEAR(got.x(), c.expected.x(), 0.05f) << c.what;
        EXPECT_NEAR(got.y(), c.expected.y(), 0.05f) << c.what;
        // The height's tolerance grows with the height, as float precision does: 0.24 at 24142.
        // The 1e-3 floor keeps the 0.11 case from demanding about a millionth.
        EXPECT_NEAR(got.z(), c.expected.z(), std::max(1e-3f, c.expected.z() * 1e-5f)) << c.what;
    }
}

TEST(ChartCameraMaths, TheZoomReadOutIsTheResetHeightOverTheCameraHeightRounded)
{
    // The quotient is rounded, not cut: 300 / 280 gives 107.1 and 107, 100 / 99.5 gives 100.5 and
    // 101. A camera at or below zero height must read 0 instead of dividing.
    struct Case {
        float reset, camera;
        int percent;
    } cases[] = {{300, 300, 100}, {300, 150, 200}, {300, 600, 50}, {300, 280, 107}, {300, 1e6f, 0}, {300, 0, 0},
                 {300, -5, 0}, {100, 99.5f, 101}};
    for (const Case& c : cases)
        EXPECT_EQ(chartZoomPercent(c.reset, c.camera), c.percent) << c.reset << " / " << c.camera;
}

// The distinct x of the vertical lines and y of the horizontal ones.
void lineOffsets(const std::vector<float>& v, std::vector<float>& xs, std::vector<float>& ys)
{
    // Six floats make a line, two ends of x, y, z. Equal x at both ends marks a vertical line; the
    // comparison is exact, so both ends must carry the same value. Nothing is merged here, so a
    // line drawn twice would upset the size checks of the caller.
    for (std::size_t i = 0; i + 5 < v.size(); i += 6) {
        if (v[i] == v[i + 3])
            xs.push_back(v[i]);
        else
            ys.push_back(v[i + 1]);
    }
    std::sort(xs.begin(), xs.end());
    std::sort(ys.begin(), ys.end());
}

TEST(ChartGridLayout, LinesCutTheViewIntoEqualBandsWithoutTouchingItsEdges)
{
    // W and H are half the view, which runs from -W to W. Lines come as the centre one plus pairs,
    // (count - 1) / 2 of them in whole numbers, so 4 draws the same three lines as 3. Five gives
    // two pairs at a spacing of W / 3, and zero or fewer gives none.
    const float w = 300.0f, h = 150.0f;
    struct Case {
        int count;
        std::vector<float> x;   // in thirds, halves... of W
    } cases[] = {{5, {-2 * w / 3, -w / 3, 0, w / 3, 2 * w / 3}},
                 {4, {-w / 2, 0, w / 2}},
                 {3, {-w / 2, 0, w / 2}},
                 {1, {0}},
                 {0, {}},
                 {-3, {}},
                 {11, {-5 * w / 6, -4 * w / 6, -3 * w / 6, -2 * w / 6, -w / 6, 0, w / 6, 2 * w / 6, 3 * w / 6,
                       4 * w / 6, 5 * w / 6}}};
    for (const Case& c : cases) {
        std::vector<float> xs, ys;
        lineOffsets(chartGridLines(c.count, w, h), xs, ys);
        ASSERT_EQ(xs.size(), c.x.size()) << c.count;
        ASSERT_EQ(ys.size(), c.x.size()) << c.count;
        for (std::size_t i = 0; i < xs.size(); ++i) {
            EXPECT_NEAR(xs[i], c.x[i], 1e-3f) << c.count;
            // The horizontal lines sit at the same fractions of H as the vertical ones do of W, so
            // the x table is rescaled: 100 of 300 becomes 50 of 150.
            EXPECT_NEAR(ys[i], c.x[i] * h / w, 1e-3f) << c.count;
        }
    }
    const std::vector<float> five = chartGridLines(5, w, h);
    EXPECT_EQ(std::vector<float>(five.begin(), five.begin() + 12),
              (std::vector<float>{-w, 0, 0, w, 0, 0, 0, h, 0, 0, -h, 0}))
        << "the centre lines first";
}

TEST(ChartGridLayout, EveryLineGetsOneLabelAtItsBottomOrLeftEndAfterTheNorthMark)
{
    const float w = 300.0f, h = 150.0f;
    // One north mark plus a label for each line drawn both ways: count 5 gives 1 + 5 + 5 = 11,
    // count 4 draws three each way and gives 7, and without lines the mark remains.
    struct Case {
        int count;
        std::size_t labels;
    } cases[] = {{5, 11}, {4, 7}, {3, 7}, {1, 3}, {0, 1}, {-1, 1}, {11, 23}};
    for (const Case& c : cases) {
        const std::vector<GridLabelSlot> labelSlots = chartGridLabelSlots(c.count, w, h);
        ASSERT_EQ(labelSlots.size(), c.labels) << c.count;
        EXPECT_EQ(labelSlots.front().kind, GridLabelSlot::North);
        EXPECT_EQ(labelSlots.front().anchor, QVector3D(-w, h, 0)) << c.count;
        for (std::size_t i = 1; i < labelSlots.size(); ++i) {
            const GridLabelSlot& s = labelSlots[i];
            if (s.kind == GridLabelSlot::Bottom)
                EXPECT_EQ(s.anchor, QVector3D(s.offset, -h, 0)) << c.count << " #" << i;
            else
                EXPECT_EQ(s.anchor, QVector3D(-w, s.offset, 0)) << c.count << " #" << i;
        }
    }
    const std::vector<GridLabelSlot> five = chartGridLabelSlots(5, w, h);
    std::vector<float> bottoms, lefts;
    for (const GridLabelSlot& s : five) {
        if (s.kind == GridLabelSlot::Bottom)
            bottoms.push_back(s.offset);
        else if (s.kind == GridLabelSlot::Left)
            lefts.push_back(s.offset);
    }
    // The order is checked here too, without sorting: the centre, then each pair outwards with the
    // positive side first, so the bottoms run 0, 100, -100, 200, -200.
    const std::vector<float> bands = {0, 1.0f / 3, -1.0f / 3, 2.0f / 3, -2.0f / 3};
    ASSERT_EQ(bottoms.size(), bands.size());
    ASSERT_EQ(lefts.size(), bands.size());
    for (std::size_t i = 0; i < bands.size(); ++i) {
        EXPECT_NEAR(bottoms[i], bands[i] * w, 1e-3f) << i;
        EXPECT_NEAR(lefts[i], bands[i] * h, 1e-3f) << i;
    }
}

TEST(ChartGridLayout, TheScaleBarIsHalfAGridSpacingInTheLowerLeft)
{
    const QSizeF view(600, 300);   // W = 300, H = 150
    // The bar is W / (count + 1) long and H / (count + 1) high: 300 / 6 = 50 and 150 / 6 = 25 for
    // count 5. Its centre lies one length in from the left edge and one height up from the bottom,
    // at -300 + 50 and -150 + 25.
    struct Case {
        int count;
        float length, height;
        QVector3D centre;
    } cases[] = {{5, 50, 25, {-250, -125, 0}}, {4, 60, 30, {-240, -120, 0}}, {3, 75, 37.5f, {-225, -112.5f, 0}}};
    for (const Case& c : cases) {
        const ScaleBar bar = chartScaleBar(c.count, view);
        EXPECT_FLOAT_EQ(bar.length, c.length) << c.count;
        EXPECT_FLOAT_EQ(bar.height, c.height) << c.count;
        EXPECT_EQ(bar.centre, c.centre) << c.count;
    }
    const std::vector<float> unit = chartScaleBarVertices();
    ASSERT_EQ(unit.size(), 24u * 3u);
    EXPECT_EQ(std::vector<float>(unit.begin(), unit.begin() + 6), (std::vector<float>{-0.5f, 0, 0, 0.5f, 0, 0}));
    EXPECT_FLOAT_EQ(unit[6 * 3 + 4], 0.25f) << "the end ticks are a quarter high";
    EXPECT_FLOAT_EQ(unit[6 * 11 + 4], 0.125f) << "the inner ticks an eighth";
}

TEST(MarkerPicking, TheNearestMarkerWithinReachIsPickedAtAnyZoom)
{
    // Reach: 1.58 x the half-width in pixels, whatever the zoom.
    for (float scale : {0.01f, 1.0f, 40.0f}) {
        // Positions are in world units and scale with the zoom, half-widths stay in pixels. A
        // half-width of 5 reaches 7.9 pixels and 20 reaches 31.6, so every scale must give the
        // same picks.
        const std::vector<MarkerReach> markers = {
            {QPointF(0, 0), 5.0f}, {QPointF(6 * scale, 0), 5.0f}, {QPointF(0, 100 * scale), 20.0f}};
        // At 3 pixels the first two markers are equally far and the first wins; 3.5 tips it to the
        // second. At 14 the second is 8 pixels off, just out of reach, and at 0, 65 the large
        // marker is 35 off.
        struct Case {
            QPointF clickPixels;
            int picked;
        } cases[] = {{{1, 0}, 0},   {{3, 0}, 0},  {{3.5, 0}, 1}, {{7.5, 0}, 1},  {{14, 0}, -1},
                     {{0, -7.8}, 0}, {{0, -8.2}, -1}, {{0, 70}, 2}, {{0, 65}, -1}};
        for (const Case& c : cases)
            EXPECT_EQ(pickMarker(markers, c.clickPixels * scale, scale), c.picked)
                << "scale " << scale << " click " << c.clickPixels.x() << ", " << c.clickPixels.y();
    }
    // Equally near: the earlier one.
    const std::vector<MarkerReach> twins = {{QPointF(-2, 0), 5.0f}, {QPointF(2, 0), 5.0f}};
    EXPECT_EQ(pickMarker(twins, QPointF(0, 0), 1.0f), 0);
    // With no markers the answer is the same -1 as for a click that reaches none.
    EXPECT_EQ(pickMarker({}, QPointF(0, 0), 1.0f), -1);
}

} // namespace
} // namespace views
