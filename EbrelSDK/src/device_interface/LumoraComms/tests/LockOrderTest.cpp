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

// Any library lock but the handler lock: the receive lock and the network's
// lifecycle lock, above the handler lock, as much as a leaf below it.
TEST(LmrLockOrderDeathTest, CallingTheHostUnderALibraryLockEndsTheProcess)
{
    if (!lockorder::Checked)
        GTEST_SKIP() << "checked in the test and thread-sanitizer builds only";
    for (const LockLevel level : {LockLevel::Leaf, LockLevel::Receive, LockLevel::Lifecycle, LockLevel::SerialDecode})
        EXPECT_EXIT(
            {
                OrderedMutex held{level};
                std::lock_guard a(held);
                lockorder::checkCallOut("calling the host's handler under");
            },
            ::testing::KilledBySignal(SIGABRT), "")
            << lockLevelName(level);
    OrderedRecursiveMutex handler{LockLevel::Handler};
    std::lock_guard a(handler);
    lockorder::checkCallOut("calling the host's handler under");   // the handler lock itself is allowed
}

// The host's sync functions may wait for a thread of the host's that is in
// an export, which may wait for any library lock, the handler lock included:
// a sync call-out under any of them ends the process.
TEST(LmrLockOrderDeathTest, CallingAHostSyncFunctionUnderAnyLibraryLockEndsTheProcess)
{
    if (!lockorder::Checked)
        GTEST_SKIP() << "checked in the test and thread-sanitizer builds only";
    for (const LockLevel level : {LockLevel::Handler, LockLevel::Receive, LockLevel::SerialDecode, LockLevel::Leaf})
        EXPECT_EXIT(
            {
                OrderedRecursiveMutex held{level};
                std::lock_guard a(held);
                lockorder::checkSyncCallOut("calling the host's roll sync function");
            },
            ::testing::KilledBySignal(SIGABRT), "")
            << lockLevelName(level);
    lockorder::checkSyncCallOut("calling the host's roll sync function");   // nothing held
}

namespace {
int g_putOffRuns = 0;
bool g_heldWhenRun = true;
bool g_outerFreeWhenRun = false;
OrderedMutex* g_outer = nullptr;

void putOff()
{
    ++g_putOffRuns;
    g_heldWhenRun = lockorder::holdsLock();
    // Taking the lock that was let go of last passes: it is free, and this
    // thread's record no longer holds it.
    if (g_outer && g_outer->try_lock()) {
        g_outerFreeWhenRun = true;
        g_outer->unlock();
    }
}
} // namespace

// What a thread puts off under a lock runs once, on the same thread, when it
// lets go of its last library lock, not before: not when an inner lock is
// let go of, not while it waits on a condition, and the handler lock does
// not hold it back.
TEST(LmrLockOrder, ATaskPutOffUnderALockRunsWhenTheLastLockIsLetGoOf)
{
    g_putOffRuns = 0;
    g_heldWhenRun = true;
    g_outerFreeWhenRun = false;
    OrderedRecursiveMutex handler{LockLevel::Handler};
    OrderedMutex outer{LockLevel::SonarList};
    OrderedMutex inner{LockLevel::Leaf};
    OrderedConditionVariable condition;
    g_outer = &outer;
    {
        std::lock_guard h(handler);
        {
            std::unique_lock a(outer);
            EXPECT_TRUE(lockorder::holdsLock());
            {
                std::lock_guard b(inner);
                lockorder::afterLastLock(&putOff);
                lockorder::afterLastLock(&putOff);   // waiting already: not added twice
            }
            EXPECT_EQ(g_putOffRuns, 0) << "the outer lock is still held";
            EXPECT_FALSE(condition.wait_for(a, std::chrono::milliseconds(1), [] { return false; }));
            EXPECT_EQ(g_putOffRuns, 0) << "a wait gives its lock up only for its length";
        }
        EXPECT_EQ(g_putOffRuns, 1) << "run once the last lock but the handler lock is let go of";
        EXPECT_FALSE(g_heldWhenRun);
        EXPECT_TRUE(g_outerFreeWhenRun);
    }
    EXPECT_EQ(g_putOffRuns, 1);
    EXPECT_FALSE(lockorder::holdsLock());
    g_outer = nullptr;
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
