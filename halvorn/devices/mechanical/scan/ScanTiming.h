#pragma once
// How a scanning-sonar head is asked to sample: the step per ping of a
// resolution, the range limits of a head type, the sample interval and count
// for a range, the transmit length and the tuning words and slopes taken
// from an older-design head's user block, and the gain scale.

#include <cstdint>
#include <optional>

namespace mechsonar {

constexpr std::uint16_t kStepsPerTurn = 6400;

// Steps of 1/16 gradian per ping; nothing for a resolution outside 0..3.
std::optional<std::uint8_t> stepSizeFor(int deviceType, int resolution);

// Metres.
double getDeviceMaxRange(int deviceType, bool channel2);
double getDeviceMinRange(int deviceType);
// The range kept for a request, in decimetres, within the type's limits.
std::uint16_t clampRangeDm(int deviceType, bool channel2, std::uint16_t requestedDm);

bool deviceSupportsFeature(int deviceType, int feature);

struct ScanTimingInput {
    std::uint16_t rangeDm = 200;
    float speedOfSound = 1500.0f;
    int resolution = 2;
    bool screenLock = false;
    int displayRadius = 400;
    int deviceType = 8;
};

struct ScanTiming {
    std::uint32_t travelTime = 0;   // 640 ns units for the full range, both ways
    std::uint32_t requestedBins = 0;
    std::optional<std::uint8_t> stepSize;
    std::uint16_t adInterval = 1;
    std::uint16_t numBins = 0;
};

ScanTiming computeScanTiming(const ScanTimingInput& input);
// Transmit length for a range, used once an older-design head reported its block.
std::uint16_t transmitLength(std::uint16_t rangeDm);

// Frequency codes as the head reports them (kHz) to tuning words.
std::uint32_t transmitTuningWord(std::uint16_t frequency);
std::uint32_t receiveTuningWord(std::uint16_t frequency);
std::uint16_t channel1Slope(std::uint16_t transmitFrequency);

std::uint8_t gainRawOfPercent(unsigned percent);
unsigned gainPercentOfRaw(std::uint8_t raw);

} // namespace mechsonar
