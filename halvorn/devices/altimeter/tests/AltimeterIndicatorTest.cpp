// The signal indicator's handle: a dynamic-range window placed on the slider
// and read back from it, its band within its limits, a slider without room,
// and the window written into the altimeter when the handle moves; the handle
// painted in the altimeter's palette, and painted again only when its sheet
// changes; a Ctrl drag by real mouse events stretching the window.
#include "devices/altimeter/model/DeviceAltimeter.h"
#include "application/testsupport/WidgetChanges.h"
#include "devices/altimeter/views/AltimeterSignalIndicator.h"
#include "framework/base/DeviceCatalogue.h"
#include "framework/base/DeviceStatus.h"

#include "opengl/palettes/Palettes.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QProgressBar>
#include <QTest>
#include <QSignalSpy>
#include <QSlider>

#include <gtest/gtest.h>

#include <cstring>
#include <utility>

using namespace gui;

namespace {

TEST(IndicatorHandle, AWindowComesBackLessItsTruncations)
{
    struct Case {
        double lower, upper, height;
        int band, value;
        unsigned backLower, backUpper;
    } cases[] = {
        {7, 80, 255, 73, 9, 6, 79},
        {0, 255, 255, 127, 0, 0, 127},    // at most half the height
        {100, 101, 255, 42, 119, 99, 141}, // at least a sixth
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lower);
        const IndicatorHandle handle = handleForWindow(c.lower, c.upper, c.height);
        EXPECT_EQ(handle.band, c.band);
        EXPECT_EQ(handle.value, c.value);
        const IndicatorWindow window = windowForHandle(handle.value, handle.band, c.height);
        ASSERT_TRUE(window.valid);
        EXPECT_EQ(window.lower, c.backLower);
        EXPECT_EQ(window.upper, c.backUpper);
    }
    EXPECT_EQ(handleForWindow(7, 80, 0).band, 0) << "before layout";
    EXPECT_FALSE(windowForHandle(9, 73, 73).valid) << "no room beside the band";
    EXPECT_FALSE(windowForHandle(9, 73, 0).valid);
}

TEST(AltimeterSignalIndicator, ShowsTheScanAndMovesTheAltimetersWindow)
{
    auto altimeter = std::make_shared<DeviceAltimeter>(DeviceCatalogue().findType(DeviceAltimeter::kMk2TypeId));
    AltimeterSignalIndicator indicator;
    ASSERT_TRUE(indicator.acceptsDevice(altimeter));
    EXPECT_FALSE(indicator.acceptsDevice(std::make_shared<DeviceAltimeter>(DeviceCatalogue().findType(28))));
    indicator.setFixedHeight(255);
    indicator.show();
    indicator.addDevice(altimeter);
    altimeter->onSetDynamicRangeOn(true);
    EXPECT_TRUE(indicator.slider()->isVisibleTo(&indicator));
    ASSERT_EQ(indicator.slider()->height(), 255);

    emit altimeter->propertyChanged(DeviceAltimeter::ScanMeanPeak, QVariantList{51u, 255u});
    EXPECT_EQ(indicator.average()->value(), 20);
    EXPECT_EQ(indicator.peak()->value(), 100);

    indicator.setLevels(7, 80);
    EXPECT_EQ(indicator.band(), 73);
    EXPECT_EQ(indicator.slider()->value(), 9);
    QSignalSpy updated(altimeter.get(), &DeviceBase::updated);
    indicator.applyLevels();
    EXPECT_EQ(altimeter->dynamicRange().minimum(), 6);
    EXPECT_EQ(altimeter->dynamicRange().maximum(), 79);
    EXPECT_EQ(updated.count(), 1);
}

// An indicator bound to an altimeter that never announces its dynamic range,
// as a replayed one, or one that announced it before the indicator was made,
// offers the slider as the range stands: shown and movable when on and manual,
// shown and still when automatic, hidden when off, with the tool tip to match.
TEST(AltimeterSignalIndicator, OffersTheSliderAsTheAltimetersDynamicRangeStandsWhenBound)
{
    struct Case {
        bool on, automatic;
        bool shown, movable;
    };
    const Case cases[] = {
        {true, false, true, true},
        {true, true, true, false},
        {false, false, false, false},
    };
    for (const Case& c : cases) {
        auto altimeter = std::make_shared<DeviceAltimeter>(DeviceCatalogue().findType(DeviceAltimeter::kMk2TypeId));
        altimeter->dynamicRange().setEnabled(c.on);
        altimeter->dynamicRange().setAuto(c.automatic);
        AltimeterSignalIndicator indicator;
        indicator.setFixedHeight(255);
        indicator.show();
        indicator.addDevice(altimeter);
        EXPECT_EQ(indicator.slider()->isVisibleTo(&indicator), c.shown) << c.on << c.automatic;
        EXPECT_EQ(indicator.slider()->isEnabled(), c.movable) << c.on << c.automatic;
        // The slider's gestures are explained while it is offered.
        EXPECT_EQ(indicator.toolTip().contains(QStringLiteral("Ctrl+LMB")), c.shown) << c.on << c.automatic;
    }
}

