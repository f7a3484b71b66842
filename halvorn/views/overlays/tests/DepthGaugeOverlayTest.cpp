// The depth gauge as the program opens it over an imaging sonar with a
// pressure sensor: made by its view name for the sonar's overlays, bound to
// the sonar's model, and following the depth and temperature the model
// reports from its status records.
#include "views/OverlayCatalogue.h"
#include "views/overlays/LumoraControls.h"
#include "views/overlays/OverlayViews.h"
#include "widgets/DepthGauge.h"

#include "framework/base/DeviceCatalogue.h"
#include "framework/base/DeviceFactory.h"
#include "devices/lumora/model/DeviceLumora.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>

#include <array>
#include <cstring>
#include <memory>

namespace views {
namespace {

constexpr std::int8_t kType15Code = 31;

// A status record of sonar `id` (type 15) with (or without) a pressure sensor.
VQF::LumoraStatusRecord statusRecord(unsigned id, bool pressureSensor, double rawPressure, double rawTemperature)
{
    std::array<char, 232> bytes {};
    bytes[5] = kType15Code;
    const auto sonarId = static_cast<std::uint16_t>(id);
    std::memcpy(bytes.data() + 6, &sonarId, 2);
    const std::uint16_t headFlags = pressureSensor ? 0x2 : 0x0;
    std::memcpy(bytes.data() + 211, &headFlags, 2);
    std::memcpy(bytes.data() + 9 + 8 * 13, &rawTemperature, 8);
    std::memcpy(bytes.data() + 9 + 8 * 14, &rawPressure, 8);
    VQF::LumoraStatusRecord record;
    static_assert(sizeof record == bytes.size(), "status record size");
    std::memcpy(static_cast<void*>(&record), bytes.data(), sizeof record);
    return record;
}

std::shared_ptr<gui::DeviceLumora> sonarWithPressureSensor(unsigned id)
{
    auto sonar = std::make_shared<gui::DeviceLumora>(gui::DeviceCatalogue().findType(15));
    sonar->setDeviceID(id);
    return sonar;
}

QString depthText(const widgets::DepthGauge& gauge) { return gauge.findChild<QLabel*>("label_DepthVal")->text(); }
QString temperatureText(const widgets::DepthGauge& gauge)
{
    return gauge.findChild<QLabel*>("label_TempVal")->text();
}

class DepthGaugeOverlay : public ::testing::Test {
protected:
    void SetUp() override { registerOverlayViews(); }
    void TearDown() override { gui::clearDeviceFamilies(); }
};

TEST_F(DepthGaugeOverlay, ComesHiddenWithTheOverlaysOfASonarWithAPressureSensor)
{
    for (const bool minified : {false, true}) {
        std::vector<DeviceOverlaySpec> specs;
        ASSERT_TRUE(createDeviceOverlays(15, specs, OverlayConditions{true, minified}));
        ASSERT_EQ(specs.size(), 2u);   // the controls and the gauge; the toolbars are not built yet
        EXPECT_NE(qobject_cast<LumoraControls*>(specs[0].widget), nullptr);
        auto* gauge = qobject_cast<widgets::DepthGauge*>(specs[1].widget);
        ASSERT_NE(gauge, nullptr);
        EXPECT_TRUE(gauge->isHidden());
        EXPECT_EQ(specs[1].horizontal, minified ? 0 : 2);
        EXPECT_EQ(specs[1].vertical, minified ? 5 : 3);
        EXPECT_EQ(specs[1].edge, minified ? 3 : 0);
        for (const DeviceOverlaySpec& spec : specs)
            delete spec.widget;
    }
    // By its name, as a saved layout recreates it: shown.
    std::unique_ptr<QWidget> restored(gui::createViewWidget("depth_gauge", nullptr));
    ASSERT_NE(qobject_cast<widgets::DepthGauge*>(restored.get()), nullptr);
    EXPECT_FALSE(restored->testAttribute(Qt::WA_WState_ExplicitShowHide));   // nobody hid it
}

TEST_F(DepthGaugeOverlay, FollowsTheDepthAndTemperatureItsSonarReports)
{
    widgets::DepthGauge gauge(false);
    gauge.resize(52, 400);
    gauge.show();
    const auto sonar = sonarWithPressureSensor(4);
    QSignalSpy shown(sonar.get(), &gui::DeviceLumora::showDepthGauge);
    gauge.addDevice(sonar);
    gauge.addDevice(sonar);   // followed once

    struct Case {
        double rawPressure, rawTemperature;
        const char* depth;
        const char* temperature;
    };
    // Depth in sea water under the usual atmosphere; 65535 means no reading.
    const Case cases[] = {
        {6554, 3500, "19.7m", "15.0\u00b0C"},
        {20000, 1250, "80.7m", "-7.5\u00b0C"},
        {65535, 65535, "0.0m", "0.0\u00b0C"},
    };
    for (const Case& c : cases) {
        sonar->onSetLumoraStatus(statusRecord(4, true, c.rawPressure, c.rawTemperature));
        EXPECT_EQ(depthText(gauge), c.depth) << c.rawPressure;
        EXPECT_EQ(temperatureText(gauge), QString::fromUtf8(c.temperature)) << c.rawTemperature;
    }
    EXPECT_EQ(shown.count(), 3);
    EXPECT_EQ(shown.first().first().toBool(), true);

    // A sonar without the sensor reports no depth.
    sonar->onSetLumoraStatus(statusRecord(4, false, 6554, 3500));
    EXPECT_EQ(depthText(gauge), "0.0m");
    EXPECT_EQ(shown.count(), 3);
}

TEST_F(DepthGaugeOverlay, StopsFollowingARemovedSonar)
{
    auto* gauge = new widgets::DepthGauge(false);
    const auto first = sonarWithPressureSensor(5);
    const auto second = sonarWithPressureSensor(6);
    gauge->addDevice(first);
    gauge->addDevice(second);
    gauge->removeDevice(first);
    first->onSetLumoraStatus(statusRecord(5, true, 6554, 3500));
    EXPECT_EQ(depthText(*gauge), "0.0m");
    second->onSetLumoraStatus(statusRecord(6, true, 6554, 3500));
    EXPECT_EQ(depthText(*gauge), "19.7m");

    QPointer<widgets::DepthGauge> watch(gauge);
    gauge->removeDevice(second);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watch.isNull());
    second->onSetLumoraStatus(statusRecord(6, true, 20000, 3500));   // nothing left to reach
}

} // namespace
} // namespace views
