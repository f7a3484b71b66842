// The frame-rate tracker over a clock the test moves: the shown rate, its cap,
// the window of 120 intervals, and an idle window that writes the gauge no
// more once it has settled.
#include "mainwindow/widget/FPSTracker.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QQuickItem>
#include <QTimer>

namespace mainwindow {
namespace {

constexpr qint64 nsPerSecond = 1000000000;

struct FakeClock {
    qint64 now = 5 * nsPerSecond;
    FPSTracker::Clock clock()
    {
        return [this] { return now; };
    }
    void advance(double seconds) { now += qint64(seconds * double(nsPerSecond)); }
};

// Counts the writes of the gauge's "fps" property.
class GaugeWrites : public QObject {
public:
    explicit GaugeWrites(QObject* gauge) { gauge->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::DynamicPropertyChange)
            ++writes;
        return false;
    }
    int writes = 0;
};

TEST(FPSTracker, AnIdleLoopSettlesAtTheCapOf120)
{
    FakeClock time;
    QQuickItem gauge;
    FPSTracker tracker(&gauge, time.clock());
    for (int i = 0; i < 200; ++i) {
        time.advance(0.001);   // faster than the cap
        tracker.onFPSTimer();
    }
    EXPECT_NEAR(tracker.fps(), 120.0, 1e-9);
    EXPECT_EQ(tracker.intervalCount(), FPSTracker::maximumIntervals);
    EXPECT_NEAR(gauge.property("fps").toDouble(), 120.0, 1e-9);
}

TEST(FPSTracker, OneLongIntervalHalvesTheRateUntilItIsPushedOut)
{
    FakeClock time;
    FPSTracker tracker(nullptr, time.clock());
    for (int i = 0; i < 119; ++i) {
        time.advance(1.0 / 120.0);
        tracker.onFPSTimer();
    }
    time.advance(1.0);
    tracker.onFPSTimer();
    EXPECT_NEAR(tracker.fps(), 1.0 / (1.99167 / 120.0), 0.01);
    EXPECT_NEAR(tracker.fps(), 60.25, 0.01);
    for (int i = 0; i < 119; ++i) {
        time.advance(1.0 / 120.0);
        tracker.onFPSTimer();
    }
    EXPECT_LT(tracker.fps(), 100.0) << "still inside the window of 120";
    time.advance(1.0 / 120.0);
    tracker.onFPSTimer();
    EXPECT_NEAR(tracker.fps(), 120.0, 1e-6);
}

TEST(FPSTracker, TheHeartbeatTicksItAndASettledRateIsNotWrittenAgain)
{
    FakeClock time;
    QQuickItem gauge;
    GaugeWrites writes(&gauge);
    FPSTracker tracker(&gauge, time.clock());
    for (int i = 0; i < 300; ++i) {
        time.advance(0.008);
        tracker.onRefreshTimeout(8);
    }
    EXPECT_NEAR(tracker.fps(), 120.0, 1e-9);
    const int settled = writes.writes;
    EXPECT_GE(settled, 1);
    for (int i = 0; i < 1000; ++i) {
        time.advance(0.008);
        tracker.onRefreshTimeout(8);
    }
    EXPECT_EQ(writes.writes, settled) << "a steady rate repaints nothing";
    EXPECT_EQ(tracker.gaugeWrites(), settled);
}

TEST(FPSTracker, ItRunsNoTimerOfItsOwn)
{
    // Its ticks come from the heartbeat only: left alone, no timer event
    // reaches it however often the event loop comes round.
    FakeClock time;
    FPSTracker tracker(nullptr, time.clock());
    EXPECT_TRUE(tracker.findChildren<QTimer*>().isEmpty());
    struct TimerEvents : QObject {
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Timer)
                ++count;
            return false;
        }
        int count = 0;
    } timerEvents;
    tracker.installEventFilter(&timerEvents);
    for (int i = 0; i < 50; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    EXPECT_EQ(timerEvents.count, 0);
    EXPECT_EQ(tracker.intervalCount(), 0);
    EXPECT_EQ(tracker.fps(), 0.0);
}

} // namespace
} // namespace mainwindow