// An Mk2 altimeter shown by an indicator 255 pixels high, with the automatic
// dynamic range on; take() hands the model a scan of one level.
struct AutoRangedIndicator {
    AutoRangedIndicator()
    {
        altimeter->getStatus().onSetEnabled(true);
        indicator.setFixedHeight(255);
        indicator.show();
        indicator.addDevice(altimeter);
        altimeter->dynamicRange().setEnabled(true);
        altimeter->dynamicRange().setAuto(true);
        altimeter->onSetDynamicRangeOn(true);
        record.reading.valid = 1;
        record.scanLength = 32;
    }
    void take(std::uint8_t level)
    {
        std::memset(record.scan, level, record.scanLength);
        altimeter->onProcessAltimeterRecordMk2(record);
    }

    std::shared_ptr<DeviceAltimeter> altimeter =
        std::make_shared<DeviceAltimeter>(DeviceCatalogue().findType(DeviceAltimeter::kMk2TypeId));
    AltimeterSignalIndicator indicator;
    VQF::AltimeterDataRecordMk2 record;
};

// Readings taken by the model reach the bars each time, a repeated one as
// well as a changed one, and with the automatic dynamic range its limits
// place the handle.
// An altimeter dropped from the view no longer moves its indicator; the
// one that stays still does.
TEST(AltimeterSignalIndicator, AnAltimeterThatLeftTheViewNoLongerMovesTheBars)
{
    const auto makeMk2 = [] {
        return std::make_shared<DeviceAltimeter>(DeviceCatalogue().findType(DeviceAltimeter::kMk2TypeId));
    };
    auto staying = makeMk2();
    auto leaving = makeMk2();
    AltimeterSignalIndicator indicator;
    indicator.addDevice(staying);
    indicator.addDevice(leaving);
    indicator.removeDevice(leaving);
    EXPECT_EQ(indicator.devices().size(), 1);
    emit leaving->propertyChanged(DeviceAltimeter::ScanMeanPeak, QVariantList{255u, 255u});
    EXPECT_EQ(indicator.average()->value(), 0) << "the removed altimeter's scan reached the bars";
    EXPECT_EQ(indicator.peak()->value(), 0);
    emit staying->propertyChanged(DeviceAltimeter::ScanMeanPeak, QVariantList{51u, 255u});
    EXPECT_EQ(indicator.average()->value(), 20);
    EXPECT_EQ(indicator.peak()->value(), 100);
}

TEST(AltimeterSignalIndicator, FollowsEachReadingTheModelTakes)
{
    AutoRangedIndicator shown;
    ASSERT_EQ(shown.indicator.slider()->height(), 255);
    auto& altimeter = shown.altimeter;
    AltimeterSignalIndicator& indicator = shown.indicator;
    const auto take = [&](std::uint8_t level) { shown.take(level); };
    take(51);
    EXPECT_EQ(indicator.average()->value(), 20);
    EXPECT_EQ(indicator.peak()->value(), 20);
    indicator.average()->setValue(0);
    indicator.peak()->setValue(0);
    take(51);
    EXPECT_EQ(indicator.average()->value(), 20) << "a repeated reading is shown too";
    EXPECT_EQ(indicator.peak()->value(), 20);
    for (int i = 0; i < 50; ++i)
        take(255);
    EXPECT_EQ(indicator.average()->value(), 100);
    EXPECT_EQ(indicator.peak()->value(), 100);
    const auto& range = altimeter->dynamicRange();
    const IndicatorHandle expected = handleForWindow(range.minimum(), range.maximum(), 255);
    EXPECT_EQ(indicator.band(), expected.band);
    EXPECT_EQ(indicator.slider()->value(), expected.value);
}

// With the automatic range every reading places the handle again; the handle
// is painted anew only when its height or the palette changes.
TEST(AltimeterSignalIndicator, ReadingsThatLeaveTheHandlesHeightLeaveItsSheet)
{
    opengl::Palettes::ensureLoaded();
    AutoRangedIndicator shown;
    ASSERT_EQ(shown.indicator.slider()->height(), 255);
    auto& altimeter = shown.altimeter;
    AltimeterSignalIndicator& indicator = shown.indicator;
    const auto take = [&](std::uint8_t level) { shown.take(level); };
    for (int i = 0; i < 60; ++i)
        take(51);
    apptest::WidgetChanges styles({indicator.slider()});
    const int band = indicator.band();
    for (int i = 0; i < 10; ++i)
        take(51);
    EXPECT_EQ(indicator.band(), band);
    EXPECT_EQ(styles.take(), 0);
    const QString palette = altimeter->paletteName();
    EXPECT_EQ(indicator.slider()->styleSheet(), indicatorStyleSheet(palette, band));

    // Readings that move the window's size: the handle follows, its sheet with it.
    for (int i = 0; i < 50; ++i)
        take(i % 2 ? 255 : 0);
    ASSERT_NE(indicator.band(), band);
    EXPECT_GT(styles.take(), 0);
    EXPECT_EQ(indicator.slider()->styleSheet(), indicatorStyleSheet(palette, indicator.band()));
    const QString other = palette == "Bronze" ? QStringLiteral("Spectrum") : QStringLiteral("Bronze");
    altimeter->setPaletteName(other);
    EXPECT_EQ(styles.take(), 1);
    EXPECT_EQ(indicator.slider()->styleSheet(), indicatorStyleSheet(other, indicator.band()));
}

