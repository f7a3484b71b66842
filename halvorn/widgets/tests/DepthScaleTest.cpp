/*
 * Checks the depth scale's geometry as plain numbers, without a widget. The bar height gives the
 * pixels per 5 m and the marker's position; the layout then yields ticks and labels for a depth,
 * and the tests compare these with values worked out by hand.
 */
#include "widgets/DepthScale.h"

#include "application/units/Units.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace widgets {
namespace {

// Exact comparison works because the labels sit on whole tens of metres. The result points into
// the layout and is valid only as long as that lives; null means no such label.
const DepthLabel* labelFor(const DepthScaleLayout& layout, double metres)
{
    for (const auto& l : layout.labels)
        if (l.metres == metres)
            return &l;
    return nullptr;
}

TEST(DepthScale, StepAndMarkerFollowTheBarHeight)
{
    EXPECT_FLOAT_EQ(depthStepPixels(320), 20.5f);
    // The marker lies eight whole-pixel steps down: 8 x 20 = 160 here and 8 x 6 = 48 below.
    EXPECT_FLOAT_EQ(depthMarkerY(depthStepPixels(320)), 160.f);
    EXPECT_FLOAT_EQ(depthMarkerY(depthStepPixels(100)), 48.f);   // 6.75 -> 6 pixels per 5 m
}

TEST(DepthScale, SlidesSoThatTheDepthLiesUnderTheMarker)
{
    const struct {
        double depth;
        double base, offset;
        // In this table the extra tick goes with an offset of zero or less.
        bool extraTick;   // a tick at the start, when the scale starts inside the bar
    } cases[] = {
        {23.4, 20, 13.6, false},
        {0, 0, 0, true},
        {7, 0, 28, false},
        {-13, -10, -12, true},
        {40, 40, 0, true},
    };
    for (const auto& c : cases) {
        const float step = depthStepPixels(320);
        const DepthScaleLayout layout = layoutDepthScale(c.depth, step, 44, 320, units::metric);
        EXPECT_DOUBLE_EQ(layout.base, c.base) << c.depth;
        EXPECT_NEAR(layout.offset, c.offset, 1e-9) << c.depth;
        const bool extra = !layout.ticks.empty() && layout.ticks.front().x1 == 22
                           && layout.ticks.front().y == static_cast<int>(layout.start);
        EXPECT_EQ(extra && layout.start >= 0, c.extraTick) << c.depth;
        // The base label's tick lies `offset` pixels above the marker.
        const DepthLabel* base = labelFor(layout, c.base);
        ASSERT_NE(base, nullptr);
        // With the marker at 160, the offset of -12 puts the label for -10 at 172, below the
        // marker, as -10 is deeper than -13.
        EXPECT_NEAR(depthMarkerY(step) - base->y, c.offset, 1.0) << c.depth;
    }
}

TEST(DepthScale, TicksAlternateFiveAndTenMetreLengthsInsideTheBar)
{
    const DepthScaleLayout layout = layoutDepthScale(0, 20, 44, 320, units::metric);
    // 320 / 20 = 16 steps, plus the start; the tick on the lower edge counts.
    ASSERT_EQ(layout.ticks.size(), 17u);   // the start and m = 1 .. 16
    EXPECT_EQ(layout.ticks[0].y, 0);
    EXPECT_EQ(layout.ticks[0].x1, 22);
    EXPECT_EQ(layout.ticks[1].y, 20);
    EXPECT_EQ(layout.ticks[1].x1, 33);    // 5 m: a quarter of the width
    EXPECT_EQ(layout.ticks[2].x1, 22);    // 10 m: half
    EXPECT_EQ(layout.ticks.back().y, 320);
    for (const auto& t : layout.ticks)
        EXPECT_EQ(t.x0, 44);
}

TEST(DepthScale, LabelsInBothUnitSystems)
{
    const DepthScaleLayout metric = layoutDepthScale(23.4, 20, 44, 320, units::metric);
    // From -20 to 60 in tens makes nine.
    ASSERT_EQ(metric.labels.size(), 9u);
    EXPECT_EQ(metric.labels.front().metres, -20);
    EXPECT_EQ(metric.labels.back().metres, 60);
    // 160 - 13.6 - 8 x 20 = -13.6.
    EXPECT_LT(metric.labels.front().y, 0);   // above the bar: not drawn
    EXPECT_EQ(labelFor(metric, 20)->text, "20.0 m");
    EXPECT_EQ(labelFor(metric, 0)->text, "0.0 ");
    EXPECT_TRUE(labelFor(metric, 0)->zero);

    const DepthScaleLayout imperial = layoutDepthScale(23.4, 20, 44, 320, units::imperial);
    EXPECT_EQ(labelFor(imperial, 10)->text, "32.8 ft");
    // Only the text changes with the units; the labels stay at every 10 metres.
    EXPECT_EQ(labelFor(imperial, 10)->y, labelFor(metric, 10)->y);
}

} // namespace
} // namespace widgets
