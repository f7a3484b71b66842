/*
 * Pins the speed of sound equation and the conversion of raw pressure and temperature words to
 * fixed numbers, including the 65535 words that mean no reading.
 */
#include "devices/lumora/status/LumoraPressureReading.h"

#include <gtest/gtest.h>

using namespace gui::lumora;

TEST(PressureReading, ChenMilleroCheckValue)
{
    // The published check value of the equation: S 40, T 40 °C, 1000 bar.
    EXPECT_NEAR(chenMilleroSpeedOfSound(40.0, 40.0, 1000.0), 1731.995, 0.001);
    // With all inputs zero just the constant term remains.
    EXPECT_NEAR(chenMilleroSpeedOfSound(0.0, 0.0, 0.0), 1402.388, 1e-9);
}

TEST(PressureReading, DepthAndTemperatureFromRawWords)
{
    const WaterSite site {1013.25, 1025.0, 9.80665};
    const LumoraPressureReading r = applyPressureAndTemperature(65536.0 / 15.0, 3500.0, site);
    EXPECT_NEAR(r.pressureBar, 2.0, 1e-12);
    // Both pressures are brought to psi before subtracting: 2 bar gives 29.008 and 1013.25 mbar
    // gives 14.696.
    const double expected = (2.0 * 14.50377 - 1013.25 * 0.01450377) * 0.70307 / 1025.0;
    EXPECT_NEAR(r.depth, expected, 1e-12);
    EXPECT_DOUBLE_EQ(r.temperature, 15.0);
    // The equation takes the pressure above the site's air pressure, here 2.0 - 1.01325 = 0.98675
    // bar. Salinity is the first argument, 0 for fresh and 35 for sea water.
    EXPECT_FLOAT_EQ(r.freshWaterSos, float(chenMilleroSpeedOfSound(0.0, 15.0, 2.0 - 1.01325)));
    EXPECT_FLOAT_EQ(r.seaWaterSos, float(chenMilleroSpeedOfSound(35.0, 15.0, 2.0 - 1.01325)));
}

TEST(PressureReading, NoReadingGivesZeroDepthAndStillTheSpeedsOfSound)
{
    const WaterSite site {1000.0, 1000.0, 9.81};
    const LumoraPressureReading r = applyPressureAndTemperature(65535.0, 65535.0, site);
    EXPECT_EQ(r.pressureBar, 0.0);
    EXPECT_EQ(r.depth, 0.0);
    EXPECT_EQ(r.temperature, 0.0);
    // Zero pressure minus 1000 mbar of air is passed on as -1 bar, not clamped to 0.
    EXPECT_FLOAT_EQ(r.freshWaterSos, float(chenMilleroSpeedOfSound(0.0, 0.0, -1.0)));
}
