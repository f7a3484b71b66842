/*
 * Turns raw pressure and temperature words into bar, metres, degrees and two sound speeds, using
 * the site's density, gravity and air pressure.
 */
#include "devices/lumora/status/LumoraPressureReading.h"

#include <cmath>

namespace gui::lumora {

namespace {
constexpr double kNoReading = 65535.0;
}

// Evaluates the Chen-Millero polynomials, nested in Horner form, for salinity s, temperature t in
// Celsius and gauge pressure p in bar. With s = 0 only the pure-water part c remains.
double chenMilleroSpeedOfSound(double s, double t, double p)
{
    const double c3 = (-2.3643e-12 * t + 3.8504e-10) * t - 9.7729e-9;
    const double c2 = (((1.0405e-12 * t - 2.5335e-10) * t + 2.5974e-8) * t - 1.7107e-6) * t + 3.1260e-5;
    const double c1 = (((-6.1185e-10 * t + 1.3621e-7) * t - 8.1788e-6) * t + 6.8982e-4) * t + 0.153563;
    const double c0 = ((((3.1464e-9 * t - 1.47800e-6) * t + 3.3420e-4) * t - 5.80852e-2) * t + 5.03711) * t + 1402.388;
    const double c = ((c3 * p + c2) * p + c1) * p + c0;

    const double a3 = (-3.389e-13 * t + 6.649e-12) * t + 1.100e-10;
    const double a2 = ((7.988e-12 * t - 1.6002e-10) * t + 9.1041e-9) * t - 3.9064e-7;
    const double a1 = (((-2.0122e-10 * t + 1.0507e-8) * t - 6.4885e-8) * t - 1.2580e-5) * t + 9.4742e-5;
    const double a0 = (((-3.21e-8 * t + 2.006e-6) * t + 7.164e-5) * t - 1.262e-2) * t + 1.389;
    const double a = ((a3 * p + a2) * p + a1) * p + a0;

    const double b = (-1.922e-2 - 4.42e-5 * t) + (7.3637e-5 + 1.7945e-7 * t) * p;
    const double d = 1.727e-3 - 7.9836e-6 * p;

    return c + (a + b * std::sqrt(std::fabs(s)) + d * s) * s;
}

LumoraPressureReading applyPressureAndTemperature(double rawPressure, double rawTemperature, const WaterSite& site)
{
    LumoraPressureReading r;
    // Full scale is 30 bar over 65536 steps, so a raw 32768 gives 15 bar.
    r.pressureBar = rawPressure == kNoReading ? 0.0 : 300000.0 / 65536.0 * rawPressure / 10000.0;
    // Without a reading or usable site values, depth keeps its initial value, which also avoids
    // dividing by zero.
    if (r.pressureBar != 0.0 && site.density > 0.0 && site.localGravity > 0.0)
        r.depth = (r.pressureBar * 14.50377 - site.atmosphericPressure * 0.01450377) * 0.70307 / site.density *
                  (9.80665 / site.localGravity);
    // Hundredths of a degree offset by 2000: raw 4500 is 25 degrees.
    r.temperature = rawTemperature == kNoReading ? 0.0 : (rawTemperature - 2000.0) / 100.0;
    // The site's air pressure is in millibars, hence the division by 1000.
    const double gauge = r.pressureBar - site.atmosphericPressure / 1000.0;
    r.freshWaterSos = static_cast<float>(chenMilleroSpeedOfSound(0.0, r.temperature, gauge));
    r.seaWaterSos = static_cast<float>(chenMilleroSpeedOfSound(35.0, r.temperature, gauge));
    return r;
}

} // namespace gui::lumora
