/*
 * Checks the unit conversions against a table of known pairs, then the stored unit system through
 * AppUnits objects of its own. The conversion tests share the table and need no set-up. The store
 * tests each open a settings sandbox first, and wait for the disk worker before they look at what
 * was written.
 */
#include "application/units/AppUnits.h"
#include "application/testsupport/SettingsSandbox.h"
#include "application/threading/DiskWork.h"

#include <QSettings>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace units;

// One row serves both directions: metric must give imperial, and the number so obtained must lead
// back to metric. The rows with kinds 13 and -1 lie outside the enum and expect the behaviour of
// none: value unchanged, no unit.
struct ConversionCase {
    int kind;
    double metric;
    double imperial;
    const char* metricText;
    const char* imperialText;
};

// Figures worked out by hand from the published factors.
const std::vector<ConversionCase> conversions{
    {none, 5, 5, "", ""},
    {length, 10, 32.8083, "m", "ft"},
    {temperature, 0, 32, "\u00B0C", "\u00B0F"},
    {temperature, 100, 212, "\u00B0C", "\u00B0F"},
    {temperature, -40, -40, "\u00B0C", "\u00B0F"},
    {speed, 2, 6.56168, "m/s", "ft/s"},
    {area, 3, 32.29173, "m\u00B2", "ft\u00B2"},
    {volume, 2, 70.62934, "m\u00B3", "ft\u00B3"},
    {pressure, 1013.25, 14.6959449525, "mbar", "psia"},
    {angle, 45, 45, "\u00B0", "\u00B0"},
    {ratio, 12.5, 12.5, "%", "%"},
    {knots, 3.2, 3.2, "kt", "kt"},
    {density, 1.029, 64.23837084, "g/cm\u00B3", "lb/ft\u00B3"},
    {acceleration, 9.80665, 32.17365732, "m/s\u00B2", "ft/s\u00B2"},
    {conductivity, 50, 1.5239999512, "mS/cm", "S/ft"},
    {13, 7, 7, "", ""},
    {-1, 7, 7, "", ""},
};

TEST(Units, ConvertEachKindBothWaysInTheImperialSystem)
{
    for (const auto& c : conversions) {
        const double shown = convertFromMetric(imperial, c.kind, c.metric);
        // The tolerance grows with the expected figure, but never falls below that for 1.0.
        // Without that floor, the way back to 0 degrees Celsius would have to be exact.
        EXPECT_NEAR(shown, c.imperial, 1e-7 * std::max(1.0, std::fabs(c.imperial))) << "kind " << c.kind;
        EXPECT_NEAR(metricFromDisplay(imperial, c.kind, shown), c.metric, 1e-9 * std::max(1.0, std::fabs(c.metric)))
            << "kind " << c.kind;
        EXPECT_EQ(unitSuffixFor(imperial, c.kind), QString::fromUtf8(c.imperialText)) << "kind " << c.kind;
    }
}

TEST(Units, MetricAndUnknownSystemsLeaveValuesAsTheyAre)
{
    // 0 is metric; 2 and -1 are no known system and must behave like it. Exact equality is right
    // here because the value is returned without arithmetic.
    for (int system : {0, 2, -1})
        for (const auto& c : conversions) {
            EXPECT_EQ(convertFromMetric(system, c.kind, c.metric), c.metric);
            EXPECT_EQ(metricFromDisplay(system, c.kind, c.metric), c.metric);
            EXPECT_EQ(unitSuffixFor(system, c.kind), QString::fromUtf8(c.metricText));
        }
}

TEST(Units, LengthRoundTripWithinOneUlp)
{
    const double back = metricFromDisplay(imperial, length, 32.8083);
    // The distance from 10.0 to the next double above it is one unit in the last place, the most
    // the stored reciprocal may lose here.
    EXPECT_LE(std::fabs(back - 10.0), std::nextafter(10.0, 11.0) - 10.0);
    EXPECT_EQ(metricFromDisplay(imperial, length, 10.0), 3.0480091927957254);
}

TEST(AppUnitsStore, FreshStoreStartsMetricAndAChangeIsStoredAndSignalledOnce)
{
    // Must stand before the AppUnits object, which reads the store as it is constructed.
    apptest::SettingsSandbox sandbox;
    gui::AppUnits unitsObject;
    EXPECT_EQ(unitsObject.system(), metric);

    QSignalSpy spy(&unitsObject, &gui::AppUnits::unitSystemChanged);
    unitsObject.onSetUnitSystem(imperial);
    // Repeats the system already set, so the count below stays at 1.
    unitsObject.onSetUnitSystem(imperial);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).value<units::UnitSystem>(), imperial);
    app::diskwork::finish();   // written on the disk worker
    EXPECT_EQ(QSettings().value("app_units/system").toInt(), 1);

    // A second object reads the store anew, which stands for the next run of the program.
    gui::AppUnits restarted;
    EXPECT_EQ(restarted.system(), imperial);
}

TEST(AppUnitsStore, AnEqualSystemWritesNothing)
{
    apptest::SettingsSandbox sandbox;
    gui::AppUnits unitsObject;
    unitsObject.onSetUnitSystem(metric);
    // Waits for the worker first, so that a write still in its queue could not be missed by the
    // check below.
    app::diskwork::finish();
    EXPECT_FALSE(QSettings().contains("app_units/system"));
}

} // namespace
