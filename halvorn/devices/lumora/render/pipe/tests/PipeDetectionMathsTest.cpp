// The pipe display's arithmetic and geometry as tables: grid snapping, world
// rectangles of the default gate and of a flat one, the closest gate point,
// clearance colours, the history buffer, the layout rules and the meshes.

#include "devices/lumora/render/pipe/GridSnap.h"
#include "devices/lumora/render/pipe/PipeDetectionMaths.h"
#include "devices/lumora/render/pipe/PipeDetectionObjects.h"

#include <gtest/gtest.h>

#include <cmath>

namespace opengl {
namespace {

using namespace PipeDetectionObjects;

// One row of the table. The direction comes before the step here, but snapToGrid takes the step
// first; a swapped call would still compile, since double and bool convert silently into each
// other.
struct SnapCase {
    double value;
    bool roundUp;
    double step;
    double expected;
};

class SnapToGrid : public ::testing::TestWithParam<SnapCase> {};

TEST_P(SnapToGrid, GivesTheNeighbouringMultiple)
{
    const SnapCase c = GetParam();
    EXPECT_DOUBLE_EQ(snapToGrid(c.value, c.step, c.roundUp), c.expected) << c.value << (c.roundUp ? " up" : " down");
}

INSTANTIATE_TEST_SUITE_P(Cases, SnapToGrid,
                         ::testing::Values(SnapCase{1.23, false, 0.5, 1.0}, SnapCase{1.23, true, 0.5, 1.5},
                                           SnapCase{-1.23, false, 0.5, -1.5}, SnapCase{-1.23, true, 0.5, -1.0},
                                           SnapCase{1.5, false, 0.5, 1.5}, SnapCase{1.5, true, 0.5, 1.5},
                                           SnapCase{0.0, true, 0.5, 0.0}, SnapCase{2.5, true, 1.0, 3.0},
                                           // Below a centimetre the step is a centimetre, never zero.
                                           SnapCase{0.123, true, 0.004, 0.12}, SnapCase{0.123, false, 0.0, 0.12}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(PipeWorld, TheDefaultGate)
{
    GateBox box;
    ASSERT_TRUE(gateBoundingBox(PipeDisplaySettings().gate, box));
    // A grid step of 0.5 m and 30 s of history. The gate's extremes, x from -1.5 to 1.5 and y from
    // 1.0 to 2.5, are already multiples of the step, so snapping leaves them alone.
    const WorldRects w = buildWorldRects(box, 0.5, 30.0);
    const WorldRect& plan = w.rects[ePlanView];
    EXPECT_DOUBLE_EQ(plan.left, -1.5);
    EXPECT_DOUBLE_EQ(plan.top, 2.5);
    EXPECT_DOUBLE_EQ(plan.right, 1.5);
    EXPECT_DOUBLE_EQ(plan.bottom, 1.0);
    EXPECT_DOUBLE_EQ(plan.width, 3.0);
    EXPECT_DOUBLE_EQ(plan.height, 1.5);
    // The history plots share one axis with the plan view and use the other for time: this one
    // keeps the plan's y range and runs time along x, the horizontal one keeps the x range and
    // runs time along y.
    const WorldRect& v = w.rects[eVerticalHistory];
    EXPECT_EQ(v.right, 30.0);
    EXPECT_EQ(v.top, 2.5);
    const WorldRect& h = w.rects[eHorizontalHistory];
    EXPECT_EQ(h.top, 30.0);
    EXPECT_EQ(h.left, -1.5);
}

TEST(PipeWorld, AGateOfZeroHeightGetsOneStep)
{
    GateBox box;
    // Three points on the line y = 2 are enough to be accepted; the box then reports its true
    // height of zero, and the padding happens only in buildWorldRects.
    ASSERT_TRUE(gateBoundingBox({{-1, 2, 0}, {0, 2, 0}, {1, 2, 0}}, box));
    EXPECT_EQ(box.height, 0.0);
    const WorldRect plan = buildWorldRects(box, 0.5, 30.0).rects[ePlanView];
    // A quarter of its width, about the line.
    EXPECT_DOUBLE_EQ(plan.width, 2.0);
    // A quarter of the 2 m width is 0.5 m, centred on y = 2, which puts the top at 2.25.
    EXPECT_DOUBLE_EQ(plan.height, 0.5);
    EXPECT_DOUBLE_EQ(plan.top, 2.25);
    // A single point gets one step each way.
    ASSERT_TRUE(gateBoundingBox({{1, 1, 0}, {1, 1, 0}, {1, 1, 0}}, box));
    const WorldRect dot = buildWorldRects(box, 0.5, 30.0).rects[ePlanView];
    EXPECT_DOUBLE_EQ(dot.width, 0.5);
    EXPECT_DOUBLE_EQ(dot.height, 0.5);
    box = GateBox{-1, 2, 1, 2, 2, 0};
    // The padded rectangle must also work further on: the plan viewport keeps some pixels, and
    // element (1, 1), the projection's vertical scale, stays finite.
    const PixelRects pixels = layoutViewports(800, 600, plan, 0.4f, 20);
    EXPECT_GT(pixels.rects[ePlanView].width, 0);
    const QMatrix4x4 projection = viewportProjection(plan, 1.04, true);
    EXPECT_TRUE(std::isfinite(projection(1, 1)));
}

TEST(PipeWorld, AGateOfTwoPointsLeavesTheBox)
{
    // The 7 is a marker: a refused gate must return false and leave the caller's box as it was.
    GateBox box;
    box.width = 7;
    EXPECT_FALSE(gateBoundingBox({{0, 0, 0}, {1, 1, 0}}, box));
    EXPECT_EQ(box.width, 7);
}

TEST(PipeWorld, ProjectionEnlargesByTheZoom)
{
    const WorldRect plan{-1.5, 2.5, 1.5, 1.0, 3.0, 1.5};
    // Without the zoom the corner x = 1.5 would land on 1.0 in clip space; with it, on 1 / 1.04,
    // about 0.96. The tolerance is wide because QMatrix4x4 stores floats.
    const QMatrix4x4 p = viewportProjection(plan, 1.04, true);
    // The world edges sit 2 % inside the viewport on each side.
    EXPECT_NEAR(p.map(QVector3D(1.5f, 2.5f, 0)).x(), 1.0 / 1.04, 1e-5);
    EXPECT_NEAR(p.map(QVector3D(-1.5f, 1.0f, 0)).y(), -1.0 / 1.04, 1e-5);
    // The last argument switches the zoom off: 1.04 is still passed, yet the legend's unit square
    // reaches the viewport's edge.
    const QMatrix4x4 legend = viewportProjection(WorldRect{0, 1, 1, 0, 1, 1}, 1.04, false);
    EXPECT_NEAR(legend.map(QVector3D(1, 1, 0)).x(), 1.0, 1e-6);
}

struct ClosestCase {
    // Becomes part of the test's name, so it has to be unique and made of letters, digits or
    // underscores.
    const char* name;
    app::Vec3 p;
    std::vector<app::Vec3> gate;
    app::Vec3 closest;
    double distance;
};

class ClosestEdgePoint : public ::testing::TestWithParam<ClosestCase> {};

TEST_P(ClosestEdgePoint, IsFoundOnTheClosedPolygon)
{
    const ClosestCase& c = GetParam();
    app::Vec3 closest;
    // No real distance is negative, so a value left unwritten would show up.
    double distance = -1;
    ASSERT_TRUE(findClosestEdgePoint(c.p, c.gate, closest, distance));
    EXPECT_NEAR(closest.x, c.closest.x, 1e-12);
    EXPECT_NEAR(closest.y, c.closest.y, 1e-12);
    EXPECT_NEAR(distance, c.distance, 1e-12);
}

// The distances can be checked by hand. From (3, 3) the nearest point of the unit square is its
// corner (1, 1), 2 away on both axes, hence the root of 8. From (-0.5, 5) to (0, 4) it is the root
// of 0.25 + 1. The last case lies directly above an edge, so its distance of 2 comes from z alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClosestEdgePoint,
    ::testing::Values(
        ClosestCase{"OnTheTopEdge", {0, 2, 0}, PipeDisplaySettings().gate, {0, 2.5, 0}, 0.5},
        // Equally far from the top (first edge) and bottom (third edge): the earlier wins.
        ClosestCase{"TieTakesTheEarlierEdge", {0, 1.75, 0}, PipeDisplaySettings().gate, {0, 2.5, 0}, 0.75},
        ClosestCase{"ClampedToTheCorner", {3, 3, 0}, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {1, 1, 0},
                    std::sqrt(8.0)},
        // Points 0 and 1 closer than 1e-3: that edge offers its first point.
        ClosestCase{"DegenerateEdgeUsesItsFirstPoint", {-0.5, 5, 0}, {{0, 4, 0}, {0.0005, 4, 0}, {5, -5, 0}},
                    {0, 4, 0}, std::sqrt(1.25)},
        ClosestCase{"HeightCounts", {0, 0, 2}, {{-1, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 0, 0}, 2.0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ClosestEdgePointNone, WithoutGateNothingChanges)
{
    // Marker values again: an empty polygon returns false and both outputs keep what the caller
    // had in them.
    app::Vec3 closest{9, 9, 9};
    double distance = 3;
    EXPECT_FALSE(findClosestEdgePoint({0, 0, 0}, {}, closest, distance));
    EXPECT_EQ(closest.x, 9);
    EXPECT_EQ(distance, 3);
}

struct ColourCase {
    double clearance;
    QColor colour;
};

class ClearanceColours : public ::testing::TestWithParam<ColourCase> {};

TEST_P(ClearanceColours, FollowTheOuterDiameter)
{
    EXPECT_EQ(clearanceColour(GetParam().clearance, 0.36), GetParam().colour) << GetParam().clearance;
}

// With a diameter of 0.36 the yellow band runs from half of it, 0.18, to the whole, both ends
// included. Just below is red and just above is green; a negative clearance is red too.
INSTANTIATE_TEST_SUITE_P(Cases, ClearanceColours,
                         ::testing::Values(ColourCase{0.36, Qt::yellow}, ColourCase{0.18, Qt::yellow},
                                           ColourCase{0.1799, Qt::red}, ColourCase{0.3601, Qt::green},
                                           ColourCase{-1, Qt::red}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(PipeHistory, The1025thEntryOverwritesTheOldest)
{
    HistoryBuffer history;
    // Pushes times 0 to 1024, one more than fits, so time 0 is lost and 1 becomes the oldest. The
    // write position has wrapped to slot 1, which in a full buffer is also where the oldest entry
    // sits.
    for (int i = 0; i < HistoryBuffer::kCapacity + 1; ++i) {
        HistoryEntry e;
        e.time = i;
        history.push(e);
    }
    EXPECT_EQ(history.count(), HistoryBuffer::kCapacity);
    EXPECT_EQ(history.older(0).time, 1024.0);
    EXPECT_EQ(history.older(HistoryBuffer::kCapacity - 1).time, 1.0);
    EXPECT_EQ(history.writePosition(), 1);
    EXPECT_EQ(history.startIndex(), 1);
    history.clear();
    EXPECT_TRUE(history.empty());
    EXPECT_EQ(history.writePosition(), 0);
}

struct StepCase {
    double step, fx, fy;
    double expected;
    bool changed;
};

class GridStepRule : public ::testing::TestWithParam<StepCase> {};

TEST_P(GridStepRule, Adapts)
{
    const StepCase c = GetParam();
    // Starts as the opposite of the expected flag, so the function has to write it in both
    // outcomes.
    bool changed = !c.changed;
    EXPECT_DOUBLE_EQ(adaptGridStep(c.step, c.fx, c.fy, changed), c.expected);
    EXPECT_EQ(changed, c.changed);
}

// A large fraction on either axis doubles the step, a small one halves it, and when both apply
// they cancel out. Halving 0.01 or 0.015 would go below a centimetre, so the step is kept as it
// is, and the flag must be false or a caller repeating the layout until nothing changes would not
// finish.
INSTANTIATE_TEST_SUITE_P(Cases, GridStepRule,
                         ::testing::Values(StepCase{0.5, 0.95, 0.5, 1.0, true}, StepCase{0.5, 0.5, 0.95, 1.0, true},
                                           StepCase{0.5, 0.3, 0.5, 0.25, true}, StepCase{0.5, 0.6, 0.6, 0.5, false},
                                           StepCase{0.5, 0.3, 0.95, 0.5, false},   // both rules: unchanged
                                           // The finest step: halving stops and the layout settles.
                                           StepCase{0.01, 0.1, 0.1, 0.01, false},
                                           StepCase{0.015, 0.1, 0.1, 0.015, false}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(TimeDivisions, HalvingFromOneLeavesOne)
{
    bool changed = false;
    // Integer halving of 1 would give 0 divisions, so 1 is the floor.
    EXPECT_EQ(adaptTimeDivisions(1, 0.9, changed), 1u);
    EXPECT_FALSE(changed);   // nothing to halve: the layout settles
    EXPECT_EQ(adaptTimeDivisions(8, 0.9, changed), 4u);
    EXPECT_TRUE(changed);
    EXPECT_EQ(adaptTimeDivisions(8, 0.3, changed), 16u);
    // The flag must come back false after the preceding changes, so it is cleared as well as set.
    EXPECT_EQ(adaptTimeDivisions(8, 0.5, changed), 8u);
    EXPECT_FALSE(changed);
}

TEST(PipeLayout, ViewportsOfAnEightHundredBySixHundredWidget)
{
    const WorldRect plan{-1.5, 2.5, 1.5, 1.0, 3.0, 1.5};
    // Pixel y counts upwards from the bottom, so the plan's top is 600 - 20 = 580. The upper band
    // is 0.4 of 600, or 240, less a 20 pixel margin above and below. The vertical history starts
    // at 20 + 400 + two margins = 460 and ends one margin short of 800.
    const PixelRects p = layoutViewports(800, 600, plan, 0.4f, 20);
    const PixelRect& pv = p.rects[ePlanView];
    EXPECT_EQ(pv.left, 20);
    EXPECT_EQ(pv.top, 580);
    EXPECT_EQ(pv.height, 200);   // 240 - 40
    EXPECT_EQ(pv.width, 400);    // true aspect 2:1
    EXPECT_EQ(p.rects[eHorizontalHistory].top, 600 - 60 - 200);
    EXPECT_EQ(p.rects[eVerticalHistory].left, 460);
    EXPECT_EQ(p.rects[eVerticalHistory].right, 780);
    EXPECT_EQ(p.rects[eLegend].top, p.rects[eHorizontalHistory].top);
    EXPECT_EQ(p.rects[eLegend].left, 460);
}

TEST(PipeMeshes, AFourSegmentCircleIsADiamond)
{
    // The first argument is the diameter, so rim points lie 0.5 from the axis. Four of them plus a
    // centre vertex at z = -0.5 make five; the last line (3, 0) and last triangle (3, 0, 4) close
    // the ring by returning to vertex 0.
    const MeshArrays a = circleArrays(1.0f, 4);
    ASSERT_EQ(a.vertexCount(), 5u);
    EXPECT_NEAR(a.position(0).x(), 0.5f, 1e-6);
    EXPECT_NEAR(a.position(1).y(), 0.5f, 1e-6);
    EXPECT_NEAR(a.position(2).x(), -0.5f, 1e-6);
    EXPECT_EQ(a.position(4), QVector3D(0, 0, -0.5f));
    ASSERT_EQ(a.lines.size(), 8u);
    EXPECT_EQ(a.lines[6], 3u);
    EXPECT_EQ(a.lines[7], 0u);
    ASSERT_EQ(a.triangles.size(), 12u);
    EXPECT_EQ(std::vector<uint32_t>(a.triangles.end() - 3, a.triangles.end()), (std::vector<uint32_t>{3, 0, 4}));
}

TEST(PipeMeshes, GridOfTheDefaultPlanView)
{
    // Zero divisions leave the spacing to the step: y from 1.0 to 2.5 gives 4 lines and x from
    // -1.5 to 1.5 gives 7, ends included. Those 11 lines take 22 indices, and the horizontal ones
    // come first in the vertex array.
    const GridLines g = gridArrays(WorldRect{-1.5, 2.5, 1.5, 1.0, 3.0, 1.5}, 0.5, 0, 0);
    ASSERT_EQ(g.horizontal.size(), 4u);
    ASSERT_EQ(g.vertical.size(), 7u);
    EXPECT_EQ(g.horizontal.front(), 1.0f);
    EXPECT_EQ(g.vertical.front(), -1.5f);
    EXPECT_EQ(g.arrays.lines.size(), 22u);
    EXPECT_EQ(g.arrays.position(0), QVector3D(-1.5f, 1.0f, 0.5f));
    EXPECT_EQ(g.arrays.position(1), QVector3D(1.5f, 1.0f, 0.5f));
    // Divisions: eight time intervals give nine lines.
    EXPECT_EQ(gridArrays(WorldRect{0, 2.5, 30, 1, 30, 1.5}, 0.5, 0, 8).vertical.size(), 9u);
    // An absurd gate gets a bounded number of lines.
    EXPECT_EQ(gridArrays(WorldRect{0, 1e7, 1, 0, 1, 1e7}, 0.01, 0, 0).horizontal.size(), kMaxGridLines);
}

TEST(PipeMeshes, GateOutlines)
{
    // Fewer than three points give an empty mesh.
    EXPECT_EQ(gateArrays({{0, 0, 0}, {1, 0, 0}}).vertexCount(), 0u);
    // The outline closes back to vertex 0, and the input height of 5 is flattened to z = 0.
    const MeshArrays a = gateArrays({{0, 0, 5}, {1, 0, 5}, {0, 1, 5}});
    EXPECT_EQ(a.vertexCount(), 3u);
    EXPECT_EQ(a.lines, (std::vector<uint32_t>{0, 1, 1, 2, 2, 0}));
    EXPECT_EQ(a.position(0).z(), 0.0f);
}

TEST(PipeMeshes, WarningBarSpansTheUnitSquare)
{
    // Three bands with four vertices of their own, so colours do not blend across a border. At
    // four colour floats a vertex, a band takes 16, which is why yellow starts at index 16. Two
    // triangles a band share the edge 1-2, giving 18 indices in total.
    const MeshArrays a = warningBarArrays();
    ASSERT_EQ(a.vertexCount(), 12u);
    ASSERT_EQ(a.extras.size(), 48u);
    EXPECT_EQ(a.position(11), QVector3D(1, 1, 0));
    EXPECT_EQ(a.extras[0], 1.0f);   // red
    EXPECT_EQ(a.extras[3], 0.3f);
    EXPECT_EQ(a.extras[16 + 1], 1.0f);   // yellow's green
    EXPECT_EQ(std::vector<uint32_t>(a.triangles.begin(), a.triangles.begin() + 6),
              (std::vector<uint32_t>{0, 1, 2, 2, 1, 3}));
    EXPECT_EQ(a.triangles.size(), 18u);
}

} // namespace
} // namespace opengl
