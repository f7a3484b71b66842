#include "mainwindow/widget/FPSTracker.h"

#include <QElapsedTimer>
#include <QQuickItem>

#include <cmath>
#include <memory>
#include <numeric>

namespace mainwindow {

FPSTracker::FPSTracker(QQuickItem* gauge, Clock clock) : m_gauge(gauge), m_clock(std::move(clock))
{
    if (!m_clock) {
        auto started = std::make_shared<QElapsedTimer>();
        started->start();
        m_clock = [started] { return started->nsecsElapsed(); };
    }
    m_last = m_clock();
}

void FPSTracker::onRefreshTimeout(qlonglong)
{
    onFPSTimer();
}

void FPSTracker::onFPSTimer()
{
    const qint64 now = m_clock();
    double dt = double(now - m_last) / 1e9;
    m_last = now;
    if (dt < shortestInterval)
        dt = shortestInterval;
    m_intervals.push_front(dt);
    while (m_intervals.size() > std::size_t(maximumIntervals))
        m_intervals.pop_back();
    // Summed afresh: a running sum would drift over a long run.
    const double sum = std::accumulate(m_intervals.begin(), m_intervals.end(), 0.0);
    // Rounded to a millionth: the sum of equal intervals must give the same
    // rate on every tick, not one that flickers around a whole number.
    m_fps = std::round(1e6 / (sum / double(m_intervals.size()))) / 1e6;
    // The gauge repaints on every write: it is written only when the number
    // it shows changes or its bar would move visibly.
    const bool visible = std::floor(m_fps) != std::floor(m_shown) || std::fabs(m_fps - m_shown) >= 0.5;
    if (m_gauge && visible) {
        m_shown = m_fps;
        ++m_gaugeWrites;
        m_gauge->setProperty("fps", m_fps);
    }
}

} // namespace mainwindow
