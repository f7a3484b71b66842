// The signal indicator's handle: a dynamic-range window placed on the slider
// and read back from it, its band within its limits, a slider without room,
// and the window written into the altimeter when the handle moves.
#include "devices/altimeter/model/DeviceAltimeter.h"
#include "devices/altimeter/views/AltimeterSignalIndicator.h"
#include "devices/base/DeviceCatalogue.h"

#include <QProgressBar>
#include <QSignalSpy>
#include <QSlider>

#include <gtest/gtest.h>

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

} // namespace
