/*
 * Checks that signals are counted and not merged, that they are kept until a wait uses them up,
 * and that a wait which times out leaves nothing behind.
 */
#include "device/CountingEvent.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace lmr {
namespace {

TEST(LmrCountingEvent, SignalBeforeWaitPassesAtOnce)
{
    CountingEvent event;
    event.signal();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(event.wait(5000));
    // The limit is below the 5000 ms time-out, so a wait that merely ran out cannot pass.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
}

TEST(LmrCountingEvent, EachSignalLetsOneWaitPass)
{
    CountingEvent event;
    event.signal();
    event.signal();
    EXPECT_TRUE(event.wait(0));
    EXPECT_TRUE(event.wait(0));
    EXPECT_FALSE(event.wait(0));
}

TEST(LmrCountingEvent, StaleSignalIsDiscardedByWaitZero)
{
    CountingEvent event;
    event.signal();                 // an answer nobody waited for
    event.wait(0);                  // cleared before a new request
    EXPECT_FALSE(event.wait(20));   // the old answer does not satisfy the new wait
    EXPECT_EQ(event.pending(), 0);
}

TEST(LmrCountingEvent, TimeOutForgetsTheCount)
{
    CountingEvent event;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(event.wait(30));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));
    // The wait that gave up must not stay counted, or the next signal would be spent on it and the
    // wait after that would fail.
    EXPECT_EQ(event.pending(), 0);
    event.signal();
    EXPECT_TRUE(event.wait(0));
}

TEST(LmrCountingEvent, SignalFromAnotherThreadEndsTheWait)
{
    CountingEvent event;
    std::thread signaller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        event.signal();
    });
    EXPECT_TRUE(event.wait(5000));
    // The thread uses the local event, so it has to end before the event goes out of scope.
    signaller.join();
    EXPECT_EQ(event.pending(), 0);
}

} // namespace
} // namespace lmr
