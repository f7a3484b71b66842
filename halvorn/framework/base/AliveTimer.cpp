#include "framework/base/AliveTimer.h"

#include <QTimer>

#include <algorithm>
#include <climits>
#include <cstdint>

#include <time.h>

namespace gui {

namespace {

// The monotonic clock, in nanoseconds. The kernel's coarse clock would be
// cheaper to read (a few nanoseconds, where this one takes 20-35 on a
// virtual machine, and a restart comes with every record), but on a loaded
// machine it can lag by more than its step, and a deadline taken from it
// then comes early.
std::int64_t nowNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Restarted for every record a device takes, often hundreds of times a
// second: a restart that would fire no earlier only moves the deadline, and
// the running timer, when it fires before it, waits out the rest. The
// expiry comes when it would have after the last restart.
class QtAliveTimer : public AliveTimer {
public:
    explicit QtAliveTimer(std::function<void()> expiry) : m_expiry(std::move(expiry))
    {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { onTimeout(); });
    }
    void start(int milliseconds) override
    {
        const int ms = std::max(0, milliseconds);
        const std::int64_t deadline = nowNs() + std::int64_t(ms) * 1000000;
        m_deadlineNs = deadline;
        if (m_timer.isActive() && deadline >= m_firesAtNs)
            return;
        m_firesAtNs = deadline;
        m_timer.start(ms);
    }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }

private:
    void onTimeout()
    {
        const std::int64_t leftNs = m_deadlineNs - nowNs();
        if (leftNs > 0) {
            m_firesAtNs = m_deadlineNs;
            m_timer.start(static_cast<int>(std::min<std::int64_t>((leftNs + 999999) / 1000000, INT_MAX)));
            return;
        }
        m_expiry();
    }

    std::function<void()> m_expiry;
    QTimer m_timer;
    std::int64_t m_deadlineNs = 0;   // a timeout after the last start
    std::int64_t m_firesAtNs = 0;    // when the running QTimer was set to fire
};

AliveTimerFactory& installedFactory()
{
    static AliveTimerFactory factory;
    return factory;
}

} // namespace

std::unique_ptr<AliveTimer> makeAliveTimer(std::function<void()> expiry)
{
    if (installedFactory())
        return installedFactory()(std::move(expiry));
    return std::make_unique<QtAliveTimer>(std::move(expiry));
}

void setAliveTimerFactory(AliveTimerFactory factory) { installedFactory() = std::move(factory); }

} // namespace gui
