// The frame-rate gauge scene fed by the tracker: full height and green at the
// cap, half height and half-way between red and green at half the rate.
#include "mainwindow/widget/FPSTracker.h"
#include "mainwindow/widget/WidgetResources.h"

#include "QuickWarmUp.h"
#include "WidgetArtefacts.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QQuickItem>
#include <QQuickWidget>
#include <QTest>
#include <QUrl>

namespace mainwindow {
namespace {

// Drives the real QML scene through FPSTracker with a nanosecond clock moved by hand, then reads
// back the height, colour and text of the items named bar and rate. The scene must be loaded and
// exposed before the tracker is made, because its root object is the gauge handed to the tracker.
// Each phase makes 130 ticks, more than the 120 intervals the tracker keeps, so the second phase
// pushes out every interval of the first.
TEST(FPSGauge, TheBarFollowsTheRateTheTrackerWrites)
{
    test::warmUpQuickUntracked();
    ensureWidgetResources();
    QQuickWidget scene;
    scene.setResizeMode(QQuickWidget::SizeRootObjectToView);
    scene.setSource(QUrl(QStringLiteral("qrc:/images/fps.qml")));
    if (!scene.rootObject())
        GTEST_SKIP() << "the QtQuick QML modules are not installed on this machine";
    scene.resize(80, 100);
    scene.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&scene));
    QQuickItem* gauge = scene.rootObject();
    auto* bar = gauge->findChild<QQuickItem*>("bar");
    auto* rate = gauge->findChild<QQuickItem*>("rate");
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(rate, nullptr);

    qint64 now = 0;
    FPSTracker tracker(gauge, [&now] { return now; });
    for (int i = 0; i < 130; ++i) {
        now += 4000000;   // 4 ms: faster than the cap
        tracker.onFPSTimer();
    }
    EXPECT_DOUBLE_EQ(bar->height(), gauge->height());
    EXPECT_EQ(bar->property("color").value<QColor>(), QColor(0, 255, 0, 0x55));
    EXPECT_EQ(rate->property("text").toString(), "120");
    test::saveScreenshot(&scene, "fps-gauge-120");

    for (int i = 0; i < 130; ++i) {
        // Integer division gives 16666666 ns, a hair above 60 per second, which the tolerance of
        // half a pixel absorbs.
        now += 1000000000 / 60;
        tracker.onFPSTimer();
    }
    EXPECT_NEAR(bar->height(), gauge->height() / 2, 0.5);
    const QColor half = bar->property("color").value<QColor>();
    EXPECT_NEAR(half.red(), 128, 1);
    EXPECT_NEAR(half.green(), 128, 1);
    EXPECT_EQ(half.alpha(), 0x55);
    EXPECT_EQ(rate->property("text").toString(), "60");
}

} // namespace
} // namespace mainwindow
