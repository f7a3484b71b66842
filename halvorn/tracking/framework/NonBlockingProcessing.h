#pragma once
// The processing base of trackers and image filters: one worker thread fed
// by a task queue, and a recursive processor lock. A processor built
// synchronous runs each posted task at once on the caller's thread.
//
// A concrete processor calls stopProcessing() first in its destructor, so
// that the task in progress ends and no queued task runs against a
// half-destroyed object.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace tracking {

class NonBlockingProcessing {
public:
    explicit NonBlockingProcessing(bool synchronous);
    virtual ~NonBlockingProcessing();
    NonBlockingProcessing(const NonBlockingProcessing&) = delete;
    NonBlockingProcessing& operator=(const NonBlockingProcessing&) = delete;

    // Frames one processor works on at a time: the owner's in-flight bound.
    int threadCount() const { return 1; }
    bool isSynchronous() const { return m_synchronous; }

    // Drops the queued tasks, waits for the running one and ends the
    // worker. Later posts are dropped. Safe to call more than once.
    void stopProcessing();

    // Returns once every task posted before the call has run (at once for a
    // synchronous or stopped processor). Never called from the worker.
    void drain();

    // The processor lock: guards a processor's state against the worker.
    std::recursive_mutex& processorLock() { return m_lock; }

protected:
    // Runs the task at once (synchronous) or queues it for the worker;
    // false when the processor has stopped and the task was dropped.
    bool postTask(std::function<void()> task);

private:
    void run();

    const bool m_synchronous;
    std::recursive_mutex m_lock;
    std::mutex m_queueMutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_queue;
    bool m_stopped = false;
    std::thread m_worker;
};

} // namespace tracking
