/*
 * Runs a precise timer and reports with each tick the time measured by the clock, not the nominal
 * interval, so a late tick carries a larger number.
 */
#include "mainwindow/widget/RefreshHeartbeat.h"

#include <QElapsedTimer>

#include <memory>

namespace mainwindow {

RefreshHeartbeat::RefreshHeartbeat(Clock clock, QObject* parent) : QObject(parent), m_clock(std::move(clock))
{
    if (!m_clock) {
        auto started = std::make_shared<QElapsedTimer>();
        started->start();
        m_clock = [started] { return started->elapsed(); };
    }
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &RefreshHeartbeat::onRefreshTimerTimeout);
}

void RefreshHeartbeat::start()
{
    m_timer.setInterval(intervalMsecs);
    m_timer.start();
    // Measuring starts anew here, so the first tick after a pause does not include the pause.
    m_last = m_clock();
}

void RefreshHeartbeat::stop()
{
    m_timer.stop();
}

void RefreshHeartbeat::onRefreshTimerTimeout()
{
    const qint64 now = m_clock();
    const qint64 elapsed = now - m_last;
    m_last = now;
    emit refreshTimeout(elapsed);
}

} // namespace mainwindow
