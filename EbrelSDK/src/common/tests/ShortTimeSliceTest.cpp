// The short time slice a latency-bound thread asks for leaves its policy and
// nice value as they were, and is what the kernel then reports.
#include "common/ShortTimeSlice.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/utsname.h>
#include <cstdio>
#include <thread>
#include <unistd.h>

namespace {

int ownNice()
{
    return getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)));
}

// Custom slices for the fair policies came with Linux 6.12.
bool kernelHasCustomSlices()
{
    utsname name {};
    int major = 0, minor = 0;
    return uname(&name) == 0 && std::sscanf(name.release, "%d.%d", &major, &minor) == 2 &&
           (major > 6 || (major == 6 && minor >= 12));
}

struct Outcome {
    int niceBefore = 0;
    int niceAfter = 0;
    int policyAfter = -1;
    bool granted = false;
    unsigned long long slice = 0;
};

// On a thread of its own, so the test's thread keeps its settings.
Outcome requestOnThread(int raiseNiceBy, int policy)
{
    Outcome outcome;
    std::thread([&] {
        sched_param param {};
        ASSERT_EQ(sched_setscheduler(0, policy, &param), 0);
        const int start = ownNice();
        ASSERT_EQ(setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), start + raiseNiceBy), 0);
        outcome.niceBefore = ownNice();
        outcome.granted = rdx::requestShortTimeSlice();
        outcome.niceAfter = ownNice();
        outcome.policyAfter = sched_getscheduler(0);
        outcome.slice = rdx::currentTimeSliceNs();
    }).join();
    return outcome;
}

TEST(ShortTimeSliceTest, KeepsThePolicyAndNiceValueAndReportsWhatTheKernelGave)
{
    const struct {
        int raiseNiceBy;
        int policy;
    } cases[] = { { 0, SCHED_OTHER }, { 3, SCHED_OTHER }, { 5, SCHED_BATCH } };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "nice +" << c.raiseNiceBy << ", policy " << c.policy);
        const Outcome outcome = requestOnThread(c.raiseNiceBy, c.policy);
        EXPECT_EQ(outcome.niceAfter, outcome.niceBefore);
        EXPECT_EQ(outcome.policyAfter, c.policy);
        // Granted exactly when the kernel reports the short slice.
        EXPECT_EQ(outcome.granted, outcome.slice == rdx::kShortTimeSliceNs);
        if (kernelHasCustomSlices()) {
            EXPECT_TRUE(outcome.granted) << "slice " << outcome.slice << " ns";
        }
    }
}

TEST(ShortTimeSliceTest, LeavesAThreadOfAnotherPolicyAlone)
{
    std::thread([] {
        sched_param param {};
        ASSERT_EQ(sched_setscheduler(0, SCHED_IDLE, &param), 0);
        EXPECT_FALSE(rdx::requestShortTimeSlice());
        EXPECT_EQ(sched_getscheduler(0), SCHED_IDLE);
    }).join();
}

} // namespace
