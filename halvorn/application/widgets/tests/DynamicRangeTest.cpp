/*
 * Feeds samples to a range object and checks the bounds it derives from their running mean. The
 * expected numbers fix the offset for each contrast and sensitivity tested, the length of the
 * window, the manual mode and the values used when a saved setting is absent or unreadable.
 */
#include "application/widgets/DynamicRange.h"

#include <boost/property_tree/ptree.hpp>

#include <gtest/gtest.h>

namespace {

using app::DynamicRange;

struct UpperCase {
    int contrast;
    bool raised;
    int sample;
    int maximum;
};

TEST(DynamicRange, UpperBoundFollowsTheMeanByContrast)
{
    // Equal samples make the mean the sample itself: 100 gives 85, 75 or 95 for contrast 1, 2 or
    // 3, and 140 for contrast 3 when raised. A mean of 12 less 15 would be -3, and is held at 0.
    for (const UpperCase& c : {UpperCase{1, false, 100, 85}, UpperCase{2, false, 100, 75}, UpperCase{3, false, 100, 95},
                               UpperCase{3, true, 100, 140}, UpperCase{1, false, 12, 0}}) {
        DynamicRange range(10);
        range.setAuto(true);
        range.setContrast(c.contrast);
        int last = -1;
        // Twelve samples overfill the window of ten, so dropping old ones must not disturb the
        // mean.
        for (int i = 0; i < 12; ++i)
            last = range.addMaxSample(c.sample, c.raised);
        EXPECT_EQ(last, c.maximum) << c.contrast << c.raised;
        EXPECT_EQ(range.maximum(), c.maximum);
    }
}

TEST(DynamicRange, LowerBoundFollowsTheMeanBySensitivity)
{
    // Sensitivity 1 halves the mean and drops the fraction, 21 to 10; 2 gives 0 and 3 the mean
    // itself.
    for (const auto& c : std::vector<std::pair<int, int>>{{1, 10}, {2, 0}, {3, 21}}) {
        DynamicRange range(10);
        range.setAuto(true);
        range.setSensitivity(c.first);
        for (int i = 0; i < 3; ++i)
            range.addMinSample(21);
        EXPECT_EQ(range.minimum(), c.second) << c.first;
    }
}

TEST(DynamicRange, WindowKeepsTheLastSamplesOnly)
{
    DynamicRange range(10);
    range.setAuto(true);
    range.setContrast(3);
    range.addMaxSample(1000);
    for (int i = 0; i < 9; ++i)
        range.addMaxSample(0);
    EXPECT_EQ(range.maximum(), 95);   // mean 100 - 5
    range.addMaxSample(0);            // the eleventh pushes out the 1000
    // The mean is now 0, and 0 - 5 is held at 0.
    EXPECT_EQ(range.maximum(), 0);
}

TEST(DynamicRange, ManualBoundsStayWhileTheWindowsFill)
{
    DynamicRange range(4);
    range.setLimits(5, 200);
    range.addSamples(100, 100, false);
    EXPECT_EQ(range.minimum(), 5);
    EXPECT_EQ(range.maximum(), 200);
    range.setAuto(true);
    range.addSamples(100, 100, false);   // the earlier samples still count
    EXPECT_EQ(range.maximum(), 85);
    EXPECT_EQ(range.minimum(), 50);
    range.setEnabled(true);               // restarts the means
    range.addMaxSample(40);
    // Only the new sample counts: 40 - 15 = 25. With the two earlier 100s the mean would be 80 and
    // the bound 65.
    EXPECT_EQ(range.maximum(), 25);
}

TEST(DynamicRange, LoadAndSaveWithTheirFallbacks)
{
    DynamicRange range(10);
    EXPECT_FALSE(range.enabled());
    range.setLimits(3, 99);
    boost::property_tree::ptree node;
    node.put("dynamic_range_auto", "true");
    node.put("dynamic_range_contrast", "x");
    range.load(node);
    // The tree has no key for this, yet loading turns the range on.
    EXPECT_TRUE(range.enabled());
    EXPECT_TRUE(range.automatic());
    // The unreadable "x" falls back to contrast 1, and the absent limits leave 3 and 99 in place.
    EXPECT_EQ(range.contrast(), 1);
    EXPECT_EQ(range.minimum(), 3);
    EXPECT_EQ(range.maximum(), 99);

    range.setContrast(2);
    range.setLimits(10, 120);
    boost::property_tree::ptree saved;
    range.save(saved);
    DynamicRange loaded(400);
    loaded.load(saved);
    EXPECT_EQ(loaded.contrast(), 2);
    EXPECT_EQ(loaded.minimum(), 10);
    EXPECT_EQ(loaded.maximum(), 120);
    EXPECT_EQ(saved.get<std::string>("dynamic_range_enabled"), "true");
}

} // namespace