TEST(AltimeterSignalIndicator, TheHandleIsPaintedInThePaletteOrBlackToWhite)
{
    opengl::Palettes::ensureLoaded();
    const opengl::Palettes palettes;
    ASSERT_TRUE(palettes.hasPalette("Bronze"));
    EXPECT_EQ(indicatorStyleSheet("No such palette", 42),
              ".QSlider::groove:vertical { width: 8px; background: #00000000; }.QSlider::handle:vertical { width: 8px; "
              "height: 42; background: qlineargradient(x1:1 y1:1, x2:1 y2:0, stop:0 rgba(0, 0, 0, 255), "
              "stop:1 rgba(255, 255, 255, 255)); }");
    const QString sheet = indicatorStyleSheet("Bronze", 42);
    const opengl::PaletteTable& table = palettes.getPalette("Bronze");
    EXPECT_TRUE(sheet.startsWith(".QSlider::groove:vertical { width: 8px; background: #00000000; }"
                                 ".QSlider::handle:vertical { margin: 5px 0px 5px 0px; width: 8px; height: 42; "
                                 "background: qlineargradient(x1:1 y1:1, x2:1 y2:0, stop:0.00 rgba("))
        << sheet.left(200).toStdString();
    EXPECT_EQ(sheet.count("stop:"), 256);
    EXPECT_TRUE(sheet.endsWith(QStringLiteral(", stop:1.00 rgba(%1, %2, %3, 255));}")
                                   .arg(table[765]).arg(table[766]).arg(table[767])))
        << sheet.right(80).toStdString();

    auto altimeter = std::make_shared<DeviceAltimeter>(DeviceCatalogue().findType(DeviceAltimeter::kMk2TypeId));
    AltimeterSignalIndicator indicator;
    indicator.addDevice(altimeter);
    altimeter->setPaletteName("Bronze");
    EXPECT_EQ(indicator.slider()->styleSheet(), indicatorStyleSheet("Bronze", indicator.band()));
}

TEST(AltimeterSignalIndicator, ACtrlDragStretchesTheWindowAndAPlainMoveAfterwardsDoesNot)
{
    auto altimeter = std::make_shared<DeviceAltimeter>(DeviceCatalogue().findType(DeviceAltimeter::kMk2TypeId));
    AltimeterSignalIndicator indicator;
    indicator.setFixedHeight(255);
    indicator.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&indicator, 10000));
    indicator.addDevice(altimeter);
    altimeter->onSetDynamicRangeOn(true);
    ASSERT_EQ(indicator.slider()->height(), 255);
    indicator.setLevels(7, 80);
    ASSERT_EQ(indicator.band(), 73);
    ASSERT_EQ(indicator.slider()->value(), 9);
    QSignalSpy updated(altimeter.get(), &DeviceBase::updated);

    QSlider* slider = indicator.slider();
    // Moves with the button held, sent to the slider as the window system would.
    auto drag = [slider](QPoint to, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
        QMouseEvent move(QEvent::MouseMove, to, slider->mapToGlobal(to), Qt::NoButton, buttons, modifiers);
        QApplication::sendEvent(slider, &move);
    };
    QTest::mousePress(slider, Qt::LeftButton, Qt::ControlModifier, QPoint(8, 150));
    EXPECT_EQ(slider->value(), 9) << "a Ctrl press does not move the handle";
    drag(QPoint(8, 130), Qt::LeftButton, Qt::ControlModifier);
    // 20 pixels up widen the band to 93; the window starts where it did.
    EXPECT_EQ(indicator.band(), 93);
    EXPECT_EQ(altimeter->dynamicRange().minimum(), 5);
    EXPECT_EQ(altimeter->dynamicRange().maximum(), 98);
    EXPECT_GE(updated.count(), 1);
    EXPECT_TRUE(slider->styleSheet().contains("height: 93;"));
    drag(QPoint(8, -200), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(indicator.band(), 127) << "at most half the height";
    QTest::mouseRelease(slider, Qt::LeftButton, Qt::ControlModifier, QPoint(8, -200));
    drag(QPoint(8, 240), Qt::NoButton, Qt::NoModifier);
    EXPECT_EQ(indicator.band(), 127) << "the gesture ended with the button";
    EXPECT_EQ(slider->value(), 9);
}

} // namespace
