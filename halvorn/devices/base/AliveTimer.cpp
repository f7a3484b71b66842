#include "devices/base/AliveTimer.h"

#include <QDeadlineTimer>
#include <QTimer>

#include <algorithm>
#include <climits>

namespace gui {

namespace {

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
        const QDeadlineTimer deadline(std::max(0, milliseconds));
        m_deadline = deadline;
        if (m_timer.isActive() && !(deadline < m_firesAt))
            return;
        m_firesAt = deadline;
        m_timer.start(std::max(0, milliseconds));
    }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }

private:
    void onTimeout()
    {
        const qint64 left = m_deadline.remainingTime();
        if (left > 0) {
            m_firesAt = m_deadline;
            m_timer.start(static_cast<int>(std::min<qint64>(left, INT_MAX)));
            return;
        }
        m_expiry();
    }

    std::function<void()> m_expiry;
    QTimer m_timer;
    QDeadlineTimer m_deadline;
    QDeadlineTimer m_firesAt;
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
