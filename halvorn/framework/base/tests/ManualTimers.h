#pragma once
// Alive timers on a clock the test moves: installed for the object's life,
// every timer created meanwhile fires when the test advances past its deadline.

#include "framework/base/AliveTimer.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace devicestest {

class ManualTimers {
public:
    ManualTimers() { gui::setAliveTimerFactory(factory()); }
    ~ManualTimers()
    {
        gui::setAliveTimerFactory({});
        for (Timer* timer : m_timers)
            timer->owner = nullptr;
    }
    ManualTimers(const ManualTimers&) = delete;
    ManualTimers& operator=(const ManualTimers&) = delete;

    // Moves the clock; timers due by then fire in deadline order.
    void advance(long long milliseconds)
    {
        const long long target = m_now + milliseconds;
        for (;;) {
            Timer* next = nullptr;
            for (Timer* timer : m_timers)
                if (timer->active && timer->deadline <= target && (!next || timer->deadline < next->deadline))
                    next = timer;
            if (!next)
                break;
            m_now = next->deadline;
            next->active = false;
            next->expiry();
        }
        m_now = target;
    }
    long long now() const { return m_now; }
    // Timers on this clock, for an object that takes its own factory.
    gui::AliveTimerFactory factory()
    {
        return [this](std::function<void()> expiry) -> std::unique_ptr<gui::AliveTimer> {
            auto timer = std::make_unique<Timer>(this, std::move(expiry));
            m_timers.push_back(timer.get());
            return timer;
        };
    }
    // Milliseconds until the next timer fires; -1 when none runs.
    long long untilNext() const
    {
        long long best = -1;
        for (const Timer* timer : m_timers)
            if (timer->active && (best < 0 || timer->deadline - m_now < best))
                best = timer->deadline - m_now;
        return best;
    }

private:
    struct Timer : gui::AliveTimer {
        Timer(ManualTimers* o, std::function<void()> e) : owner(o), expiry(std::move(e)) {}
        ~Timer() override
        {
            if (owner)
                owner->m_timers.erase(std::remove(owner->m_timers.begin(), owner->m_timers.end(), this),
                                      owner->m_timers.end());
        }
        void start(int milliseconds) override
        {
            active = true;
            deadline = (owner ? owner->m_now : 0) + milliseconds;
        }
        void stop() override { active = false; }
        bool isActive() const override { return active; }

        ManualTimers* owner;
        std::function<void()> expiry;
        bool active = false;
        long long deadline = 0;
    };

    long long m_now = 0;
    std::vector<Timer*> m_timers;
};

} // namespace devicestest
