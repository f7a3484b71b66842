/*
 * Drives FrameHandOff with hand-written processors and checks which frames it posts, keeps waiting
 * or discards. The first tests use a processor that only records its posts, so a frame stays in
 * flight until the test itself calls onCompleted, and the counts after each step are exact. The
 * last test has a real worker thread that calls onCompleted on its own, so completions overlap
 * with new hand-offs. The id given to post ties the two directions together: the same id must come
 * back in onCompleted to free the place.
 */
#include "devices/lumora/imagepath/FrameHandOff.h"
#include "TestFrames.h"
#include "support/Eventually.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <thread>
#include <vector>

namespace lumora {
namespace {

using testing::makeFrame;

// Remembers what it was given; answers only when the test says so.
class RecordingProcessor : public FrameProcessor {
public:
    explicit RecordingProcessor(int workers = 1) : m_workers(workers) {}
    int workerCount() const override { return m_workers; }
    void post(const CTgtImg& frame, std::uint32_t frameId) override
    {
        // Ping time and id are enough to tell which frame was posted and to answer for it later,
        // so the pixels are not kept.
        posted.push_back({frame.m_header.m_pingTime, frameId});
    }
    struct Post {
        double pingTime;
        std::uint32_t id;
    };
    std::vector<Post> posted;

private:
    int m_workers;
};

CTgtImg frameAt(double t) { return makeFrame(4, 4, 0, t); }

TEST(FrameHandOffTest, ABusyWorkerKeepsOnlyTheNewestWaitingFrame)
{
    RecordingProcessor filter;
    FrameHandOff handOff;
    // Frame 1 takes the only worker, frame 2 waits, and frame 3 pushes frame 2 out: one posted,
    // one waiting, one discarded.
    handOff.handOff(frameAt(1), filter);
    handOff.handOff(frameAt(2), filter);
    handOff.handOff(frameAt(3), filter);
    ASSERT_EQ(filter.posted.size(), 1u);
    EXPECT_EQ(handOff.waiting(), 1u);
    EXPECT_EQ(handOff.discarded(), 1u);

    // The completion itself posts the waiting frame through the processor passed in; no further
    // handOff call is needed to get it moving.
    handOff.onCompleted(filter.posted[0].id, filter);
    ASSERT_EQ(filter.posted.size(), 2u);
    EXPECT_EQ(filter.posted[1].pingTime, 3.0) << "frame 2 was dropped, frame 3 goes next";
    EXPECT_NE(filter.posted[1].id, filter.posted[0].id);
    EXPECT_EQ(handOff.waiting(), 0u);
    EXPECT_EQ(handOff.inFlight(), std::vector<std::uint32_t>{filter.posted[1].id});
}

TEST(FrameHandOffTest, AnUnknownCompletionLeavesTheFramesInFlight)
{
    RecordingProcessor filter;
    FrameHandOff handOff;
    handOff.handOff(frameAt(1), filter);
    const auto before = handOff.inFlight();
    // Only one id is in flight, so adding 100 to it cannot match. Had the stray id freed the
    // place, inFlight would have changed.
    handOff.onCompleted(before.front() + 100, filter);
    EXPECT_EQ(handOff.inFlight(), before);
    EXPECT_EQ(filter.posted.size(), 1u);
}

TEST(FrameHandOffTest, TheBoundIsTheWorkerCount)
{
    // The worker count bounds the posted frames and, separately, the waiting ones: with 2 workers
    // and 6 frames, 2 are posted, 2 wait and 2 are discarded. A count of 0 behaves like 1, so 3
    // frames give one of each.
    struct Case {
        int workers;
        int frames;
        std::size_t posted, waiting;
        std::uint64_t discarded;
    } cases[] = {{1, 1, 1, 0, 0}, {1, 5, 1, 1, 3}, {2, 3, 2, 1, 0}, {2, 6, 2, 2, 2}, {3, 3, 3, 0, 0},
                 {0, 3, 1, 1, 1}};
    for (const Case& c : cases) {
        RecordingProcessor worker(c.workers);
        FrameHandOff handOff;
        for (int i = 0; i < c.frames; ++i)
            handOff.handOff(frameAt(i + 1), worker);
        EXPECT_EQ(worker.posted.size(), c.posted) << c.workers << " workers, " << c.frames << " frames";
        EXPECT_EQ(handOff.waiting(), c.waiting) << c.workers << " workers, " << c.frames << " frames";
        EXPECT_EQ(handOff.discarded(), c.discarded) << c.workers << " workers, " << c.frames << " frames";
    }
}

TEST(FrameHandOffTest, ClearingFreesAWorkerThatWillNeverAnswer)
{
    RecordingProcessor oldTracker;
    FrameHandOff handOff;
    handOff.handOff(frameAt(1), oldTracker);
    handOff.handOff(frameAt(2), oldTracker);
    handOff.clear();
    EXPECT_TRUE(handOff.inFlight().empty());
    EXPECT_EQ(handOff.waiting(), 0u);

    // The old processor never completed frame 1, yet frame 3 is posted at once, because clear()
    // gave up the place in flight. Frame 2 went with it and does not reach the new processor.
    RecordingProcessor newTracker;
    handOff.handOff(frameAt(3), newTracker);
    ASSERT_EQ(newTracker.posted.size(), 1u);
    EXPECT_EQ(newTracker.posted[0].pingTime, 3.0);
}

// A worker thread answering while the GUI thread keeps handing frames on:
// never more than one in flight and one waiting, and the last frame arrives.
class ThreadedProcessor : public FrameProcessor {
public:
    explicit ThreadedProcessor(FrameHandOff& handOff) : m_handOff(handOff), m_thread([this] { run(); }) {}
    ~ThreadedProcessor() override
    {
        {
            // The flag is set under the mutex so that the worker cannot test the wait condition,
            // miss the change and then sleep through the notification.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        // The thread uses the mutex, the queue and the hand-off, so it has to end before the
        // members are destroyed.
        m_thread.join();
    }
    int workerCount() const override { return 1; }
    void post(const CTgtImg& frame, std::uint32_t frameId) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queue.push_back({frame, frameId});
        maxQueued = std::max(maxQueued, m_queue.size());
        m_wake.notify_all();
    }
    std::atomic<double> lastDone{0.0};
    std::size_t maxQueued = 0;

private:
    void run()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (true) {
            m_wake.wait(lock, [this] { return m_stop || !m_queue.empty(); });
            // A stop request alone does not end the loop: jobs still queued are worked off first,
            // and the thread returns once the queue is empty.
            if (m_queue.empty())
                return;
            auto job = std::move(m_queue.front());
            m_queue.erase(m_queue.begin());
            // onCompleted may call post on this same thread, and post locks m_mutex. Holding the
            // lock across the call would deadlock, since std::mutex is not recursive.
            lock.unlock();
            lastDone = job.first.m_header.m_pingTime;
            m_handOff.onCompleted(job.second, *this);
            lock.lock();
        }
    }

