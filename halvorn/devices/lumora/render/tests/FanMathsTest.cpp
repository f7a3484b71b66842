/*
 * Checks the arithmetic behind the fan, its grid and the pointer without a GL context, by
 * comparing functions with values worked out by hand. Bearing tables are in radians and run from
 * positive, left of straight ahead, to negative; sector limits and edge positions are in degrees
 * with the same sign. FanState and GridImageState are passed in and carry results from one call to
 * the next, so the order of the steps within a test counts. The later tests read their settings
 * from a FakeFanSource whose fields they change between calls, and the same point on the screen
 * may then give a different answer.
 */
#include "devices/lumora/render/CursorReadout.h"
#include "devices/lumora/render/FanState.h"
#include "devices/lumora/render/GainLaw.h"
#include "opengl/sonar/GridImageState.h"
#include "devices/lumora/render/pipe/GridSnap.h"
#include "devices/lumora/render/LumoraFrame.h"
#include "devices/lumora/render/LumoraRenderer.h"
#include "devices/lumora/render/tests/FakeFanSource.h"
#include "devices/lumora/render/SectorGeometry.h"

#include "application/units/Units.h"

#include "ECDLogDataTypes/TgtImg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace opengl {
namespace {

// Gives the strictly decreasing order that the mesh builder needs. The count must be at least two,
// as the step divides by count - 1.
std::vector<double> evenBearings(int count, double halfDegrees)
{
    std::vector<double> b(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        b[std::size_t(i)] = (halfDegrees - 2 * halfDegrees * i / (count - 1)) * M_PI / 180.0;
    return b;
}

TEST(BuildFan, VertexPairsAndTextureCoordinates)
{
    struct Case {
        int beams;
        int resolution;
        std::size_t pairs;
    };
    // The number of pairs is (beams - 1) x steps + 1: 255 x 8 + 1 = 2041 for the first case.
    // Resolutions 0 and 1 both give one step per beam, hence 256 pairs for each.
    for (const Case& c : {Case{256, 8, 2041}, Case{256, 0, 256}, Case{256, 1, 256}, Case{2, 256, 257},
                          Case{512, 8, 4089}, Case{3, 2, 5}}) {
        SCOPED_TRACE(testing::Message() << c.beams << " beams, resolution " << c.resolution);
        FanState state;
        const int n = segmentsPerBeam(c.resolution);
        ASSERT_TRUE(buildFan(state, evenBearings(c.beams, 60), n, 0.0, 20.0, false));
        // Ten floats make a pair: five for the outer vertex and five for the inner. Within a
        // vertex the fourth is the texture coordinate across the beams and the fifth the one along
        // the range.
        ASSERT_EQ(state.vertices.size(), 10 * c.pairs);
        // The coordinate across starts at 0 and ends short of 1, at the beginning of the last
        // beam's column: 2040 / 2048 for 256 beams of 8 steps.
        EXPECT_FLOAT_EQ(state.vertices[3], 0.0f);
        EXPECT_FLOAT_EQ(state.vertices[10 * (c.pairs - 1) + 3],
                        float(c.pairs - 1) / float(std::size_t(c.beams) * std::size_t(n)));
        // Outer vertex of the first step on the first bearing, at full range;
        // the inner one at the apex.
        EXPECT_NEAR(state.vertices[0], 20.0 * std::cos(M_PI / 3 + M_PI / 2), 1e-4);
        // Along the range the outer vertex reads 1, the far end of the image, and the inner one 0,
        // the line nearest the sonar.
        EXPECT_FLOAT_EQ(state.vertices[4], 1.0f);
        EXPECT_FLOAT_EQ(state.vertices[5], 0.0f);
        EXPECT_FLOAT_EQ(state.vertices[9], 0.0f);
    }
}

TEST(BuildFan, UnchangedTablesKeepTheMeshAndShortTablesChangeNothing)
{
    FanState state;
    ASSERT_TRUE(buildFan(state, evenBearings(64, 45), 8, 0.0, 30.0, false));
    // The generation counts rebuilds of the mesh. An unchanged call still returns true but leaves
    // the number alone, while a new range alone is enough to raise it.
    const unsigned generation = state.meshGeneration;
    ASSERT_TRUE(buildFan(state, evenBearings(64, 45), 8, 0.0, 30.0, false));
    EXPECT_EQ(state.meshGeneration, generation);
    ASSERT_TRUE(buildFan(state, evenBearings(64, 45), 8, 0.0, 31.0, false));
    EXPECT_EQ(state.meshGeneration, generation + 1);

    // A fan needs two bearings. With fewer the call returns false and must leave the state as it
    // was, so the range of 31 and the generation of the last good mesh remain.
    EXPECT_FALSE(buildFan(state, {0.5}, 8, 0.0, 10.0, false));
    EXPECT_FALSE(buildFan(state, {}, 8, 0.0, 10.0, false));
    EXPECT_EQ(state.maxRange, 31.0);
    EXPECT_EQ(state.meshGeneration, generation + 1);
}

TEST(BuildFan, ATableThatStopsDecreasingEndsTheMeshThere)
{
    FanState state;
    // The table turns upwards from 0.2 to 0.3. Four bearings of two steps make 3 x 2 + 1 = 7
    // pairs, and the buffer keeps that full size although the mesh stops after the first beam; the
    // call still succeeds.
    ASSERT_TRUE(buildFan(state, {0.5, 0.2, 0.3, -0.5}, 2, 0.0, 10.0, false));
    ASSERT_EQ(state.vertices.size(), 10u * 7);
    // Two pairs from the first beam, then the rest at the origin.
    EXPECT_NE(state.vertices[10 * 1 + 0], 0.0f);
    for (std::size_t k = 2; k < 7; ++k)
        for (int f = 0; f < 10; ++f)
            EXPECT_EQ(state.vertices[10 * k + std::size_t(f)], 0.0f) << k;
}

TEST(AcceptBearings, ZoomViewChecksEveryBearingButTheLast)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    FanState state;
    struct Case {
        std::vector<double> bearings;
        bool zoom;
        bool accepted;
    };
    // In the zoom view a bearing other than the last is refused when it is NaN or when it is not
    // zero but nearer to zero than 0.0001 rad; exact zero and 0.0001 itself pass. The last one is
    // not looked at, so a lone NaN is accepted. The first two cases share a table, which shows
    // that accepting it does not store it: the second would otherwise count as already held.
    for (const Case& c : {Case{{0.00005, -0.3}, false, true}, Case{{0.00005, -0.3}, true, false},
                          Case{{0.0, -0.3}, true, true}, Case{{0.0001, -0.3}, true, true},
                          Case{{0.3, 0.00005}, true, true}, Case{{nan, -0.3}, true, false},
                          Case{{nan}, true, true}, Case{{-0.00009999, -0.3}, true, false}}) {
        EXPECT_EQ(acceptBearings(state, c.bearings, c.zoom), c.accepted)
            << c.bearings[0] << " zoom " << c.zoom;
    }
    // A table equal to the one already held is accepted even though the zoom check refuses the
    // same values when they are new.
    state.bearings = {0.00005, -0.3};
    EXPECT_TRUE(acceptBearings(state, {0.00005, -0.3}, true));
}

TEST(DrawnStrip, BeamEdgesStayAndStepsStayWithinADegree)
{
    FanState state;
    ASSERT_TRUE(buildFan(state, evenBearings(512, 65), 8, 0.0, 50.0, false));
    const std::vector<GLuint> indices = drawnVertexIndices(state, 8);
    ASSERT_GE(indices.size(), 4u);
    // The strip must begin with the first outer vertex and end with the last inner one, or the fan
    // would lose part of an edge. Pair k has the vertices 2k and 2k + 1, and the last pair is 511
    // x 8 = 4088.
    EXPECT_EQ(indices.front(), 0u);
    EXPECT_EQ(indices.back(), GLuint(2 * 4088 + 1));
    const double perPair = 130.0 / 4088;
    for (std::size_t i = 2; i < indices.size(); i += 2) {
        // Every second index is the outer vertex of a pair, so half the difference is the number
        // of pairs skipped. At 130 / 4088 = 0.032 degrees a pair, 31 would fit in a degree, but
        // keeping to beam edges allows no more than 24.
        const GLuint stride = (indices[i] - indices[i - 2]) / 2;
        EXPECT_LE(stride * perPair, 1.0 + 1e-9);
        if (indices[i] != 2 * 4088) {
            EXPECT_EQ(indices[i] / 2 % 8, 0u) << "a drawn pair between beam edges";
        }
    }
    // The empty fan's 256 steps of 0.47 degrees are drawn every other step.
    FanState coarse;
    // Two steps make 0.94 degrees and three would make 1.41, so 256 steps shrink to 128, which
    // need 129 pairs of two indices.
    ASSERT_TRUE(buildFan(coarse, {M_PI / 3, -M_PI / 3}, 256, 0.0, 20.0, false));
    EXPECT_EQ(drawnVertexIndices(coarse, 256).size(), 2u * 129);
    // Steps wider than a degree are all drawn.
    FanState wide;
    // 120 / 64 = 1.875 degrees a step is over the limit before anything is skipped, so all 65
    // pairs stay.
    ASSERT_TRUE(buildFan(wide, {M_PI / 3, -M_PI / 3}, 64, 0.0, 20.0, false));
    EXPECT_EQ(drawnVertexIndices(wide, 64).size(), 2u * 65);
}

TEST(SectorBoundingRect, SectorsAndRotations)
{
    struct Case {
        double start, end, range, rotation;
        QRectF expected;
    };
    const double s60 = 20 * std::sin(M_PI / 3);
    // The wider of the two limits sets both sides: 30 to -60 gives the same rectangle as 60 to
    // -60. A rotation of 90 turns the fan from +y towards +x, so the range then runs along x and
    // the width along y.
    for (const Case& c : {Case{60, -60, 20, 0, QRectF(-s60, 0, 2 * s60, 20)},
                          Case{30, -60, 20, 0, QRectF(-s60, 0, 2 * s60, 20)},
                          Case{20, -20, 10, 0, QRectF(-10 * std::sin(M_PI / 9), 0, 20 * std::sin(M_PI / 9), 10)},
                          Case{60, -60, 20, 90, QRectF(0, -s60, 20, 2 * s60)},
                          Case{90, -90, 20, 0, QRectF(-20, 0, 40, 20)},
                          Case{60, -60, 20, 180, QRectF(-s60, -20, 2 * s60, 20)}}) {
        SCOPED_TRACE(testing::Message() << c.start << ".." << c.end << " rotation " << c.rotation);
        const QRectF r = sectorBoundingRect(c.start, c.end, c.range, QPointF(), c.rotation);
        // y points ahead here, so top(), the smallest y of the rectangle, is the side nearest the
        // sonar for a fan that is not turned.
        EXPECT_NEAR(r.left(), c.expected.left(), 1e-4);
        EXPECT_NEAR(r.top(), c.expected.top(), 1e-4);
        EXPECT_NEAR(r.width(), c.expected.width(), 1e-4);
        EXPECT_NEAR(r.height(), c.expected.height(), 1e-4);
    }
    // The origin shifts the rectangle and does not change its shape: the left side moves from
    // -17.32 to -12.32 and the near side to -3.
    const QRectF moved = sectorBoundingRect(60, -60, 20, QPointF(5, -3), 0);
    EXPECT_NEAR(moved.left(), 5 - s60, 1e-4);
    EXPECT_NEAR(moved.top(), -3, 1e-4);
}

TEST(SectorBoundingRect, RangeAndBearingOfAPoint)
{
    // Bearings are positive to the left of straight ahead.
    const RangeBearing left = rangeBearingAt(QPointF(-1, 1), QPointF(), 0);
    EXPECT_NEAR(left.range, std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(left.bearing, 45.0, 1e-12);
    // Straight behind the sonar is the seam of the bearing scale, and it comes out as -180 and not
    // as +180.
    EXPECT_NEAR(rangeBearingAt(QPointF(0, -1), QPointF(), 0).bearing, -180.0, 1e-9);
    // With the sonar turned by 90 degrees, straight ahead lies along +x, so this point has bearing
    // zero.
    EXPECT_NEAR(rangeBearingAt(QPointF(1, 0), QPointF(), 90).bearing, 0.0, 1e-12);
    // A point at the range on the edge bearing is inside.
    const QPointF edge(20 * std::cos(150 * M_PI / 180), 20 * std::sin(150 * M_PI / 180));
    // The limits go in with the smaller first, the reverse of sectorBoundingRect(). The point lies
    // at range 20 and bearing 60, both on the limit and still inside; scaled by 1.001 it is 20.02
    // m out and misses.
    EXPECT_TRUE(insideSector(edge, QPointF(), 0, -60, 60, 20));
    EXPECT_FALSE(insideSector(edge * 1.001, QPointF(), 0, -60, 60, 20));
}

TEST(RangeLabelSpacing, MetricAndImperialSteps)
{
    struct Case {
        double x;
        int system;
        double spacing;
    };
    // The wanted spacing is replaced by a nearby round step: 1.2 goes down to 1.0 and 1.3 up to
    // 1.5. A quarter of 20 m, of 50 m and of 65.6 ft gives the inputs 5, 12.5 and 16.4042, whose
    // steps of 5, 15 and 20 return as rings in the next test. Zero still yields a usable step, so
    // nothing divides by zero later.
    for (const Case& c : {Case{5, units::metric, 5}, Case{12.5, units::metric, 15}, Case{0.3, units::metric, 0.25},
                          Case{1.2, units::metric, 1.0}, Case{1.3, units::metric, 1.5}, Case{0.0, units::metric, 0.0075},
                          Case{16.4042, units::imperial, 20}, Case{3.4, units::imperial, 2},
                          Case{3.6, units::imperial, 5}, Case{250, units::metric, 250}}) {
        EXPECT_NEAR(chooseRangeLabelSpacing(c.x, c.system), c.spacing, 1e-9) << c.x << " system " << c.system;
    }
}

TEST(GridImageState, RingsAndLabelsOfTwentyAndFiftyMetres)
{
    struct Case {
        double range;
        int system;
        std::vector<QString> rings;
    };
    for (const Case& c : {Case{20, units::metric, {"5.00m", "10.00m", "15.00m"}},
                          Case{50, units::metric, {"15.00m", "30.00m", "45.00m"}},
                          Case{20, units::imperial, {"20.00ft", "40.00ft", "60.00ft"}}}) {
        SCOPED_TRACE(c.range);
        GridImageState state(360);
        GridLabelContext context;
        context.unitSystem = c.system;
        context.displayName = QStringLiteral("Sonar - 7");
        context.deviceId = 7;
        state.build(60, -60, c.range, false, -60, 60, context);
        // A ring that would fall on the full range is left out: at 5 m spacing a 20 m fan has
        // rings at 5, 10 and 15, and its outer arc belongs to the outline.
        ASSERT_EQ(state.rings.size(), c.rings.size());
        // 360 segments need 361 points, and the outline has two points more than a ring.
        EXPECT_EQ(state.rings[0].size(), 361u);
        EXPECT_EQ(state.outline.size(), 363u);
        // Per ring two labels (end side, start side), then the full range twice,
        // the two bearings and the name.
        ASSERT_EQ(state.labels.size(), 2 * c.rings.size() + 2 + 2 + 1);
        for (std::size_t k = 0; k < c.rings.size(); ++k) {
            EXPECT_EQ(state.labels[2 * k].text, c.rings[k]);
            EXPECT_EQ(state.labels[2 * k].alignment, 0x81);
            EXPECT_EQ(state.labels[2 * k + 1].alignment, 0x82);
        }
        const auto& bearings = state.labels;
        // Skips the two labels of every ring and the two of the full range to reach the first
        // bearing label.
        const std::size_t b = 2 * c.rings.size() + 2;
        EXPECT_EQ(bearings[b].text, QStringLiteral(" 60\u00b0 "));
        EXPECT_EQ(bearings[b + 1].text, QStringLiteral(" -60\u00b0 "));
        EXPECT_EQ(bearings.back().text, QStringLiteral("ID 7"));
        // Two points to a line, so three bearing lines.
        EXPECT_EQ(state.bearingLines.size(), 6u);
    }
}

TEST(GridImageState, SlaveHeadsAndNarrowFans)
{
    GridImageState state(90);
    GridLabelContext context;
    context.slaveHead = true;
    context.groupPosition = 2;
    context.displayName = QStringLiteral("Head-A2");
    state.build(20, -20, 20, true, -60, 60, context);
    // End-side range labels only, no bearing labels, no name.
    ASSERT_EQ(state.labels.size(), 4u);
    for (const GridLabel& label : state.labels)
        EXPECT_EQ(label.alignment, 0x81);
    // Only the straight-ahead line lies strictly inside +-20 degrees.
    EXPECT_EQ(state.bearingLines.size(), 2u);
    // The number at the end of the name is compared with the device's id. If they differ the
    // name's number is shown, if they agree the label reads "ID" and the number, and a name
    // without a number gives no label.
    EXPECT_EQ(gridNameLabel(QStringLiteral("Head-A2"), 3), QStringLiteral("2"));
    EXPECT_EQ(gridNameLabel(QStringLiteral("Head-A2"), 2), QStringLiteral("ID 2"));
    EXPECT_EQ(gridNameLabel(QStringLiteral("Sonar - 12"), 12), QStringLiteral("ID 12"));
    EXPECT_EQ(gridNameLabel(QStringLiteral("Sonar"), 12), QString());
}

TEST(SnapToGrid, CentimetreMultiplesAndTheSmallestStep)
{
    struct Case {
        double value, step;
        bool up;
        double expected;
    };
    // Down means towards minus infinity, not towards zero, so -1.23 goes to -1.5. A value already
    // on the grid stays in both directions; 0.87 is three steps of 0.29, and a rounding error in
    // the division must not push it to 1.16. Steps below a centimetre, zero or NaN fall back to
    // whole centimetres, cut off whatever the direction: 0.037 gives 0.03 even when rounding up.
    for (const Case& c : {Case{1.23, 0.5, false, 1.0}, Case{1.23, 0.5, true, 1.5}, Case{-1.23, 0.5, false, -1.5},
                          Case{-1.23, 0.5, true, -1.0}, Case{1.5, 0.5, false, 1.5}, Case{1.5, 0.5, true, 1.5},
                          Case{0.87, 0.29, true, 0.87}, Case{0.033, 0.004, true, 0.03},
                          Case{0.037, 0.0, false, 0.03}, Case{0.037, std::nan(""), true, 0.03}, Case{0.041, 0.001, true, 0.04}}) {
        EXPECT_NEAR(snapToGrid(c.value, c.step, c.up), c.expected, 1e-12)
            << c.value << " step " << c.step << (c.up ? " up" : " down");
    }
    double step = 0.04;
    EXPECT_TRUE(halveGridStep(step));
    EXPECT_EQ(step, 0.02);
    EXPECT_TRUE(halveGridStep(step));
    EXPECT_EQ(step, 0.01);
    // At the smallest step the call returns false and leaves the value alone, which gives a loop
    // that keeps halving a sure end.
    EXPECT_FALSE(halveGridStep(step));
    EXPECT_EQ(step, 0.01);
}

// A frame of four lines of two pixels. The mode picks the gain law, and each line carries a pair
// {g, d}, where d is the gain its pixels were recorded with. A negative gain value wraps in the
// unsigned header field, so the law has to read it back as signed.
CTgtImg frameWithGainPairs(int mode, std::int16_t gainValue)
{
    CTgtImg frame;
    frame.setImageSize(4, 2);
    frame.m_pixels = {10, 20, 30, 40, 100, 200, 7, 8};
    frame.m_header.setBearingCount(2);
    frame.m_header.m_bearings = {0.5, -0.5};
    frame.m_header.m_param4 = static_cast<std::uint8_t>(mode);
    frame.m_header.m_param7 = static_cast<std::uint16_t>(gainValue);
    frame.m_header.m_param9 = 64;        // gain slope S
    frame.m_header.m_param5[5] = 4;      // range scale Q
    // Line 0: g = 0 (kept); line 1: d = 2; line 2: g = target (kept); line 3: d = 0.
    frame.m_rangeExtras = {{0, 1}, {5, 2}, {0, 0}, {9, 0}};
    return frame;
}

TEST(GainLaw, TargetGainsOfBothLaws)
{
    CTgtImg frame = frameWithGainPairs(0, 3);
    // ((3 << 8) + (64 x 4 x i >> 2)) >> 8
    EXPECT_EQ(lineTargetGain(frame, 0), 3u);
    EXPECT_EQ(lineTargetGain(frame, 4), 4u);
    EXPECT_EQ(lineTargetGain(frame, 100), 28u);
    frame = frameWithGainPairs(2, 20);
    // Mode 2 reads the value as decibels: 10^(20 / 20) = 10, and 96 gives 63095.7, rounded up. The
    // value 97 would come to about 70795 and gives 0 instead, as do a negative value and an
    // unknown mode; 0 means there is no target.
    EXPECT_EQ(lineTargetGain(frame, 0), 10u);
    EXPECT_EQ(lineTargetGain(frameWithGainPairs(2, 96), 0), 63096u);
    EXPECT_EQ(lineTargetGain(frameWithGainPairs(2, 97), 0), 0u);
    EXPECT_EQ(lineTargetGain(frameWithGainPairs(2, -1), 0), 0u);
    EXPECT_EQ(lineTargetGain(frameWithGainPairs(1, 20), 0), 0u);
}

TEST(GainLaw, LinesRescaledToTheTargetGain)
{
    // Decibel law, gain value 20: target 10 on every line.
    CTgtImg frame = frameWithGainPairs(2, 20);
    frame.m_rangeExtras[2] = {10, 3};
    std::vector<std::uint8_t> copy;
    rescaleToGainLaw(frame, copy);
    // Line 0 has g = 0, line 2 is at its target already, line 3 has d = 0.
    const std::vector<std::uint8_t> expected{10, 20, 150, 200, 100, 200, 7, 8};
    EXPECT_EQ(copy, expected);
    // Line 1 clamps: 40 x 10 / 2 = 200; a brighter pixel would reach 255.
    frame.m_pixels[3] = 60;
    rescaleToGainLaw(frame, copy);
    // 60 x 5 = 300 must be held at 255; stored in a byte without the limit it would wrap round to
    // 44 and turn a bright echo dark.
    EXPECT_EQ(copy[3], 255);
    // A zero on either side means there is no ratio to form, and 1 leaves the pixels as they are.
    // Otherwise it is the second gain over the first, 5 / 4 = 1.25.
    EXPECT_FLOAT_EQ(gainRatio(0, 5), 1.0f);
    EXPECT_FLOAT_EQ(gainRatio(4, 0), 1.0f);
    EXPECT_FLOAT_EQ(gainRatio(4, 5), 1.25f);
}

TEST(GainLaw, MeanAndPeakLevels)
{
    FrameLevels levels;
    const std::vector<std::uint8_t> dark{10, 20, 30};
    sumSamples(dark.data(), dark.size(), levels);
    EXPECT_FLOAT_EQ(levels.mean, 20.0f);
    // The peak is not the largest sample: a frame whose brightest pixel is 30 reports 60. The
    // bright frame below shows it held at 255.
    EXPECT_FLOAT_EQ(levels.peak, 60.0f);
    // The sum here is about 76.5 million, beyond the 16.7 million up to which a float holds every
    // whole number, so a running float total could drift past the tolerance.
    std::vector<std::uint8_t> large(300000, 255);
    large[5] = 0;
    sumSamples(large.data(), large.size(), levels);
    EXPECT_NEAR(levels.mean, 255.0 * 299999 / 300000, 1e-3);
    EXPECT_FLOAT_EQ(levels.peak, 255.0f);
    // A null pointer or a length of zero leaves the levels of the last good frame standing: the
    // peak is still 255 and not the 60 of the dark samples.
    sumSamples(nullptr, 10, levels);
    sumSamples(dark.data(), 0, levels);
    EXPECT_FLOAT_EQ(levels.peak, 255.0f);
}

TEST(LumoraFrame, BearingTablesFromOutsideAreChecked)
{
    // A frame that passes: 10 lines of 4 beams, 40 pixels, with a finite bearing for each beam.
    // Every case starts from a new copy and spoils one thing, so a refusal can be put down to that
    // change.
    const auto valid = [] {
        CTgtImg frame;
        frame.setImageSize(10, 4);
        frame.m_header.setBearingCount(4);
        frame.m_header.m_bearings = {0.3, 0.1, -0.1, -0.3};
        frame.m_lastRange = 10;
        return frame;
    };
    EXPECT_TRUE(lumora_frame::hasBearingTable(valid()));
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*spoil)(CTgtImg&);
    };
    for (const Case& c : std::vector<Case>{
             {"no beams", [](CTgtImg& f) { f.m_beamCount = 0; }},
             {"no lines", [](CTgtImg& f) { f.m_rangeCount = 0; }},
             {"no count", [](CTgtImg& f) { f.m_header.m_bearingCount = 0; }},
             {"count longer than the table", [](CTgtImg& f) { f.m_header.m_bearingCount = 5; }},
             {"NaN bearing", [](CTgtImg& f) { f.m_header.m_bearings[1] = std::nan(""); }},
             {"infinite bearing", [](CTgtImg& f) { f.m_header.m_bearings[0] = HUGE_VAL; }},
             {"short pixel block", [](CTgtImg& f) { f.m_pixels.resize(39); }},
             {"more lines than the pixels", [](CTgtImg& f) { f.m_rangeCount = 11; }},
             {"two bytes per pixel", [](CTgtImg& f) { f.m_bytesPerPixel = 2; }},
             {"too many lines", [](CTgtImg& f) { f.m_rangeCount = lumora_frame::kMaxRangeLines + 1; }}}) {
        CTgtImg frame = valid();
        c.spoil(frame);
        EXPECT_FALSE(lumora_frame::hasBearingTable(frame)) << c.what;
    }
    CTgtImg frame = valid();
    // The range is worked out by dividing by the sample rate. With zero the answer must be 0 and
    // not infinity, and the same holds for the range of a line.
    frame.m_header.m_sampleRate = 0;
    EXPECT_EQ(lumora_frame::range(frame), 0.0);
    EXPECT_EQ(lumora_frame::lineToRange(frame), 0.0);
}

} // namespace
} // namespace opengl

