#pragma once
// A condition with a pending count: a wake that comes before the wait is not lost.

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace console {

class WakeSignal {
public:
    void wake()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_pending;
        m_condition.notify_all();
    }

    // Consumes one pending wake, or waits up to `timeout` for one.
    void wait(std::chrono::milliseconds timeout)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (--m_pending < 0) {
            m_condition.wait_for(lock, timeout, [this] { return m_pending >= 0; });
            m_pending = 0;
        }
    }

    // Waits until a wake is pending (without consuming it); false on timeout.
    bool waitPending(std::chrono::milliseconds timeout)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_condition.wait_for(lock, timeout, [this] { return m_pending > 0; });
    }

    void reset()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pending = 0;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_condition;
    int m_pending = 0;
};

} // namespace console
