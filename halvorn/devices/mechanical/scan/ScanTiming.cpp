/*
 * Stateless functions that turn head type, range and resolution into the numbers a head is set up
 * with. computeScanTiming() works in sequence: travel time, wanted bins, the interval that fits
 * them, then the bins that interval really yields. Its step comes from stepSizeFor(), and
 * clampRangeDm() builds on the two range limit functions.
 */
#include "devices/mechanical/scan/ScanTiming.h"

#include <algorithm>
#include <cmath>

namespace mechsonar {

// A higher resolution gives a smaller step, and type 7 steps half as far as the others: resolution
// 2 gives 8 there and 16 elsewhere.
std::optional<std::uint8_t> stepSizeFor(int deviceType, int resolution)
{
    static constexpr std::uint8_t kFine[4] = {32, 16, 8, 4};
    static constexpr std::uint8_t kCoarse[4] = {64, 32, 16, 8};
    if (resolution < 0 || resolution > 3)
        return std::nullopt;
    return deviceType == 7 ? kFine[resolution] : kCoarse[resolution];
}

double getDeviceMaxRange(int deviceType, bool channel2)
{
    switch (deviceType) {
    case 7:
    case 26: return channel2 ? 100.0 : 300.0;
    case 8: return 75.0;
    case 10: return 100.0;
    case 25: return 200.0;
    default: return 0.0;
    }
}

double getDeviceMinRange(int deviceType) { return deviceType == 25 ? 6.0 : 2.0; }

// The maximum is applied last and wins, so a type without a known range yields 0. For type 8, 900
// becomes 750 and 10 becomes 20.
std::uint16_t clampRangeDm(int deviceType, bool channel2, std::uint16_t requestedDm)
{
    const auto maxDm = static_cast<std::uint16_t>(getDeviceMaxRange(deviceType, channel2) * 10.0);
    const auto minDm = static_cast<std::uint16_t>(getDeviceMinRange(deviceType) * 10.0);
    return std::min(maxDm, std::max(requestedDm, minDm));
}

bool deviceSupportsFeature(int deviceType, int feature)
{
    if (feature == 0)
        return deviceType == 7 || deviceType == 26;
    if (feature == 1)
        return deviceType == 7 || deviceType == 8 || deviceType == 10 || deviceType == 26;
    return false;
}

ScanTiming computeScanTiming(const ScanTimingInput& in)
{
    ScanTiming out;
    // Decimetres both ways over the speed give 200000 µs units, and 1.5625 is 1 / 0.64. At 200 dm
    // and 1500 m/s this is 41667.
    const float travel = static_cast<float>(in.rangeDm) / in.speedOfSound * 200000.0f * 1.5625f + 0.5f;
    // A zero speed gives infinity or NaN, and both end as 0 here.
    out.travelTime = travel > 0.0f && std::isfinite(travel) ? static_cast<std::uint32_t>(std::floor(travel)) : 0u;

    long bins = 0;
    if (in.screenLock)
        bins = in.displayRadius;
    else if (in.resolution == 0 || in.resolution == 1)
        bins = in.rangeDm;
    else if (in.resolution == 3)
        bins = in.rangeDm * 3L;
    else
        bins = in.rangeDm * 2L;
    out.stepSize = stepSizeFor(in.deviceType, in.resolution);
    // Keeps the division by requestedBins below away from zero.
    if (bins <= 0)
        bins = 10;
    bins = std::min(bins, 800L);
    out.requestedBins = static_cast<std::uint32_t>(bins);

    // Whole-number division makes the real count differ from the wanted one: 41667 / 600 gives an
    // interval of 69, and 41667 / 69 gives 603 bins.
    const std::uint32_t interval = std::max<std::uint32_t>(1u, out.travelTime / out.requestedBins);
    out.adInterval = static_cast<std::uint16_t>(std::min<std::uint32_t>(interval, 0xFFFF));
    out.numBins = static_cast<std::uint16_t>(std::min<std::uint32_t>(out.travelTime / out.adInterval, 0xFFFF));
    return out;
}

std::uint16_t transmitLength(std::uint16_t rangeDm)
{
    // The integer division drops odd decimetres: 200 and 205 both give (20 + 10) × 2.5 = 75.
    const double length = std::floor((rangeDm / 10 + 10) * 25.0 / 10.0 + 0.5);
    return static_cast<std::uint16_t>(std::clamp(length, 50.0, 350.0));
}

namespace {

std::uint32_t tuningWord(std::uint64_t kilohertz)
{
    // The product needs 64 bits. 325 kHz gives 43620761, the fraction being cut off.
    return static_cast<std::uint32_t>(kilohertz * 1000u * (std::uint64_t(1) << 32) / 32000000u);
}

} // namespace

std::uint32_t transmitTuningWord(std::uint16_t frequency) { return tuningWord(frequency); }
std::uint32_t receiveTuningWord(std::uint16_t frequency) { return tuningWord(std::uint64_t(frequency) + 455u); }

std::uint16_t channel1Slope(std::uint16_t transmitFrequency)
{
    switch (transmitFrequency) {
    case 200: return 70;
    case 325: return 90;
    case 580: return 110;
    default: return 100;
    }
}

std::uint8_t gainRawOfPercent(unsigned percent)
{
    return static_cast<std::uint8_t>(std::min(percent, 100u) * 210u / 100u);
}

// Both directions truncate, so a round trip can lose one: 99 % becomes raw 207, which reads back
// as 98 %.
unsigned gainPercentOfRaw(std::uint8_t raw) { return raw * 100u / 210u; }

} // namespace mechsonar
