// How the head is asked to sample: steps per resolution, range clamps, the
// sample interval and count, transmit length, tuning words and gain scale.
#include "devices/mechanical/scan/ScanTiming.h"

#include <gtest/gtest.h>

using namespace mechsonar;

TEST(ScanTiming, StepSizesFollowTheResolutionAndHeadType)
{
    struct Case {
        int type;
        int resolution;
        int step;
    };
    // Type 7 starts at 32 and the other listed types at 64, and each resolution level halves the
    // step: 64, 32, 16, 8. Levels outside 0..3 give no step, written here as 0.
    const Case cases[] = {{7, 0, 32}, {7, 1, 16}, {7, 2, 8}, {7, 3, 4},   {8, 0, 64},  {10, 1, 32},
                          {26, 2, 16}, {8, 3, 8}, {7, -1, 0}, {26, 4, 0}};
    for (const Case& c : cases) {
        const auto step = stepSizeFor(c.type, c.resolution);
        EXPECT_EQ(step ? int(*step) : 0, c.step) << c.type << "/" << c.resolution;
    }
}

TEST(ScanTiming, RangesAreHeldWithinTheHeadTypesLimits)
{
    struct Case {
        int type;
        bool channel2;
        std::uint16_t requested;
        std::uint16_t kept;
    };
    // Values inside the limits pass unchanged and others move to the nearer limit. The limits
    // depend on type and channel: type 7 keeps 3000 on the first channel but 1000 on the second,
    // and type 25 has its own minimum of 60.
    const Case cases[] = {
        {8, false, 5000, 750}, {8, false, 10, 20},   {7, false, 3000, 3000}, {7, false, 3500, 3000},
        {7, true, 3000, 1000}, {26, true, 999, 999}, {26, false, 0, 20},     {10, false, 1500, 1000},
        {25, false, 10, 60},   {25, false, 2500, 2000}};
    for (const Case& c : cases)
        EXPECT_EQ(clampRangeDm(c.type, c.channel2, c.requested), c.kept) << c.type << " " << c.requested;
    // For a type without limits of its own the maximum is 0 while the minimum stays at 2.0, so
    // callers cannot count on minimum <= maximum.
    EXPECT_EQ(getDeviceMaxRange(99, false), 0.0);
    EXPECT_EQ(getDeviceMinRange(99), 2.0);
}

TEST(ScanTiming, IntervalAndBinCountFollowRangeResolutionAndScreenLock)
{
    struct Case {
        std::uint16_t rangeDm;
        int resolution;
        bool screenLock;
        int radius;
        std::uint32_t travel;
        std::uint32_t requested;
        std::uint16_t interval;
        std::uint16_t bins;
    };
    // The interval is travel / requested rounded down, and the bin count is then travel /
    // interval, also rounded down. With 600 requested: 41667 / 600 = 69 and 41667 / 69 = 603, so
    // the head may deliver more bins than were asked for. A display radius of 0 still requests 10
    // bins, which keeps the divisor above zero.
    const Case cases[] = {
        {200, 2, false, 400, 41667, 400, 104, 400},
        {200, 3, false, 400, 41667, 600, 69, 603},
        {200, 2, true, 1200, 41667, 800, 52, 801},
        {200, 2, true, 0, 41667, 10, 4166, 10},
        {200, 0, false, 400, 41667, 200, 208, 200},
    };
    for (const Case& c : cases) {
        ScanTimingInput in;
        in.rangeDm = c.rangeDm;
        in.resolution = c.resolution;
        in.screenLock = c.screenLock;
        in.displayRadius = c.radius;
        const ScanTiming t = computeScanTiming(in);
        EXPECT_EQ(t.travelTime, c.travel) << c.resolution << " " << c.radius;
        EXPECT_EQ(t.requestedBins, c.requested) << c.resolution << " " << c.radius;
        EXPECT_EQ(t.adInterval, c.interval) << c.resolution << " " << c.radius;
        EXPECT_EQ(t.numBins, c.bins) << c.resolution << " " << c.radius;
    }
}

TEST(ScanTiming, TransmitLengthIsClampedTo50Through350)
{
    // The unclamped values fit range / 4 + 25: 200 gives 75 and 1000 gives 275. A range of 20
    // would give 30 and is raised to 50; 2000 would give 525 and is held at 350.
    const std::pair<std::uint16_t, std::uint16_t> cases[] = {{200, 75}, {20, 50}, {2000, 350}, {1000, 275}};
    for (const auto& [rangeDm, length] : cases)
        EXPECT_EQ(transmitLength(rangeDm), length) << rangeDm;
}

TEST(ScanTiming, TuningWordsAndSlopesComeFromTheReportedFrequencies)
{
    // These words must match to the last unit. Both are odd and above 2^24, so single-precision
    // arithmetic could not even represent them.
    EXPECT_EQ(transmitTuningWord(325), 43620761u);
    EXPECT_EQ(receiveTuningWord(325), 104689827u);
    // The slope does not simply rise with frequency: it is 110 at 580 but 100 at 675.
    const std::pair<std::uint16_t, std::uint16_t> slopes[] = {{200, 70}, {325, 90}, {580, 110}, {675, 100}};
    for (const auto& [frequency, slope] : slopes)
        EXPECT_EQ(channel1Slope(frequency), slope) << frequency;
}

TEST(ScanTiming, GainPercentagesAndRawValuesConvertWithIntegerDivision)
{
    // Raw is percent * 210 / 100, so 40 gives 84. The multiplication has to come first, as 40 /
    // 100 is 0 in integers.
    EXPECT_EQ(gainRawOfPercent(100), 210);
    EXPECT_EQ(gainRawOfPercent(40), 84);
    EXPECT_EQ(gainPercentOfRaw(84), 40u);
    EXPECT_EQ(gainPercentOfRaw(210), 100u);
    // More than 100 % would not fit the head's byte: held at 100 %.
    EXPECT_EQ(gainRawOfPercent(255), 210);
}

TEST(ScanTiming, FeaturesByHeadType)
{
    EXPECT_TRUE(deviceSupportsFeature(7, 0));
    EXPECT_TRUE(deviceSupportsFeature(26, 0));
    EXPECT_FALSE(deviceSupportsFeature(8, 0));
    for (int type : {7, 8, 10, 26})
        EXPECT_TRUE(deviceSupportsFeature(type, 1)) << type;
    EXPECT_FALSE(deviceSupportsFeature(25, 1));
    EXPECT_FALSE(deviceSupportsFeature(7, 2));
}
