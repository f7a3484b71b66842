#include "mainwindow/BoundedWait.h"

#include <QEventLoop>
#include <QTimer>

#include <algorithm>

namespace mainwindow {

SteadyClock systemSteadyClock()
{
    return [] { return std::chrono::steady_clock::now(); };
}

bool waitProcessingEvents(const std::function<bool()>& condition, std::chrono::milliseconds limit,
                          const SteadyClock& clock, std::chrono::milliseconds slice)
{
    const auto deadline = clock() + limit;
    while (!condition()) {
        const auto now = clock();
        if (now >= deadline)
            return condition();
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
        // Sleeps in the event loop until something arrives or the slice ends.
        QEventLoop loop;
        QTimer::singleShot(std::max<std::chrono::milliseconds>(std::min(left, slice), std::chrono::milliseconds(1)),
                           &loop, &QEventLoop::quit);
        loop.processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

} // namespace mainwindow
