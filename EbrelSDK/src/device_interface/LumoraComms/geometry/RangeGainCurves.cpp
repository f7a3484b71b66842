#include "geometry/RangeGainCurves.h"

#include "geometry/LumoraGainVars.h"

#include <algorithm>
#include <cmath>

namespace lmr {

namespace {

constexpr double TableRangeMetres = 120.0;
constexpr double DbPerDacCode = 0.0178;
constexpr double LowestDacCode = 1024.0;
constexpr double HighestDacCode = 3500.0;
constexpr double FullScaleSource = 222.0;
// A resolution finer than this would ask for more work arrays than any ping
// needs (a tenth of a millimetre per sample).
constexpr int64_t MaxSamples = 1 << 21;

double amplifierOffset(uint8_t gainRange)
{
    static constexpr double Offsets[4] = {-9.1611, -3.7595, 1.6842, 7.4563};
    return Offsets[gainRange & 3];
}

double sourceTerm(uint8_t transmitMark)
{
    if (transmitMark <= 4)
        return 205.4084;
    if (transmitMark <= 6)
        return 210.0959;
    if (transmitMark <= 11)
        return 215.97486;
    return 222.0;
}

} // namespace

int64_t rangeTableSamples(double x)
{
    if (!(x > 0.0) || !std::isfinite(x))
        return 0;
    const double samples = std::ceil(TableRangeMetres / x);
    if (!(samples <= static_cast<double>(MaxSamples)))
        return 0;
    return static_cast<int64_t>(samples);
}

RangeGainCurves computeRangeGainCurves(const CLumoraGainVars& record, double x)
{
    RangeGainCurves curves;
    const int64_t samples = rangeTableSamples(x);
    if (samples == 0)
        return curves;
    const size_t n = static_cast<size_t>(samples);
    const size_t firstMetre = static_cast<size_t>(std::ceil(1.0 / x));
    const double h = amplifierOffset(record.gainRange());
    const double g = sourceTerm(record.transmitMark);
    const double ceilingBase = 20.0 * std::log10(1.25) - g + 198.885;
    curves.dacCode.resize(n);
    curves.digitalGain.resize(n);
    for (size_t i = 0; i < n; ++i) {
        if (i < firstMetre) {
            curves.dacCode[i] = LowestDacCode;
            curves.digitalGain[i] = FullScaleSource - g - (h + LowestDacCode * DbPerDacCode);
            continue;
        }
        const double r = static_cast<double>(i) * x;
        const double spreading = record.spreadingGain * std::log10(r);
        const double required = 2.0 * (record.absorptionGain * r / 1000.0 + spreading);
        const double ceiling = ceilingBase + 2.0 * (70.0 * r / 1000.0 + spreading);
        const double code =
            std::clamp((std::min(required, ceiling) - h) / DbPerDacCode, LowestDacCode, HighestDacCode);
        curves.dacCode[i] = code;
        curves.digitalGain[i] = required - (code * DbPerDacCode + h) + (FullScaleSource - g);
    }
    return curves;
}

} // namespace lmr