namespace opengl {
namespace {

TEST(ImageHitTest, TheFramesSectorThenTheConfiguredOne)
{
    test::FakeFanSource source;
    LumoraRenderer renderer;
    double distance = 5.0;
    // Turns a range and a bearing into a point: adding 90 degrees puts bearing 0 on +y, and a
    // positive bearing gives a negative x, to the left.
    const auto at = [](double range, double bearing) {
        const double a = (bearing + 90.0) * M_PI / 180.0;
        return QPointF(range * std::cos(a), range * std::sin(a));
    };
    // Without a frame: the configured +-60 degrees out to 20 m, edges included.
    EXPECT_TRUE(renderer.screenToImage(source, at(20.0, 60.0), distance));
    EXPECT_TRUE(renderer.screenToImage(source, at(20.0, -60.0), distance));
    EXPECT_EQ(distance, 0.0);
    EXPECT_TRUE(renderer.screenToImage(source, at(10.0, -59.0), distance));
    EXPECT_FALSE(renderer.screenToImage(source, at(20.5, 0.0), distance));
    EXPECT_FALSE(renderer.screenToImage(source, at(10.0, 61.0), distance));
    // Mirrored: the limits turn over with the fan.
    source.start = 50.0;
    source.end = -20.0;
    EXPECT_TRUE(renderer.screenToImage(source, at(10.0, 40.0), distance));
    // Mirrored, the sector of 50 to -20 covers -50 to 20 on the screen, so the point at 40 is now
    // outside and its mirror image at -40 inside.
    source.invertX = true;
    EXPECT_FALSE(renderer.screenToImage(source, at(10.0, 40.0), distance));
    EXPECT_TRUE(renderer.screenToImage(source, at(10.0, -40.0), distance));
    source.invertX = false;
    // A frame of +-30 degrees over 16 m: its rectangle and bearings, the
    // configured range.
    source.start = 10.0;
    source.end = -10.0;
    source.show(test::rampFrame(16, 32, 30, 16));
    // Bearing 25 hits although the configured sector is a mere +-10: once there is a frame, its
    // own bearings decide.
    EXPECT_TRUE(renderer.screenToImage(source, at(10.0, 25.0), distance));
    EXPECT_FALSE(renderer.screenToImage(source, at(10.0, 35.0), distance));
    // The bounding rectangle follows the frame, not the configuration.
    const QRectF rect = renderer.getImageRect(source);
    // 2 x 16 x sin 30 = 16 m wide; the configured 10 degrees and 20 m would give about 6.9 by 20.
    EXPECT_NEAR(rect.width(), 2 * 16 * std::sin(M_PI / 6), 1e-4);
    EXPECT_NEAR(rect.height(), 16.0, 1e-4);
}

} // namespace
} // namespace opengl

