#pragma once
// The relayed bridge's command thread: it steps the run at least once a
// second, at once when woken, and at the time limit of the step it waits in.
//
// The bridge may be destroyed on this thread, from inside a report to the
// host. Then the thread cannot be joined: the destructor marks the shared
// block and lets the thread go, and the thread, back from the report, leaves
// without touching the bridge again.

#include "MagrelayKit/KitBackend.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

class HalvornMagrelay;

namespace magrelay {

class Worker {
public:
    struct Shared {
        std::mutex mutex;   // guards only the waiting and waking
        std::condition_variable wakeUp;
        bool woken = false;
        std::atomic<bool> running{true};
        std::atomic<bool> ownerDestroyed{false};
        // The host's thread is reporting a step it just took; the worker
        // leaves the run alone until the report is made.
        std::atomic<bool> hostReporting{false};

        // Through the block, not the worker: once the host's thread clears
        // its report flag the worker may run on and the bridge be destroyed
        // from one of its reports, so that thread wakes it through its own
        // reference to the block.
        void wake()
        {
            {
                std::lock_guard<std::mutex> lock(mutex);
                woken = true;
            }
            wakeUp.notify_all();
        }
    };
    using Clock = std::chrono::steady_clock;

    Worker(HalvornMagrelay& owner, kit::TimeLimits limits);
    ~Worker();
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    void wake();
    const std::shared_ptr<Shared>& shared() const { return m_shared; }
    const kit::TimeLimits& limits() const { return m_limits; }

    // Only on the worker's thread, from the steps.
    void setDeadline(std::chrono::milliseconds fromNow) { m_deadline = Clock::now() + fromNow; }
    void clearDeadline() { m_deadline.reset(); }
    bool deadlinePassed() const { return m_deadline && Clock::now() >= *m_deadline; }

private:
    static void run(std::shared_ptr<Shared> shared, Worker* worker, HalvornMagrelay* owner);
    std::chrono::milliseconds nextWait() const;

    const kit::TimeLimits m_limits;
    std::optional<Clock::time_point> m_deadline;
    std::shared_ptr<Shared> m_shared;
    std::thread m_thread;
};

} // namespace magrelay
