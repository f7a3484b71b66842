// Pools are sized from the processors a thread may run on, which a processor
// mask narrows below the machine's count.
#include "PinnedThread.h"

#include "common/UsableProcessors.h"

#include <gtest/gtest.h>

TEST(UsableProcessors, AreThoseOfTheThreadsProcessorMask)
{
    for (const int count : {1, 2, 3}) {
        const std::optional<unsigned> usable = rdxtest::onProcessors(count, [] { return rdx::usableProcessors(); });
        if (!usable)
            continue;   // fewer processors here than this row asks for
        EXPECT_EQ(*usable, unsigned(count)) << "under a mask of " << count;
    }
    ASSERT_TRUE(rdxtest::onProcessors(1, [] { return 0; })) << "a mask of one processor could not be set";
}
