#include "device/CountingEvent.h"

#include <chrono>

namespace lmr {

void CountingEvent::signal()
{
    std::lock_guard<OrderedMutex> lock(m_mutex);
    ++m_count;
    m_condition.notify_one();
}

bool CountingEvent::wait(uint32_t milliseconds)
{
    std::unique_lock<OrderedMutex> lock(m_mutex);
    if (--m_count >= 0)
        return true;
    // The count went negative: this waiter owns one outstanding signal, so
    // the count returns above -1 exactly when a signal arrives.
    const bool signalled = m_condition.wait_for(lock, std::chrono::milliseconds(milliseconds),
                                                [this] { return m_count >= 0; });
    m_count = 0;
    return signalled;
}

int32_t CountingEvent::pending() const
{
    std::lock_guard<OrderedMutex> lock(m_mutex);
    return m_count;
}

} // namespace lmr
