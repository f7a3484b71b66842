#pragma once
// The scan parameter block a mechanical sonar or profiler head is sent, and the
// acoustic-zoom window of a mechanical sonar.

#include <QMetaType>

#include <cstdint>
#include <string>

namespace devset {

class NodeReader;
class NodeWriter;

struct ParamsBInfo {
    // Bits of the head control flags that the project keeps.
    static constexpr std::uint16_t kEightBitSamples = 1u << 0;   // "head_ctrls"
    static constexpr std::uint16_t kContinuousScan = 1u << 1;
    static constexpr std::uint16_t kScanRight = 1u << 2;
    static constexpr std::uint16_t kInvert = 1u << 3;
    static constexpr std::uint16_t kUseChannel2 = 1u << 7;
    // Bits of control flags 2.
    static constexpr std::uint8_t kSendDetects = 1u << 1;
    static constexpr std::uint8_t kFlyback = 1u << 6;

    std::uint16_t headControl = 0x2305;
    std::uint8_t byte2 = 2;
    std::uint32_t txLoFrequency = 0;
    std::uint32_t txHiFrequency = 0;
    std::uint32_t rxLoFrequency = 0;
    std::uint32_t rxHiFrequency = 0;
    std::uint16_t txLength = 40;
    std::uint16_t rangeDm = 200;
    std::uint16_t leftLimit = 0;      // steps of 1/6400 turn
    std::uint16_t rightLimit = 6399;
    std::uint16_t word11 = 50;
    std::uint8_t channel1Gain = 84;
    std::uint8_t channel2Gain = 84;
    std::uint16_t word14 = 100;
    std::uint16_t word15 = 100;
    std::uint8_t motorTime = 25;
    std::uint8_t stepSize = 16;
    std::uint16_t adInterval = 104;
    std::uint16_t numBins = 400;
    std::uint16_t maxAdBuffer = 1000;
    std::uint16_t lockoutMm = 500;
    std::uint16_t minorDirection = 1600;
    std::uint8_t majorAxisCode = 1;
    std::uint8_t controlFlags2 = 0;
    std::int16_t scanZ = 0;
    std::uint8_t adSpanLo = 0;
    std::uint8_t adSpanHi = 0;
    std::uint8_t adLowLo = 0;
    std::uint8_t adLowHi = 0;
    std::uint8_t gainLo = 84;
    std::uint8_t gainHi = 84;
    std::uint16_t word32 = 0;
    std::uint16_t slopeLo = 100;
    std::uint16_t slopeHi = 100;
    std::uint16_t slopeDelayLo = 0;
    std::uint16_t slopeDelayHi = 0;
};

struct ZoomParamsInfo {
    std::uint16_t leftLimit = 0;
    std::uint16_t rightLimit = 6399;
    std::uint16_t startBin = 1;
    std::uint16_t endBin = 75;
    std::uint8_t factor = 6;
    double positionX = 0.0;
    double positionY = 0.0;
    std::uint16_t width = 200;
    std::uint16_t height = 200;
    std::uint16_t areaX = 0;
    std::uint16_t areaY = 6399;
    std::uint16_t areaWidth = 1;
    std::uint16_t areaHeight = 75;
};

// A flag bit written as the number 0 or 1 of the key's type.
template <typename Word>
void putBit(NodeWriter& w, const std::string& key, Word flags, Word bit);
// Read as a bool with the bit's state as the default; the other bits stay.
template <typename Word>
void readBit(const NodeReader& r, const std::string& key, Word& flags, Word bit);

} // namespace devset

// Both travel whole through queued connections.
Q_DECLARE_METATYPE(devset::ParamsBInfo)
Q_DECLARE_METATYPE(devset::ZoomParamsInfo)
