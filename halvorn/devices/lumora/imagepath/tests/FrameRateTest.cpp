/*
 * Checks the frame rate computed from a window of ping times, the data rate derived from it, and
 * the meter that yields both for each frame. Time enters only as ping times in seconds, so no
 * clock is involved and the expected rates can be worked out by hand. The meter remembers the time
 * of the last frame that advanced it, and a frame that is not later gets the previous results
 * back.
 */
#include "devices/lumora/imagepath/FrameRateMeter.h"
#include "devices/lumora/imagepath/MovingAverage.h"

#include <gtest/gtest.h>

#include <vector>

namespace lumora {
namespace {

// Each time is computed from the index instead of by repeated addition, so rounding errors do not
// build up along the series.
std::vector<double> evenly(int count, double interval, double start = 0.0)
{
    std::vector<double> times;
    for (int i = 0; i < count; ++i)
        times.push_back(start + i * interval);
    return times;
}

struct RateCase {
    const char* name;
    std::size_t window;
    std::vector<double> times;
    double rate;
};

TEST(MovingAverageTest, RateOverTheSpanJustBeyondOneSecond)
{
    // The rate counts intervals, not frames: 0.0, 0.1 and 0.2 are two intervals in 0.2 s, hence
    // 10. Fewer than two stored times give 0.
    const RateCase cases[] = {
        {"empty window", 25, {}, 0.0},
        {"single frame", 25, {5.0}, 0.0},
        {"three frames 0.1 s apart", 25, {0.0, 0.1, 0.2}, 10.0},
        {"two frames 0.5 s apart", 25, {1.0, 1.5}, 2.0},
        {"window filled at 5 fps", 25, evenly(25, 0.2), 5.0},
        {"window wrapped at 5 fps", 25, evenly(40, 0.2, 100.0), 5.0},
        {"window wrapped at 20 fps", 25, evenly(60, 0.05), 20.0},
        {"slow frames, 2 s apart", 25, evenly(5, 2.0), 0.5},
        {"small window, all frames within a second", 4, evenly(10, 0.1), 10.0},
        {"no window", 0, {1.0, 2.0}, 0.0},
    };
    for (const RateCase& c : cases) {
        MovingAverage window;
        window.setWindowSize(c.window);
        for (double t : c.times)
            window.add(t);
        EXPECT_NEAR(window.ratePerSecond(), c.rate, 1e-9) << c.name;
    }
}

TEST(MovingAverageTest, ResizingEmptiesTheWindowButTheSameSizeKeepsIt)
{
    MovingAverage window(25);
    for (double t : evenly(5, 0.1))
        window.add(t);
    window.setWindowSize(25);
    EXPECT_EQ(window.validCount(), 5u);
    window.setWindowSize(10);
    EXPECT_EQ(window.validCount(), 0u);
    EXPECT_EQ(window.ratePerSecond(), 0.0);
}

TEST(FrameRateMeterTest, DataRateIsTruncatedToOneDecimal)
{
    struct Case {
        std::uint32_t lines, beams;
        double fps, mbps;
    } cases[] = {{1500, 512, 10.0, 61.4}, {2000, 1024, 20.0, 327.6}, {100, 10, 0.0, 0.0}, {1, 1, 1.0, 0.0}};
    // Eight bits per pixel: 2000 x 1024 x 20 x 8 is 327.68 million bits per second, shown as 327.6
    // where rounding would give 327.7.
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(dataRateMbps(c.lines, c.beams, c.fps), c.mbps) << c.lines << "x" << c.beams;
}

TEST(FrameRateMeterTest, AFrameNotLaterThanTheLastChangesNothing)
{
    FrameRateMeter meter;
    EXPECT_TRUE(meter.onFrame(10.0, 1500, 512).advanced);
    EXPECT_TRUE(meter.onFrame(10.1, 1500, 512).advanced);
    const FrameTiming later = meter.onFrame(10.2, 1500, 512);
    ASSERT_TRUE(later.advanced);
    EXPECT_NEAR(later.framesPerSecond, 10.0, 1e-6);
    EXPECT_DOUBLE_EQ(later.dataRateMbps, 61.4);

    // The replays include an equal time as well as earlier ones. Their 10 x 10 size would bring
    // the data rate down to 0.0, so 61.4 shows that the size was ignored too.
    for (double replayed : {10.2, 9.0, 0.0}) {
        const FrameTiming timing = meter.onFrame(replayed, 10, 10);
        EXPECT_FALSE(timing.advanced) << replayed;
        EXPECT_DOUBLE_EQ(timing.imageTime, 10.2);
        EXPECT_DOUBLE_EQ(timing.dataRateMbps, 61.4);
    }
    meter.reset();
    EXPECT_EQ(meter.framesPerSecond(), 0.0);
    // Time 1.0 lies before 10.2 and advances only because reset() forgot the last time.
    EXPECT_TRUE(meter.onFrame(1.0, 10, 10).advanced);
}

} // namespace
} // namespace lumora
