/*
 * Runs tasks one at a time on a single worker thread, in the order they were queued. The mutex
 * guards both the queue and the stop flag, and the condition variable wakes the worker for either.
 */
#include "FakeMapperThread.h"

namespace magrelay::fake {

FakeMapperThread::FakeMapperThread() : m_thread(&FakeMapperThread::run, this) {}

FakeMapperThread::~FakeMapperThread()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_posted.notify_all();
    m_thread.join();
}

std::future<void> FakeMapperThread::post(std::function<void()> task)
{
    std::packaged_task<void()> packaged(std::move(task));
    std::future<void> done = packaged.get_future();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopping)
            return done;   // dropped: the future reports a broken promise
        m_tasks.push_back(std::move(packaged));
    }
    m_posted.notify_all();
    return done;
}

void FakeMapperThread::postAndWait(std::function<void()> task)
{
    if (onThisThread()) {
        task();
        return;
    }
    // The wait also ends when the task is dropped, because a broken promise makes the future
    // ready.
    post(std::move(task)).wait();
}

void FakeMapperThread::run()
{
    for (;;) {
        std::packaged_task<void()> task;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_posted.wait(lock, [this] { return m_stopping || !m_tasks.empty(); });
            // Checked before the queue, so stopping wins over tasks still pending.
            if (m_stopping)
                return;
            task = std::move(m_tasks.front());
            m_tasks.pop_front();
        }
        // Runs unlocked, so a task may itself call post.
        task();
    }
}

} // namespace magrelay::fake
