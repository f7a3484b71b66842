/*
 * Tops up the time already elapsed: with 900 of 2500 ms gone, a local event loop runs for 1600 ms.
 */
#include "mainwindow/startup/SplashWait.h"

#include <QEventLoop>
#include <QTimer>

namespace startup {

void waitForSplashTime(const QElapsedTimer& since, std::chrono::milliseconds minimum)
{
    const qint64 left = minimum.count() - since.elapsed();
    if (left <= 0)
        return;
    QEventLoop loop;
    QTimer::singleShot(int(left), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace startup
