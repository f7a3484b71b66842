#pragma once
// A clock the test moves by hand, for the sockets' reconnect and pacing timers.

#include "net/EventLoop.h"

#include <atomic>
#include <chrono>

namespace navtest {

class ManualClock : public navnet::Clock {
public:
    std::chrono::milliseconds now() const override { return std::chrono::milliseconds(m_now.load()); }
    void advance(std::chrono::milliseconds by) { m_now += by.count(); }

private:
    std::atomic<long long> m_now{1000000};
};

} // namespace navtest
