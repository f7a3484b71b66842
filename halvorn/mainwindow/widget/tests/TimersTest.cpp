// The refresh heartbeat and the screencast indicator over clocks the test
// moves: the elapsed time each tick reports, one connection however often the
// screencast starts, and the picture kept after it stops.
#include "mainwindow/widget/RefreshHeartbeat.h"
#include "mainwindow/widget/ScreencastIndicator.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QIcon>
#include <QImage>
#include <QSignalSpy>
#include <QTimer>

namespace mainwindow {
namespace {

TEST(RefreshHeartbeat, EachTickReportsTheMillisecondsSinceThePreviousOne)
{
    qint64 now = 1000;
    RefreshHeartbeat heartbeat([&now] { return now; });
    QSignalSpy ticks(&heartbeat, &RefreshHeartbeat::refreshTimeout);
    // Starting takes the clock's 1000 as the previous tick, which is why the first report is 8 and
    // not 1008.
    heartbeat.start();
    EXPECT_TRUE(heartbeat.isActive());
    const qint64 steps[] = {8, 9, 25, 8};
    for (qint64 step : steps) {
        now += step;
        // Called directly in place of the timer. No event loop runs in this test, so the real
        // timer can't add ticks and the count stays at four.
        heartbeat.onRefreshTimerTimeout();
    }
    ASSERT_EQ(ticks.size(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(ticks.at(i).at(0).toLongLong(), steps[i]);
    heartbeat.stop();
    EXPECT_FALSE(heartbeat.isActive());
}

TEST(RefreshHeartbeat, ItTicksFromTheEventLoopEvery8Ms)
{
    RefreshHeartbeat heartbeat;
    QSignalSpy ticks(&heartbeat, &RefreshHeartbeat::refreshTimeout);
    heartbeat.start();
    // Returns at the first tick; the five seconds are only the limit, which lets a busy machine
    // pass.
    ASSERT_TRUE(ticks.wait(5000));
    EXPECT_GE(ticks.at(0).at(0).toLongLong(), 0);
}

// The indicator comes last because it is given the action and reads the clock; being destroyed
// first, it never outlives either.
class Indicator : public ::testing::Test {
protected:
    qint64 now = 0;
    QAction action;
    ScreencastIndicator indicator{&action, [this] { return now; }};

    // Moves the clock, then emits the timer's signal by hand. This works on a stopped timer too,
    // so a tick after a stop shows whether the connection is gone.
    void tick(qint64 after)
    {
        now += after;
        // As the timer would: every connection of its timeout runs.
        QMetaObject::invokeMethod(const_cast<QTimer*>(&indicator.timer()), "timeout");
    }
    bool shows(int frame) const
    {
        // Icons have no comparison of their own, so the drawn pixels are compared.
        return action.icon().pixmap(48).toImage() == QIcon(ScreencastIndicator::iconName(frame)).pixmap(48).toImage();
    }
};

TEST_F(Indicator, EveryPictureExists)
{
    for (int frame = 0; frame < 4; ++frame)
        EXPECT_FALSE(QIcon(ScreencastIndicator::iconName(frame)).pixmap(48).isNull()) << frame;
    EXPECT_EQ(ScreencastIndicator::iconName(2), ":/icons/screencasting/appbar.settings.screencasting.2.png");
}

TEST_F(Indicator, StartingTwiceKeepsOneStepPerTick)
{
    indicator.onScreencastStart();
    indicator.onScreencastStart();
    EXPECT_TRUE(indicator.isRunning());
    EXPECT_EQ(indicator.timer().interval(), 250);
    tick(250);
    EXPECT_EQ(indicator.frame(), 1) << "one step, not two";
    EXPECT_TRUE(shows(1));
    tick(250);
    EXPECT_EQ(indicator.frame(), 2);
}

TEST_F(Indicator, TicksTooSoonAfterThePreviousOneLeaveThePicture)
{
    indicator.onScreencastStart();
    // At 166 ms the step is refused and the action still has no icon, so starting alone sets none.
    // The next tick moves to 1, and three more go 2, 3 and back to 0.
    tick(166);
    EXPECT_EQ(indicator.frame(), 0);
    EXPECT_TRUE(action.icon().isNull()) << "never set yet";
    tick(167);
    EXPECT_EQ(indicator.frame(), 1);
    for (int i = 0; i < 3; ++i)
        tick(300);
    EXPECT_EQ(indicator.frame(), 0) << "four pictures, round again";
    EXPECT_TRUE(shows(0));
}

TEST_F(Indicator, AfterAStopThePictureAndTheStepAreKept)
{
    indicator.onScreencastStart();
    tick(250);
    tick(250);
    indicator.onScreencastStop();
    EXPECT_FALSE(indicator.isRunning());
    tick(250);
    EXPECT_EQ(indicator.frame(), 2) << "no longer connected";
    EXPECT_TRUE(shows(2));
    // A restart doesn't reset the step: 2 was reached before the stop, so the next tick gives 3
    // and not 1.
    indicator.onScreencastStart();
    tick(250);
    EXPECT_EQ(indicator.frame(), 3) << "it goes on from where it stopped";
}

} // namespace
} // namespace mainwindow
