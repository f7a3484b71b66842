// The newest frame waits in one place: one put over another replaces it and
// is counted; a take empties the place and hands the frame over whole.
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

TEST(LatestFrame, TheNewestWaitsInPlaceOfTheOlderOnesWhichAreCounted)
{
    lumora::LatestFrame latest;
    CTgtImg taken;
    std::uint64_t replaced = 99;
    EXPECT_FALSE(latest.take(taken, replaced)) << "nothing waits at first";
    EXPECT_EQ(replaced, 99u);

    EXPECT_TRUE(latest.put(latestFrameAt(1.0, 10))) << "the first frame tells the taker";
    EXPECT_FALSE(latest.put(latestFrameAt(2.0, 20))) << "the taker is told once";
    EXPECT_FALSE(latest.put(latestFrameAt(3.0, 30)));
    ASSERT_TRUE(latest.take(taken, replaced));
    EXPECT_DOUBLE_EQ(taken.m_header.m_pingTime, 3.0);
    EXPECT_EQ(taken.m_pixels, std::vector<std::uint8_t>(30, 30));
    EXPECT_EQ(replaced, 2u);
    EXPECT_FALSE(latest.waiting());

    EXPECT_TRUE(latest.put(latestFrameAt(4.0, 5)));
    ASSERT_TRUE(latest.take(taken, replaced));
    EXPECT_DOUBLE_EQ(taken.m_header.m_pingTime, 4.0);
    EXPECT_EQ(taken.m_pixels, std::vector<std::uint8_t>(5, 5)) << "no pixel of the frame before stays";
    EXPECT_EQ(replaced, 0u);
    EXPECT_EQ(latest.replacedTotal(), 2u);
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
            ASSERT_GT(frame.m_header.m_pingTime, last) << "frames are taken newest first, never an older one";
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
