// Tasks posted from several threads run one at a time on the worker's own
// thread, each sender's in its order; what is still waiting when the worker
// goes runs before its destructor returns.
#include "application/threading/SerialWorker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

TEST(SerialWorker, RunsEachSendersTasksInOrderOneAtATimeOffTheirThreads)
{
    constexpr int kSenders = 3;
    constexpr int kTasks = 300;
    std::vector<std::vector<int>> seen(kSenders);   // touched by the worker only, until it is joined
    std::atomic<int> running {0};
    std::atomic<int> overlapped {0};
    std::atomic<int> onSender {0};
    std::thread::id workerThread;
    bool oneThread = true;
    {
        app::SerialWorker worker;
        std::vector<std::thread> senders;
        for (int s = 0; s < kSenders; ++s)
            senders.emplace_back([&, s] {
                const auto me = std::this_thread::get_id();
                for (int i = 0; i < kTasks; ++i)
                    worker.post([&, s, i, me] {
                        if (running.fetch_add(1) != 0)
                            ++overlapped;
                        if (std::this_thread::get_id() == me)
                            ++onSender;
                        if (workerThread == std::thread::id())
                            workerThread = std::this_thread::get_id();
                        oneThread = oneThread && workerThread == std::this_thread::get_id();
                        seen[s].push_back(i);
                        running.fetch_sub(1);
                    });
            });
        for (auto& sender : senders)
            sender.join();
    }   // the destructor runs what still waits
    EXPECT_EQ(overlapped.load(), 0);
    EXPECT_EQ(onSender.load(), 0);
    EXPECT_TRUE(oneThread);
    for (int s = 0; s < kSenders; ++s) {
        ASSERT_EQ(seen[s].size(), std::size_t(kTasks)) << "sender " << s;
        for (int i = 0; i < kTasks; ++i)
            ASSERT_EQ(seen[s][std::size_t(i)], i) << "sender " << s;
    }
}

} // namespace
