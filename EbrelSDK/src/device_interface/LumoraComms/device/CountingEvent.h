#pragma once
// An event that counts its signals: each signal lets one wait pass, and a
// wait that times out forgets whatever count was left.

#include "transport/LockOrder.h"

#include <cstdint>

namespace lmr {

class CountingEvent {
public:
    void signal();
    // True when a signal was pending or arrived within the time-out.
    // wait(0) consumes a stale signal before a new request is sent.
    bool wait(uint32_t milliseconds);
    int32_t pending() const;

private:
    mutable OrderedMutex m_mutex{LockLevel::Signal};
    OrderedConditionVariable m_condition;
    int32_t m_count = 0;
};

} // namespace lmr
