/*
 * Gathers tasks under a lock and runs them in batches on the object's own thread, with at most one
 * wake-up queued at a time.
 */
#include "application/threading/QueuedHandOff.h"

#include <QMetaObject>

namespace app {

QueuedHandOff::QueuedHandOff(QObject* parent) : QObject(parent) {}

void QueuedHandOff::post(std::function<void()> task)
{
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_waiting.push_back(std::move(task));
        wake = !m_wakeQueued;
        m_wakeQueued = true;
    }
    // One wake-up for all that wait: the receiver takes the whole queue.
    if (wake)
        QMetaObject::invokeMethod(this, "runWaiting", Qt::QueuedConnection);
}

void QueuedHandOff::runWaiting()
{
    std::deque<std::function<void()>> tasks;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Swapped out so the tasks run unlocked and may post again; clearing the flag here makes
        // such a post queue a fresh wake-up.
        tasks.swap(m_waiting);
        m_wakeQueued = false;
    }
    for (auto& task : tasks)
        task();
}

} // namespace app
