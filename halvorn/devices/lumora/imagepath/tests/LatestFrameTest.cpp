// A few frames wait in order; a put over a full place replaces the oldest and
// is counted; a take hands the oldest waiting frame over whole.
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

TEST(LatestFrame, AFewWaitInOrderAndBeyondThemTheOldestGiveWayCounted)
{
    constexpr std::size_t kWaiting = lumora::LatestFrame::kWaiting;
    lumora::LatestFrame latest;
    CTgtImg taken;
    std::uint64_t replaced = 99;
    EXPECT_FALSE(latest.take(taken, replaced)) << "nothing waits at first";
    EXPECT_EQ(replaced, 99u);

    // Two more than wait: the two oldest give way to the newest.
    const std::size_t put = kWaiting + 2;
    for (std::size_t k = 1; k <= put; ++k)
        EXPECT_EQ(latest.put(latestFrameAt(double(k), k * 10)), k == 1) << "the taker is told once, at frame " << k;
    for (std::size_t k = 3; k <= put; ++k) {
        ASSERT_TRUE(latest.take(taken, replaced)) << "frame " << k;
        EXPECT_DOUBLE_EQ(taken.m_header.m_pingTime, double(k)) << "the oldest waiting first";
        EXPECT_EQ(taken.m_pixels, std::vector<std::uint8_t>(k * 10, std::uint8_t(k * 10)));
        EXPECT_EQ(replaced, k == 3 ? 2u : 0u) << "the replaced are told with the next take";
    }
    EXPECT_FALSE(latest.waiting());
    EXPECT_FALSE(latest.take(taken, replaced));

    // Fewer than may wait: every one taken, none replaced.
    EXPECT_TRUE(latest.put(latestFrameAt(20.0, 5)));
    EXPECT_FALSE(latest.put(latestFrameAt(21.0, 7)));
    ASSERT_TRUE(latest.take(taken, replaced));
    EXPECT_DOUBLE_EQ(taken.m_header.m_pingTime, 20.0);
    EXPECT_EQ(taken.m_pixels, std::vector<std::uint8_t>(5, 5)) << "no pixel of a frame before stays";
    EXPECT_EQ(replaced, 0u);
    ASSERT_TRUE(latest.take(taken, replaced));
    EXPECT_DOUBLE_EQ(taken.m_header.m_pingTime, 21.0);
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