#include "devices/lumora/render/GridEdgeDrag.h"

namespace opengl {
namespace {

// The same convention as the lambda in the hit test above. The tests of the edge drag and of the
// cursor readout both use it, as the unnamed namespaces of one source file are the same namespace.
QPointF pointAt(double range, double bearing)
{
    const double a = (bearing + 90.0) * M_PI / 180.0;
    return QPointF(range * std::cos(a), range * std::sin(a));
}

// A grab must lie within a degree of an edge: 59.5 and -60.8 are close enough, 58.5 is not. A hit
// records in the state which edge was taken, and dragEdge() and commitEdge() go by that.
TEST(GridEdgeDrag, EdgesAreGrabbedWithinADegreeAndTheRange)
{
    test::FakeFanSource source;
    GridImageState state;
    state.build(60, -60, 20, false, -60, 60, GridLabelContext());
    EXPECT_NEAR(gridBearingAt(source, pointAt(5, 30)), 30.0, 1e-9);
    EXPECT_TRUE(hitEdge(state, source, pointAt(10, 59.5)));
    EXPECT_EQ(state.edge, kStartEdge);
    EXPECT_TRUE(hitEdge(state, source, pointAt(10, -60.8)));
    EXPECT_EQ(state.edge, kEndEdge);
    EXPECT_FALSE(hitEdge(state, source, pointAt(10, 58.5)));
    EXPECT_FALSE(hitEdge(state, source, pointAt(20.01, 60))) << "beyond the range";
    source.invertX = true;
    // In the mirrored view the left and right edges have changed places, so the screen bearing -60
    // belongs to the start edge.
    EXPECT_TRUE(hitEdge(state, source, pointAt(10, -60)));
    EXPECT_EQ(state.edge, kStartEdge);
    source.invertX = false;
    // Either setting alone blocks the grab: an aperture that cannot be adjusted, or the minified
    // view.
    source.adjustable = false;
    EXPECT_FALSE(hitEdge(state, source, pointAt(10, 60)));
    source.adjustable = true;
    source.minified = true;
    EXPECT_FALSE(hitEdge(state, source, pointAt(10, 60)));
}

TEST(GridEdgeDrag, DragsKeepFiveDegreesTheFieldOfViewAndTheInnerLimits)
{
    struct Case {
        const char* what;
        int edge;
        double to;
        double innerStart, innerEnd;
        bool symmetric;
        double start, end;
    };
    // The drag starts from 45 and -20. Moving the start to -18 would cross the gap, so it stops 5
    // degrees from the end at -15; moving it to 75 stops at the field of view, 60. For a narrow
    // model the inner limit wins: dragged to -10 the start stays at 2.5. In symmetric mode the
    // other edge follows with the opposite sign.
    for (const Case& c : std::vector<Case>{
             {"start inwards", kStartEdge, 30, -55, 55, false, 30, -20},
             {"start beyond the field of view", kStartEdge, 75, -55, 55, false, 60, -20},
             {"start onto the end edge", kStartEdge, -18, -55, 55, false, -15, -20},
             {"end onto the start edge", kEndEdge, 45, -55, 55, false, 45, 40},
             {"end beyond the field of view", kEndEdge, -80, -55, 55, false, 45, -60},
             {"start of a narrow model stays left", kStartEdge, -10, 2.5, -2.5, false, 2.5, -20},
             {"end of a narrow model stays right", kEndEdge, 10, 2.5, -2.5, false, 45, -2.5},
             {"symmetric start", kStartEdge, 30, -55, 55, true, 30, -30},
             {"symmetric end", kEndEdge, -40, -55, 55, true, 40, -40}}) {
        test::FakeFanSource source;
        source.innerStart = c.innerStart;
        source.innerEnd = c.innerEnd;
        GridImageState state;
        state.start = 45;
        state.end = -20;
        // Set by hand in place of a grab through hitEdge(), so the test depends on the drag alone.
        state.edge = c.edge;
        state.symmetric = c.symmetric;
        dragEdge(state, source, pointAt(10, c.to));
        EXPECT_NEAR(state.start, c.start, 1e-9) << c.what;
        EXPECT_NEAR(state.end, c.end, 1e-9) << c.what;
    }
}

TEST(GridEdgeDrag, ReleaseSendsTheMovedEdgeOrTheWholeAperture)
{
    test::FakeFanSource source;
    GridImageState state;
    state.start = 40;
    state.end = -25;
    state.dragging = true;
    state.edge = kEndEdge;
    commitEdge(state, source);
    EXPECT_FALSE(state.dragging);
    // The first commit cleared the dragging flag, so this one must send nothing; the list of
    // expected changes below has no second entry for the end.
    commitEdge(state, source);   // nothing more without a drag
    state.dragging = true;
    state.edge = kStartEdge;
    commitEdge(state, source);
    state.dragging = true;
    state.symmetric = true;
    state.edge = kEndEdge;
    // In symmetric mode the whole aperture is sent, twice the moved edge: 2 x 25 = 50, not the 65
    // degrees between the two edges.
    commitEdge(state, source);
    const std::vector<std::pair<char, double>> expected{{'e', -25}, {'s', 40}, {'a', 50}};
    EXPECT_EQ(source.changes, expected);
}

} // namespace
} // namespace opengl

