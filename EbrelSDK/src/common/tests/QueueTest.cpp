/*
 * Exercises the queue's contract on one thread and then under contention. Results come back
 * through output parameters, with the return value telling whether an item was there, so the tests
 * check both.
 */
#include "common/Queue.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

TEST(Queue, EmptyQueueLeavesTheOutputUntouched)
{
    Queue<int> queue;
    int out = 42;
    EXPECT_FALSE(queue.tryPop(out));
    EXPECT_FALSE(queue.front(out));
    EXPECT_EQ(out, 42);
}

TEST(Queue, PushCountsAndFrontPeeksBeforeTryPopRemoves)
{
    Queue<int> queue;
    EXPECT_EQ(queue.push(7), 1u);
    EXPECT_EQ(queue.push(8), 2u);
    int peeked = 0, popped = 0;
    EXPECT_TRUE(queue.front(peeked));
    EXPECT_TRUE(queue.tryPop(popped));
    EXPECT_EQ(peeked, 7);
    EXPECT_EQ(popped, 7);
    EXPECT_EQ(queue.size(), 1u);
}

TEST(Queue, DestructionDropsPointersWithoutFreeingAndDestroysValues)
{
    auto owned = std::make_unique<int>(5);
    auto tracker = std::make_shared<int>(1);
    {
        Queue<int*> pointers;
        pointers.push(owned.get());
        Queue<std::vector<std::shared_ptr<int>>> values;
        values.push({ tracker, tracker });
        // One reference is the local tracker, the other two sit in the queued vector.
        EXPECT_EQ(tracker.use_count(), 3);
    }
    EXPECT_EQ(*owned, 5);                 // still alive, still ours
    EXPECT_EQ(tracker.use_count(), 1);    // the queued vector was destroyed
}

TEST(Queue, ProducersAndConsumersLoseNothing)
{
    Queue<int> queue;
    constexpr int perProducer = 20000;
    std::vector<std::thread> producers;
    for (int p = 0; p < 3; ++p)
        producers.emplace_back([&, p] {
            // Each producer pushes its own range, the second 20000 to 39999, so together they push
            // every number from 0 to 59999 once.
            for (int i = 0; i < perProducer; ++i)
                queue.push(p * perProducer + i);
        });
    long long sum = 0;
    int received = 0;
    // Drains while the producers still push, so an empty queue only means try again.
    while (received < 3 * perProducer) {
        int item;
        if (queue.tryPop(item)) {
            sum += item;
            ++received;
        } else {
            std::this_thread::yield();
        }
    }
    for (auto& t : producers)
        t.join();
    // The product 60000 * 59999 is 3599940000, too large for a 32-bit int, hence long long.
    const long long n = 3LL * perProducer;
    EXPECT_EQ(sum, n * (n - 1) / 2);
}
