/*
 * Keeps one thread asleep until a task or the stop flag arrives, and ends it only when stopping
 * with an empty queue.
 */
#include "application/threading/SerialWorker.h"

namespace app {

// m_thread is declared last, so the lock, queue and flag exist before run() touches them.
SerialWorker::SerialWorker() : m_thread([this] { run(); }) {}

SerialWorker::~SerialWorker()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void SerialWorker::post(std::function<void()> task)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_tasks.push_back(std::move(task));
    }
    m_wake.notify_one();
}

void SerialWorker::run()
{
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            // The condition is checked under the lock before sleeping, so a task posted earlier is
            // not missed.
            m_wake.wait(lock, [this] { return m_stopping || !m_tasks.empty(); });
            // Stopping still runs what was asked for before.
            if (m_tasks.empty())
                return;
            task = std::move(m_tasks.front());
            m_tasks.pop_front();
        }
        task();
    }
}

} // namespace app
