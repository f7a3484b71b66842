#pragma once
// A fixed set of helper threads that run the parts of one job beside the
// calling thread. The pool starts its helpers when made and joins them when
// destroyed. Parts are claimed in any order on any thread; a caller that
// needs a fixed order keeps each part's result in its own slot and merges
// the slots afterwards.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tracking {

class WorkerPool {
public:
    // `helpers` threads besides the caller; 0 runs every part on the caller.
    // Fewer are kept when the system refuses a thread.
    explicit WorkerPool(unsigned helpers);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    unsigned helperCount() const { return static_cast<unsigned>(m_threads.size()); }

    // Runs part(0) ... part(count - 1), each once, and returns when all have
    // ended; the first exception a part threw is thrown again here, after
    // the others have ended. One job at a time: the owner calls it from one
    // thread at a time, never from inside a part.
    void run(std::size_t count, const std::function<void(std::size_t)>& part);

    // Helpers for a pool that shares the machine: all but one processor, at most `most`.
    static unsigned defaultHelpers(unsigned most);

private:
    void work();
    void runParts(const std::function<void(std::size_t)>& part, std::size_t count);

    std::mutex m_lock;                   // guards everything below but the claim counter
    std::condition_variable m_wake;      // a helper: a new job, or the end
    std::condition_variable m_idle;      // the caller: the last helper left the job
    const std::function<void(std::size_t)>* m_part = nullptr;   // the job, while it runs
    std::size_t m_count = 0;
    std::atomic<std::size_t> m_next {0};   // the next part to claim
    std::uint64_t m_job = 0;               // counts jobs, so that a helper joins each once
    unsigned m_inside = 0;                 // helpers working on the current job
    std::exception_ptr m_failure;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

} // namespace tracking
