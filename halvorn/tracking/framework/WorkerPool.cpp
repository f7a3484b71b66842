/*
 * Splits one job into numbered parts that the caller and the helper threads claim from a shared
 * atomic counter until none is left. run() publishes the job under the lock, works on it too, then
 * waits until no helper is inside before it returns or rethrows the first failure.
 */
#include "tracking/framework/WorkerPool.h"

#include "common/UsableProcessors.h"

#include <algorithm>
#include <system_error>

namespace tracking {

WorkerPool::WorkerPool(unsigned helpers)
{
    try {
        for (unsigned i = 0; i < helpers; ++i)
            m_threads.emplace_back([this] { work(); });
    } catch (const std::system_error&) {
        // fewer helpers: the caller runs whatever they leave
    }
}

WorkerPool::~WorkerPool()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_stopping = true;
    }
    m_wake.notify_all();
    for (std::thread& t : m_threads)
        t.join();
}

unsigned WorkerPool::defaultHelpers(unsigned most)
{
    const unsigned processors = rdx::usableProcessors();
    return std::min(most, processors - 1);
}

void WorkerPool::runParts(const std::function<void(std::size_t)>& part, std::size_t count)
{
    // Each thread overshoots once: with a count of 3, a claim of 3 or more ends its loop.
    for (std::size_t k = m_next++; k < count; k = m_next++) {
        try {
            part(k);
        } catch (...) {
            std::lock_guard<std::mutex> lock(m_lock);
            if (!m_failure)
                m_failure = std::current_exception();
        }
    }
}

void WorkerPool::run(std::size_t count, const std::function<void(std::size_t)>& part)
{
    if (count == 0)
        return;
    if (m_threads.empty() || count == 1) {
        for (std::size_t k = 0; k < count; ++k)
            part(k);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_part = &part;
        m_count = count;
        m_next = 0;
        m_failure = nullptr;
        ++m_job;
    }
    m_wake.notify_all();
    runParts(part, count);
    std::exception_ptr failure;
    {
        // Every part is claimed by now; those on helpers have ended once no helper is inside.
        std::unique_lock<std::mutex> lock(m_lock);
        m_idle.wait(lock, [this] { return m_inside == 0; });
        // A helper that wakes late now finds no job and sleeps on, so it never follows a pointer
        // to a part that has gone.
        m_part = nullptr;
        failure = m_failure;
        m_failure = nullptr;
    }
    if (failure)
        std::rethrow_exception(failure);
}

void WorkerPool::work()
{
    std::uint64_t seen = 0;
    std::unique_lock<std::mutex> lock(m_lock);
    for (;;) {
        // Comparing job numbers stops a helper from rejoining a job it has already left while the
        // caller is still finishing it.
        m_wake.wait(lock, [&] { return m_stopping || (m_part && m_job != seen); });
        if (m_stopping)
            return;
        seen = m_job;
        const std::function<void(std::size_t)>& part = *m_part;
        const std::size_t count = m_count;
        // Counted under the same lock hold that read the job, so run() cannot return between the
        // two.
        ++m_inside;
        lock.unlock();
        runParts(part, count);
        lock.lock();
        if (--m_inside == 0)
            m_idle.notify_all();
    }
}

} // namespace tracking
