/*
 * Turns timer timeouts into a signal carrying the milliseconds measured since the previous one, so
 * a late timeout reports its real length.
 */
#include "opengl/widget/RefreshTick.h"

#include <QCoreApplication>
#include <QPointer>

namespace opengl {

RefreshTick::RefreshTick(QObject* parent) : QObject(parent)
{
    connect(&m_timer, &QTimer::timeout, this, &RefreshTick::onTimer);
}

RefreshTick* RefreshTick::shared()
{
    static QPointer<RefreshTick> tick;
    // The pointer clears itself when the application object deletes the tick.
    if (!tick) {
        tick = new RefreshTick(QCoreApplication::instance());
        tick->start();
    }
    return tick;
}

void RefreshTick::start(int intervalMs)
{
    m_elapsed.start();
    m_timer.start(intervalMs);
}

void RefreshTick::stop() { m_timer.stop(); }

void RefreshTick::advance(qint64 ms) { emit refreshTimeout(ms); }

void RefreshTick::onTimer() { emit refreshTimeout(m_elapsed.restart()); }

} // namespace opengl
