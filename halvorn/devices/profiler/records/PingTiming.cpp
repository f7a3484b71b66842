/*
 * Turns a range and speed of sound into sampling figures for a head, and converts ranges and gains
 * between user and head units, without keeping any state.
 */
#include "devices/profiler/records/PingTiming.h"

#include <algorithm>
#include <cmath>

namespace sbp {

namespace {

constexpr std::uint16_t kMinRangeDm = 60;
constexpr std::uint16_t kMaxRangeDm = 2000;
constexpr std::uint32_t kMaxBins = 800;
constexpr std::uint32_t kNoBins = 10;

} // namespace

PingTiming computePingTiming(std::uint16_t rangeDm, float speedOfSound, bool screenLock, std::uint16_t fixedBins)
{
    PingTiming timing;
    // Written as a negation so that NaN is replaced too.
    if (!(speedOfSound > 0.0f))
        speedOfSound = 1500.0f;
    const float quotient = static_cast<float>(rangeDm) / speedOfSound;
    timing.travelTime = static_cast<std::uint32_t>(std::floor(double(quotient) * 200000.0 * 1.5625 + 0.5));
    std::uint32_t bins = screenLock ? fixedBins : static_cast<std::uint32_t>(std::floor(rangeDm * 60.0 / 10.0 + 0.5));
    if (bins == 0)
        bins = kNoBins;
    bins = std::min(bins, kMaxBins);
    // At least 1, because the next line divides by it.
    timing.adInterval = static_cast<std::uint16_t>(std::max<std::uint32_t>(1, (timing.travelTime / bins) & 0xFFFF));
    // Recounted because the interval was rounded down. For 500 dm at 1500 m/s and 700 fixed bins,
    // travel time 104167 gives interval 148 and 703 bins.
    timing.numBins = static_cast<std::uint16_t>(timing.travelTime / timing.adInterval);
    return timing;
}

std::uint16_t analogTransmitLength(std::uint16_t rangeDm)
{
    // Whole metres, as the head counts them.
    const double length = std::floor((rangeDm / 10 + 10) * 25.0 / 10.0 + 0.5);
    return static_cast<std::uint16_t>(std::clamp(length, 50.0, 350.0));
}

std::uint16_t clampRangeDm(std::uint16_t requestedDm) { return std::clamp(requestedDm, kMinRangeDm, kMaxRangeDm); }

// Both directions round down: 1 % gives byte 2, which reads back as 0 %.
std::uint8_t gainByteOfPercent(unsigned percent) { return static_cast<std::uint8_t>(std::min(percent, 100u) * 21u / 10u); }

unsigned gainPercentOfByte(std::uint8_t gain) { return gain * 100u / 210u; }

} // namespace sbp
