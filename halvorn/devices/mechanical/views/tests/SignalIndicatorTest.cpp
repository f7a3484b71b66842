// The signal indicator over a real model: the window shown for limits, the
// limits sent for a window, the bars, the Ctrl-drag of the contrast with
// real mouse events, and the automatic dynamic range disabling the slider.
#include "devices/mechanical/views/SignalIndicator.h"

#include "framework/base/DeviceCatalogue.h"
#include "devices/mechanical/model/DeviceMechanicalSonar.h"

#include <QProgressBar>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

namespace views {
namespace {

using Sonar = gui::DeviceMechanicalSonar;

// The slider's track is fixed at 256 pixels, so the handle heights and limits expected below can
// be worked out by hand. The sonar is declared before the indicator, so the indicator is destroyed
// first, while its model still exists.
class Indicator : public testing::Test {
protected:
    void SetUp() override
    {
        // The range is on and manual before the sonar is bound, because the slider takes input
        // only in that state.
        sonar->dynamicRange().setEnabled(true);
        sonar->dynamicRange().setAuto(false);
        indicator.onDeviceAdded(sonar);
        indicator.setFixedHeight(256);
        indicator.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&indicator));
        // The slider's track is the indicator's height.
        indicator.slider()->setFixedHeight(256);
        // Pending layout events must run before the height is checked, since the tests' arithmetic
        // rests on it.
        QApplication::processEvents();
        ASSERT_EQ(indicator.slider()->height(), 256);
    }
    std::shared_ptr<Sonar> sonar = std::make_shared<Sonar>(gui::DeviceCatalogue().findType(8));
    SignalIndicator indicator;
};

} // namespace

// The handle's height is the contrast, held between a sixth and a half of the track: 256 / 6 gives
// 42 and 256 / 2 gives 128.
TEST_F(Indicator, AWindowIsShownForLimitsAndLimitsAreSentForTheWindow)
{
    indicator.showWindow(64, 192);
    EXPECT_EQ(indicator.contrast(), 128) << "129 is more than half the track";
    EXPECT_EQ(indicator.slider()->value(), 128);
    indicator.applyWindow();
    // The gap below the handle is (256 - 128) * 128 / 255, about 64.25 pixels, which scales by 255
    // / 256 to 64. The top, 192.25 pixels, scales to 191.5 and is cut to 191, so a capped window
    // does not return the limits it was shown for.
    EXPECT_EQ(sonar->dynamicRange().minimum(), 64);
    EXPECT_EQ(sonar->dynamicRange().maximum(), 191);

    indicator.showWindow(100, 110);
    EXPECT_EQ(indicator.contrast(), 42) << "narrower than a sixth: a sixth of the track";
    // The slider moved by the user sends the limits; a window shown does not.
    sonar->dynamicRange().setLimits(1, 2);
    indicator.showWindow(10, 200);
    EXPECT_EQ(sonar->dynamicRange().minimum(), 1);
    indicator.slider()->setValue(0);
    EXPECT_EQ(sonar->dynamicRange().minimum(), 0);
    // At value 0 no gap is left below the handle, so the contrast alone sets the maximum: 128 *
    // 255 / 256 is cut to 127.
    EXPECT_EQ(sonar->dynamicRange().maximum(), indicator.contrast() * 255 / 256);
}

