// The Qt timer behind a device's alive timeout, on the real clock: restarted
// over and over it never expires while restarts keep coming, and expires
// once, a whole timeout after the last restart and never before it (Qt's
// coarse timers may fire up to 5 % early: the timer then waits out the rest);
// a shorter timeout takes over from a longer one running.
#include "framework/base/AliveTimer.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace {

constexpr int kTimeoutMs = 40;

// Processes events until `done` or `limitMs` have passed.
template <typename Done>
void processUntil(Done done, qint64 limitMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < limitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

TEST(QtAliveTimer, RestartsPushTheExpiryOutToATimeoutAfterTheLast)
{
    int expiries = 0;
    QElapsedTimer sinceLast;
    qint64 expiredAfter = -1;
    const auto timer = gui::makeAliveTimer([&] {
        ++expiries;
        expiredAfter = sinceLast.elapsed();
    });
    // Restarts for three timeouts' time: no expiry in between.
    QElapsedTimer span;
    span.start();
    while (span.elapsed() < 3 * kTimeoutMs) {
        timer->start(kTimeoutMs);
        sinceLast.start();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    EXPECT_EQ(expiries, 0);
    EXPECT_TRUE(timer->isActive());
    processUntil([&] { return expiries > 0; }, 60000);
    ASSERT_EQ(expiries, 1);
    // Whole milliseconds since just after the last restart: at most one short.
    EXPECT_GE(expiredAfter, kTimeoutMs - 1) << "a whole timeout after the last restart";
    EXPECT_FALSE(timer->isActive());
}

TEST(QtAliveTimer, AShorterTimeoutTakesOverFromALongerOne)
{
    int expiries = 0;
    const auto timer = gui::makeAliveTimer([&] { ++expiries; });
    timer->start(600000);
    timer->start(kTimeoutMs);
    processUntil([&] { return expiries > 0; }, 60000);
    EXPECT_EQ(expiries, 1);
    timer->start(kTimeoutMs);
    timer->stop();
    EXPECT_FALSE(timer->isActive());
}

} // namespace
