// The lock-order check of the checked builds: a path that drifts fails where
// it happens (the log line naming the two locks goes to the logging facility).
#include "transport/LockOrder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <mutex>
#include <thread>

namespace lmr::test {
namespace {

TEST(LmrLockOrder, LocksTakenDownwardsAndARecursiveLockAgainPass)
{
    OrderedRecursiveMutex handler{LockLevel::Handler};
    OrderedMutex list{LockLevel::SonarList};
    OrderedMutex leaf{LockLevel::Leaf};
    std::lock_guard a(handler);
    std::lock_guard again(handler);
    std::lock_guard b(list);
    std::lock_guard c(leaf);
    if (lockorder::Checked) {
        EXPECT_EQ(lockorder::heldByThisThread(), 4);
    }
}

TEST(LmrLockOrderDeathTest, TakingALockAboveOneHeldOrASecondOfOneLevelEndsTheProcess)
{
    if (!lockorder::Checked)
        GTEST_SKIP() << "checked in the test and thread-sanitizer builds only";
    EXPECT_EXIT(
        {
            OrderedMutex leaf{LockLevel::Leaf};
            OrderedMutex list{LockLevel::SonarList};
            std::lock_guard a(leaf);
            std::lock_guard b(list);
        },
        ::testing::KilledBySignal(SIGABRT), "");
    EXPECT_EXIT(
        {
            OrderedMutex one{LockLevel::Component};
            OrderedMutex other{LockLevel::Component};
            std::lock_guard a(one);
            std::lock_guard b(other);
        },
        ::testing::KilledBySignal(SIGABRT), "");
}

TEST(LmrLockOrderDeathTest, CallingTheHostUnderALibraryLockEndsTheProcess)
{
    if (!lockorder::Checked)
        GTEST_SKIP() << "checked in the test and thread-sanitizer builds only";
    EXPECT_EXIT(
        {
            OrderedMutex progress{LockLevel::Leaf};
            std::lock_guard a(progress);
            lockorder::checkCallOut("calling the host's handler under");
        },
        ::testing::KilledBySignal(SIGABRT), "");
    OrderedRecursiveMutex handler{LockLevel::Handler};
    std::lock_guard a(handler);
    lockorder::checkCallOut("calling the host's handler under");   // the handler lock itself is allowed
}

// A wait gives its lock up and takes it again: while it waits another thread
// takes the same lock, and afterwards the waiter's record still holds the
// lock once, so taking a lower one passes and a higher one still fails.
TEST(LmrLockOrder, AWaitGivesItsLockUpAndTheRecordFollows)
{
    OrderedMutex mutex{LockLevel::Leaf};
    OrderedConditionVariable condition;
    bool ready = false;
    std::thread signaller([&] {
        std::lock_guard lock(mutex);   // only possible while the waiter waits
        ready = true;
        condition.notify_all();
    });
    std::unique_lock lock(mutex);
    const int before = lockorder::heldByThisThread();
    condition.wait(lock, [&] { return ready; });
    EXPECT_TRUE(lock.owns_lock());
    if (lockorder::Checked) {
        EXPECT_EQ(lockorder::heldByThisThread(), before);
    }
    lock.unlock();
    signaller.join();
    if (lockorder::Checked) {
        EXPECT_EQ(lockorder::heldByThisThread(), 0);
    }
}

TEST(LmrLockOrder, ATimedWaitEndsUnsignalledWithItsLockHeldAgain)
{
    OrderedMutex mutex{LockLevel::Leaf};
    OrderedConditionVariable condition;
    std::unique_lock lock(mutex);
    EXPECT_FALSE(condition.wait_for(lock, std::chrono::milliseconds(1), [] { return false; }));
    EXPECT_TRUE(lock.owns_lock());
    if (lockorder::Checked) {
        EXPECT_EQ(lockorder::heldByThisThread(), 1);
    }
    EXPECT_TRUE(condition.wait_for(lock, std::chrono::hours(1), [] { return true; }));
}

TEST(LmrLockOrder, AWaitUnderTheHandlerLockPasses)
{
    OrderedRecursiveMutex handler{LockLevel::Handler};
    OrderedMutex mutex{LockLevel::Leaf};
    OrderedConditionVariable condition;
    std::lock_guard outer(handler);
    std::unique_lock lock(mutex);
    EXPECT_TRUE(condition.wait_for(lock, std::chrono::milliseconds(1), [] { return true; }));
    EXPECT_FALSE(condition.wait_for(lock, std::chrono::milliseconds(1), [] { return false; }));
}

// What a waiter waits for may need any lock below the handler lock: a wait
// while holding one ends the process, whichever lock is waited on.
TEST(LmrLockOrderDeathTest, WaitingWhileHoldingAnotherLibraryLockEndsTheProcess)
{
    if (!lockorder::Checked)
        GTEST_SKIP() << "checked in the test and thread-sanitizer builds only";
    struct Case {
        LockLevel held;
        LockLevel waited;
    };
    for (const Case c : {Case{LockLevel::SonarList, LockLevel::Leaf}, Case{LockLevel::PingConfiguration, LockLevel::Leaf},
                         Case{LockLevel::SerialLine, LockLevel::Component}}) {
        EXPECT_EXIT(
            {
                OrderedMutex other{c.held};
                OrderedMutex mutex{c.waited};
                OrderedConditionVariable condition;
                std::lock_guard a(other);
                std::unique_lock lock(mutex);
                condition.wait_for(lock, std::chrono::milliseconds(1), [] { return false; });
                std::exit(0);
            },
            ::testing::KilledBySignal(SIGABRT), "")
            << lockLevelName(c.held) << " held while waiting under " << lockLevelName(c.waited);
    }
}

} // namespace
} // namespace lmr::test
