// A few frames wait in order; a put over a full place replaces the oldest and
// is counted, and the takes that follow hand over the newest until the taker
// keeps up; a take hands its frame over whole.
#include "devices/lumora/imagepath/LatestFrame.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

CTgtImg latestFrameAt(double pingTime, std::size_t pixels)
{
    CTgtImg frame;
    frame.m_header.m_pingTime = pingTime;
    frame.m_rangeCount = static_cast<std::uint32_t>(pixels);
    frame.m_beamCount = 1;
    frame.m_pixels.assign(pixels, static_cast<std::uint8_t>(pixels));
    return frame;
}

} // namespace

TEST(LatestFrame, AFewWaitInOrderAndEveryOneIsTakenWhileThePlaceNeverFills)
{
    constexpr std::size_t kWaiting = lumora::LatestFrame::kWaiting;
    lumora::LatestFrame latest;
    CTgtImg taken;
    std::uint64_t replaced = 99;
    EXPECT_FALSE(latest.take(taken, replaced)) << "nothing waits at first";
    EXPECT_EQ(replaced, 99u);

    // A taker late by as many pings as may wait, twice over.
    for (int round = 0; round < 2; ++round) {
        const double base = 10.0 * round;
        for (std::size_t k = 1; k <= kWaiting; ++k)
            EXPECT_EQ(latest.put(latestFrameAt(base + double(k), k * 10)), k == 1) << "the taker is told once, at frame " << k;
        for (std::size_t k = 1; k <= kWaiting; ++k) {
            ASSERT_TRUE(latest.take(taken, replaced)) << "frame " << k;
            EXPECT_DOUBLE_EQ(taken.m_header.m_pingTime, base + double(k)) << "the oldest waiting first";
            EXPECT_EQ(taken.m_pixels, std::vector<std::uint8_t>(k * 10, std::uint8_t(k * 10))) << "no pixel of a frame before stays";
            EXPECT_EQ(replaced, 0u);
        }
        EXPECT_FALSE(latest.waiting());
        EXPECT_FALSE(latest.take(taken, replaced));
    }
    EXPECT_EQ(latest.replacedTotal(), 0u);
}

// A put over a full place: from the next take on the newest is taken and the
// older ones are counted, until the taker has kept up for a run of takes.
TEST(LatestFrame, BeyondAFullPlaceTheNewestIsTakenUntilTheTakerKeepsUp)
{
    constexpr std::size_t kWaiting = lumora::LatestFrame::kWaiting;
    constexpr int kCaughtUp = lumora::LatestFrame::kCaughtUpTakes;
    lumora::LatestFrame latest;
    CTgtImg taken;
    std::uint64_t replaced = 0;
    double ping = 0.0;
    const auto put = [&](int frames) {
        for (int k = 0; k < frames; ++k) {
            ping += 1.0;
            latest.put(latestFrameAt(ping, std::size_t(ping)));
        }
    };
    const auto takeOnce = [&](double expectedPing, std::uint64_t expectedReplaced, const char* what) {
        ASSERT_TRUE(latest.take(taken, replaced)) << what;
        EXPECT_DOUBLE_EQ(taken.m_header.m_pingTime, expectedPing) << what;
        EXPECT_EQ(taken.m_pixels.size(), std::size_t(expectedPing)) << what;
        EXPECT_EQ(replaced, expectedReplaced) << what;
    };

    // Two more than may wait: two give way as they are put, and the take
    // hands over the newest, the others not drawn either.
    put(int(kWaiting) + 2);
    takeOnce(ping, kWaiting + 1, "the first take past a full place");
    EXPECT_FALSE(latest.waiting());

    // One short of the run that shows the taker keeps up: still behind.
    for (int k = 0; k < kCaughtUp - 1; ++k) {
        put(1);
        takeOnce(ping, 0, "one put, one taken");
    }
    put(2);
    takeOnce(ping, 1, "two waiting while behind: the newest");

    // Two waiting began the run again; a whole run ends it.
    for (int k = 0; k < kCaughtUp; ++k) {
        put(1);
        takeOnce(ping, 0, "one put, one taken");
    }
    put(2);
    takeOnce(ping - 1.0, 0, "kept up again: the oldest first");
    takeOnce(ping, 0, "and then the next");
    EXPECT_EQ(latest.replacedTotal(), kWaiting + 2);
}

// Frames put from one thread while another takes: every frame is either
// taken or counted as replaced, and the last one put is the last taken.
TEST(LatestFrame, EveryFramePutIsTakenOrCountedAcrossThreads)
{
    lumora::LatestFrame latest;
    constexpr int kFrames = 2000;
    std::thread putter([&] {
        for (int k = 1; k <= kFrames; ++k)
            latest.put(latestFrameAt(k, 64));
    });
    std::uint64_t taken = 0, replaced = 0;
    double last = 0.0;
    CTgtImg frame;
    while (last < kFrames) {
        std::uint64_t r = 0;
        if (latest.take(frame, r)) {
            ASSERT_GT(frame.m_header.m_pingTime, last) << "frames are taken in order, never an older one after a newer";
            last = frame.m_header.m_pingTime;
            ++taken;
            replaced += r;
        } else {
            std::this_thread::yield();
        }
    }
    putter.join();
    EXPECT_EQ(taken + replaced, std::uint64_t(kFrames));
    EXPECT_EQ(replaced, latest.replacedTotal());
}