namespace opengl {
namespace {

TEST(CursorReadout, RangeAndBearingInsideTheConfiguredSectorOnly)
{
    test::FakeFanSource source;
    struct Case {
        const char* what;
        double range, bearing;
        bool invert, feet;
        QString text;
    };
    // The text turns the sign round: the fan's bearings are positive to the left, the readout's to
    // the right, so the left edge at 60 reads -60.00. Points on the limits still count, and
    // anything outside the sector gives an empty string. 3.048 m reads as 10.00ft.
    const Case cases[] = {
        {"ahead, bearings shown positive to the right", 10.0, 0.0, false, false,
         QStringLiteral("Range: 10.00m Bearing: 0.00\u00b0")},
        {"left edge", 20.0, 60.0, false, false, QStringLiteral("Range: 20.00m Bearing: -60.00\u00b0")},
        {"right of the fan", 5.0, -61.0, false, false, QString()},
        {"beyond the range", 20.5, 0.0, false, false, QString()},
        {"in feet", 3.048, -30.0, false, true, QStringLiteral("Range: 10.00ft Bearing: 30.00\u00b0")},
    };
    for (const Case& c : cases) {
        source.invertX = c.invert;
        source.feet = c.feet;
        EXPECT_EQ(formatCursorReadout(source, pointAt(c.range, c.bearing)), c.text) << c.what;
    }
    // A mirrored fan of 50 to -20 degrees covers -50..20 on the screen.
    source.feet = false;
    source.start = 50.0;
    source.end = -20.0;
    source.invertX = true;
    // 40 degrees to the left lies outside the mirrored sector, though it would be inside without
    // mirroring; its counterpart on the right gives a text.
    EXPECT_TRUE(formatCursorReadout(source, pointAt(5.0, 40.0)).isEmpty());
    EXPECT_FALSE(formatCursorReadout(source, pointAt(5.0, -40.0)).isEmpty());
    // The sonar's mounting: the fan turned by 90 degrees about its origin at (2, 1).
    source.start = 60.0;
    source.end = -60.0;
    source.invertX = false;
    source.originPoint = QPointF(2.0, 1.0);
    source.rotation = 90.0;
    // From the origin (2, 1) the point is 4 m along +x, which is straight ahead once the fan is
    // turned by 90 degrees.
    EXPECT_EQ(formatCursorReadout(source, QPointF(6.0, 1.0)), QStringLiteral("Range: 4.00m Bearing: 0.00\u00b0"));
}

TEST(CursorReadout, DevelopersReadTheEchoLevelOfThePixelUnderThePointer)
{
    // The level is 20 log10(value / 64): 64 is the zero point and 1 gives -36.12 dB. Zero has no
    // logarithm and gets the fixed floor of -84.
    EXPECT_EQ(echoLevelDb(0), -84.0);
    EXPECT_EQ(echoLevelDb(64), 0.0);
    EXPECT_NEAR(echoLevelDb(255), 12.0, 1e-12);   // 12.01 dB held to 12
    EXPECT_NEAR(echoLevelDb(1), -36.12, 0.01);
    test::FakeFanSource source;
    // 61 beams a degree apart from +30 to -30 degrees over 10 m, all dark but
    // line 50 (5.0-5.1 m) of beam 10, 20 degrees to the left, at 128.
    source.show(test::rampFrame(61, 100, 30, 10));
    source.frame->m_pixels.assign(6100, 0);
    source.frame->m_pixels[50 * 61 + 10] = 128;
    source.developer = true;
    // 128 is twice 64, hence 6.02 dB. The mirrored point next reads a dark pixel, so a beam order
    // taken the wrong way round would swap the two results.
    EXPECT_EQ(formatCursorReadout(source, pointAt(5.05, 20.0)),
              QStringLiteral("Intensity: 6.02dB Range: 5.05m Bearing: -20.00\u00b0"));
    EXPECT_EQ(formatCursorReadout(source, pointAt(5.05, -20.0)),
              QStringLiteral("Intensity: -84.00dB Range: 5.05m Bearing: 20.00\u00b0"));
    // With developer mode off the same point loses the intensity and keeps range and bearing.
    source.developer = false;
    EXPECT_EQ(formatCursorReadout(source, pointAt(5.05, 20.0)), QStringLiteral("Range: 5.05m Bearing: -20.00\u00b0"));
}

} // namespace
} // namespace opengl