TEST_F(Indicator, TheBarsShowTheLastLinesAverageAndPeakAndTheSliderFollowsTheAutomaticRange)
{
    // Both readings turn from 0..255 into percent: 128 * 100 / 255 is cut to 50.
    emit sonar->propertyChanged(Sonar::KeyMeanPeak, QVariantList{255u, 128u});
    EXPECT_EQ(indicator.averageBar()->value(), 100);
    EXPECT_EQ(indicator.peakBar()->value(), 50);
    // Only the signal is emitted and the model's own flag stays manual, so the indicator has to
    // act on the value the signal carries.
    emit sonar->propertyChanged(Sonar::KeyDynamicRangeAuto, true);
    EXPECT_FALSE(indicator.slider()->isEnabled());
    sonar->dynamicRange().setLimits(5, 6);
    emit sonar->propertyChanged(Sonar::KeyDynamicLimits, QVariantList{64u, 192u});
    EXPECT_EQ(indicator.slider()->value(), 128);
    EXPECT_EQ(sonar->dynamicRange().minimum(), 5) << "an automatic window is not sent back";
    emit sonar->propertyChanged(Sonar::KeyDynamicRangeAuto, false);
    EXPECT_TRUE(indicator.slider()->isEnabled());
    // The hand controller's limits are shown and applied to the first sonar.
    emit sonar->propertyChanged(Sonar::KeyRemoteDynamicLimits, QVariantList{40u, 199u});
    // These limits arrive unchanged although they span 159, more than a handle capped at half the
    // track could give, so they do not pass through the window's arithmetic.
    EXPECT_EQ(sonar->dynamicRange().minimum(), 40);
    EXPECT_EQ(sonar->dynamicRange().maximum(), 199);
}

TEST_F(Indicator, DraggingWithCtrlMakesTheHandleTallerAndSendsNewLimits)
{
    // This window starts near a quarter of the track, so 20 more pixels stay under the cap of
    // half.
    indicator.showWindow(64, 128);
    const int before = indicator.contrast();
    const int value = indicator.slider()->value();
    QSlider* slider = indicator.slider();
    const QPoint start(8, 150);
    QTest::mousePress(slider, Qt::LeftButton, Qt::ControlModifier, start);
    // The move is built by hand because QTest::mouseMove takes no held button or modifier. Y grows
    // downwards, so subtracting 20 drags up.
    QMouseEvent move(QEvent::MouseMove, start - QPoint(0, 20), Qt::LeftButton, Qt::LeftButton, Qt::ControlModifier);
    QApplication::sendEvent(slider, &move);
    QTest::mouseRelease(slider, Qt::LeftButton, Qt::ControlModifier, start - QPoint(0, 20));
    EXPECT_EQ(indicator.contrast(), before + 20);
    EXPECT_EQ(slider->value(), value) << "the sensitivity is unchanged";
    // The slider's value shares out the track the handle leaves free, so a taller handle at the
    // same value shifts both limits.
    const double d = (256.0 - indicator.contrast()) * value / 255.0;
    EXPECT_EQ(sonar->dynamicRange().minimum(), int(d / 256.0 * 255.0));
    EXPECT_EQ(sonar->dynamicRange().maximum(), int((indicator.contrast() + d) / 256.0 * 255.0));
}

TEST(IndicatorBinding, TheSliderMovesTheWindowOnlyWhenTheSonarsRangeIsOnAndByHand)
{
    const struct {
        bool on, automatic, movable;
    } cases[] = {{true, false, true}, {true, true, false}, {false, false, false}};
    for (const auto& c : cases) {
        auto sonar = std::make_shared<Sonar>(gui::DeviceCatalogue().findType(8));
        sonar->dynamicRange().setEnabled(c.on);
        sonar->dynamicRange().setAuto(c.automatic);
        // 30 and 90 serve as markers: binding must leave them alone, so a later difference can
        // only come from the click.
        sonar->dynamicRange().setLimits(30, 90);
        SignalIndicator indicator;
        indicator.setFixedHeight(256);
        indicator.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&indicator));
        // Bound after the model is set up and with no signal emitted, the indicator must read the
        // range's state from the sonar itself.
        indicator.onDeviceAdded(sonar);
        QSlider* slider = indicator.slider();
        EXPECT_EQ(slider->isEnabled(), c.movable) << c.on << c.automatic;
        // A click low on the track pages the handle down when the slider takes it.
        QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(slider->width() / 2, slider->height() - 3));
        const bool moved = sonar->dynamicRange().minimum() != 30 || sonar->dynamicRange().maximum() != 90;
        EXPECT_EQ(moved, c.movable) << c.on << c.automatic;
    }
}

} // namespace views
