// Work posted from other threads runs on the receiver's thread, in each
// sender's order, and sees everything its sender wrote before posting. Under
// ThreadSanitizer this also shows the hand-over is one it can follow.
#include "application/threading/QueuedHandOff.h"

#include "support/Eventually.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace {

TEST(QueuedHandOff, TasksFromSeveralThreadsRunOnTheReceiversThreadInEachSendersOrder)
{
    constexpr int kSenders = 4;
    constexpr int kTasks = 200;
    app::QueuedHandOff handOff;
    std::vector<std::vector<int>> seen(kSenders);
    std::vector<std::size_t> payloadSums(kSenders, 0);
    int offThread = 0;

    std::vector<std::thread> senders;
    for (int s = 0; s < kSenders; ++s)
        senders.emplace_back([&, s] {
            for (int i = 0; i < kTasks; ++i) {
                // Written here, read on the receiver: the mutex orders them.
                auto payload = std::make_shared<std::vector<int>>(64, i);
                handOff.post([&, s, i, payload] {
                    if (QThread::currentThread() != handOff.thread())
                        ++offThread;
                    seen[s].push_back(i);
                    for (int v : *payload)
                        payloadSums[s] += std::size_t(v);
                });
            }
        });
    const bool allRan = testsupport::eventually([&] {
        QCoreApplication::processEvents();
        std::size_t total = 0;
        for (const auto& list : seen)
            total += list.size();
        return total == std::size_t(kSenders) * kTasks;
    });
    for (auto& sender : senders)
        sender.join();
    ASSERT_TRUE(allRan);
    EXPECT_EQ(offThread, 0);
    const std::size_t expectedSum = std::size_t(64) * (kTasks - 1) * kTasks / 2;
    for (int s = 0; s < kSenders; ++s) {
        ASSERT_EQ(seen[s].size(), std::size_t(kTasks));
        for (int i = 0; i < kTasks; ++i)
            EXPECT_EQ(seen[s][i], i) << "sender " << s;
        EXPECT_EQ(payloadSums[s], expectedSum) << "sender " << s;
    }
}

TEST(QueuedHandOff, TasksStillWaitingWhenItGoesAreDropped)
{
    int ran = 0;
    {
        app::QueuedHandOff handOff;
        std::thread sender([&] { handOff.post([&] { ++ran; }); });
        sender.join();
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(ran, 0);
}

} // namespace
