/*
 * Steps an action's icon from a repeating timer, but only when the clock confirms that enough time
 * has passed since the previous tick.
 */
#include "mainwindow/widget/ScreencastIndicator.h"

#include "mainwindow/widget/WidgetResources.h"

#include <QAction>
#include <QElapsedTimer>
#include <QIcon>

#include <memory>

namespace mainwindow {

ScreencastIndicator::ScreencastIndicator(QAction* action, Clock clock, QObject* parent)
    : QObject(parent), m_action(action), m_clock(std::move(clock))
{
    ensureWidgetResources();
    if (!m_clock) {
        auto started = std::make_shared<QElapsedTimer>();
        started->start();
        m_clock = [started] { return started->elapsed(); };
    }
}

QString ScreencastIndicator::iconName(int frame)
{
    return QStringLiteral(":/icons/screencasting/appbar.settings.screencasting.%1.png").arg(frame);
}

void ScreencastIndicator::onScreencastStart()
{
    // The unique connection keeps a second start without a stop from handling every tick twice.
    connect(&m_timer, &QTimer::timeout, this, &ScreencastIndicator::onScreencastAnimTimerTimeout,
            Qt::UniqueConnection);
    m_timer.setInterval(intervalMsecs);
    m_timer.start();
    m_last = m_clock();
}

void ScreencastIndicator::onScreencastStop()
{
    disconnect(&m_timer, &QTimer::timeout, this, &ScreencastIndicator::onScreencastAnimTimerTimeout);
    m_timer.stop();
}

void ScreencastIndicator::onScreencastAnimTimerTimeout()
{
    const qint64 now = m_clock();
    const qint64 elapsed = now - m_last;
    // Taken over even when no step follows, so short gaps do not add up: ticks 100 ms apart would
    // never turn the picture.
    m_last = now;
    if (elapsed <= stepMsecs)
        return;
    // Frame 3 is followed by 0. The count goes on even when the action has been destroyed.
    m_frame = (m_frame + 1) % 4;
    if (m_action)
        m_action->setIcon(QIcon(iconName(m_frame)));
}

} // namespace mainwindow