    FrameHandOff& m_handOff;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<std::pair<CTgtImg, std::uint32_t>> m_queue;
    bool m_stop = false;
    // Declared last so that it is constructed last: run() starts at once and needs the mutex, the
    // condition, the queue and m_stop already initialised.
    std::thread m_thread;
};

TEST(FrameHandOffTest, AWorkerThreadNeverHoldsMoreThanTheBound)
{
    // Lives outside the inner scope because the worker's thread holds a reference to it until the
    // worker's destructor has joined.
    FrameHandOff handOff;
    {
        ThreadedProcessor worker(handOff);
        for (int i = 1; i <= 500; ++i) {
            handOff.handOff(frameAt(i), worker);
            EXPECT_LE(handOff.inFlight().size(), 1u);
            EXPECT_LE(handOff.waiting(), 1u);
        }
        // Frames in between may be discarded, but nothing follows frame 500 to replace it, so it
        // must arrive.
        EXPECT_TRUE(testsupport::eventually([&] { return worker.lastDone.load() == 500.0; }))
            << "the newest frame always reaches the worker";
        EXPECT_LE(worker.maxQueued, 1u);
    }
    // Checked only after the worker is destroyed: lastDone is set before onCompleted runs, so at
    // 500 the last frame may still count as in flight. The join guarantees that the call has
    // finished.
    EXPECT_TRUE(handOff.inFlight().empty());
}

} // namespace
} // namespace lumora
