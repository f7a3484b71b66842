// A connection's deliveries run under passes of its gate with no lock held:
// a close waits for a delivery under way on another thread, none begins
// after it, and a delivery that closes its own connection is not waited for.
#include "common/DeliveryGate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace rdx {
namespace {

using namespace std::chrono_literals;

TEST(DeliveryGate, ADeliveryHoldsNoLockWhileItRuns)
{
    DeliveryGate gate;
    const DeliveryGate::Pass pass = gate.enter();
    ASSERT_TRUE(pass);
    EXPECT_FALSE(lmr::lockorder::holdsLock());
}

TEST(DeliveryGate, CloseWaitsForADeliveryOnAnotherThreadAndNoneBeginsAfterIt)
{
    DeliveryGate gate;
    std::promise<void> entered;
    std::promise<void> release;
    std::atomic<bool> finished{false};
    std::thread delivery([&] {
        const DeliveryGate::Pass pass = gate.enter();
        ASSERT_TRUE(pass);
        entered.set_value();
        release.get_future().wait();
        finished = true;
    });
    entered.get_future().wait();
    auto closing = std::async(std::launch::async, [&] {
        gate.close();
        return finished.load();
    });
    // The close is still waiting while the delivery runs ...
    EXPECT_EQ(closing.wait_for(50ms), std::future_status::timeout);
    release.set_value();
    // ... and returns only once it has ended.
    EXPECT_TRUE(closing.get());
    delivery.join();
    EXPECT_TRUE(gate.closed());
    EXPECT_FALSE(gate.enter());
}

TEST(DeliveryGate, ADeliveryClosingItsOwnGateIsNotWaitedFor)
{
    DeliveryGate gate;
    std::thread delivery([&] {
        const DeliveryGate::Pass pass = gate.enter();
        ASSERT_TRUE(pass);
        gate.close();   // returns: the only pass is this thread's own
        EXPECT_TRUE(gate.closed());
    });
    delivery.join();
    EXPECT_FALSE(gate.enter());
}

TEST(DeliveryGate, ANestedDeliveryOfTheSameThreadCountsAsItsOwn)
{
    DeliveryGate gate;
    const DeliveryGate::Pass outer = gate.enter();
    const DeliveryGate::Pass inner = gate.enter();
    ASSERT_TRUE(outer);
    ASSERT_TRUE(inner);
    gate.close();
    EXPECT_TRUE(gate.closed());
}

TEST(DeliveryGate, AReopenedGateGivesPassesAgain)
{
    DeliveryGate gate;
    gate.close();
    EXPECT_FALSE(gate.enter());
    gate.reopen();
    EXPECT_TRUE(gate.enter());
}

} // namespace
} // namespace rdx
