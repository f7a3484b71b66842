/*
 * Runs posted tasks in order, one at a time, on a single worker thread, or on the caller's thread
 * when synchronous. The stop flag and the queue are shared under the queue mutex, which is
 * released before a task runs, so a task may itself post.
 */
#include "tracking/framework/NonBlockingProcessing.h"

#include <future>

namespace tracking {

NonBlockingProcessing::NonBlockingProcessing(bool synchronous) : m_synchronous(synchronous)
{
    if (!m_synchronous)
        m_worker = std::thread([this] { run(); });
}

NonBlockingProcessing::~NonBlockingProcessing() { stopProcessing(); }

void NonBlockingProcessing::stopProcessing()
{
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        m_stopped = true;
        m_queue.clear();
    }
    m_wake.notify_all();
    // A thread cannot join itself, so a stop called from within a task skips the wait.
    if (m_worker.joinable() && m_worker.get_id() != std::this_thread::get_id())
        m_worker.join();
}

void NonBlockingProcessing::drain()
{
    if (m_synchronous)
        return;
    // std::function needs a copyable callable and a promise can only be moved, hence the shared
    // pointer.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> ran = done->get_future();
    if (postTask([done] { done->set_value(); }))
        ran.wait();
}

bool NonBlockingProcessing::postTask(std::function<void()> task)
{
    if (m_synchronous) {
        {
            std::lock_guard<std::mutex> lock(m_queueMutex);
            if (m_stopped)
                return false;
        }
        task();
        return true;
    }
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        if (m_stopped)
            return false;
        m_queue.push_back(std::move(task));
    }
    m_wake.notify_one();
    return true;
}

void NonBlockingProcessing::run()
{
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock<std::mutex> lock(m_queueMutex);
            m_wake.wait(lock, [this] { return m_stopped || !m_queue.empty(); });
            // The stop flag is tested before the queue, so a stopped worker takes no further task.
            if (m_stopped)
                return;
            task = std::move(m_queue.front());
            m_queue.pop_front();
        }
        task();
    }
}

} // namespace tracking
