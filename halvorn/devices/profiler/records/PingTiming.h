#pragma once
// How a profiler head is asked to sample a range: the two-way travel time in
// 0.64 us units, the AD interval and bin count that cover it, and the
// transmit length an analog head is given.

#include <cstdint>

namespace sbp {

struct PingTiming {
    std::uint32_t travelTime = 0;
    std::uint16_t adInterval = 1;
    std::uint16_t numBins = 0;
};

// `fixedBins` is used while the screen lock is on; otherwise 6 bins a
// decimetre, at least 10 and at most 800.
PingTiming computePingTiming(std::uint16_t rangeDm, float speedOfSound, bool screenLock, std::uint16_t fixedBins);
// 50..350.
std::uint16_t analogTransmitLength(std::uint16_t rangeDm);
// The range kept for a request: 60..2000 dm.
std::uint16_t clampRangeDm(std::uint16_t requestedDm);
// The gain byte of a percentage (0..100 % gives 0..210) and back.
std::uint8_t gainByteOfPercent(unsigned percent);
unsigned gainPercentOfByte(std::uint8_t gain);

} // namespace sbp
