// The lock-order check of the checked builds: a path that drifts fails where
// it happens (the log line naming the two locks goes to the logging facility).
#include "platform/OrderedMutex.h"

#include <gtest/gtest.h>

#include <csignal>
#include <mutex>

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
    if (lockorder::Checked)
        EXPECT_EQ(lockorder::heldByThisThread(), 4);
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

} // namespace
} // namespace lmr::test
