#pragma once
// The 68-byte ping configuration '!' the host sends a sonar; the sonar pings by it.

#include "sonarsim/Wire.h"

namespace sonarsim {

namespace type {
constexpr uint8_t PingConfig = 0x21;   // '!'
} // namespace type

constexpr std::size_t kPingConfigSize = 68;

namespace runmode {
constexpr uint16_t PingModeMask = 0x0003;   // 0 = the sonar pings on its own
constexpr uint16_t ProfilerBit2 = 0x0004;
constexpr uint16_t ProfilerBit3 = 0x0008;
constexpr uint16_t FrequencyBit = 0x0010;
constexpr uint16_t SectorShift = 5;         // bits 5-6 (bits 5-9: the sector mask of model 28)
constexpr uint16_t SectorMask = 0x0060;
constexpr uint16_t Simultaneous = 0x0100;
constexpr uint16_t NoExternalTrigger = 0x0200;
constexpr uint16_t Run = 0x8000;
} // namespace runmode

// Every field with the value a new sonar object holds.
struct PingConfig {
    CommonHeader header { type::PingConfig, 1, 0, 0, 0, 1 };
    uint16_t rxAddress1 = 0;           // 8
    uint16_t txAddress1 = 0;           // 10
    uint16_t rxAddress2 = 0;           // 12
    uint16_t txAddress2 = 0;           // 14
    uint16_t runModeWord = 0;          // 16
    uint16_t extModeWord = 4;          // 18: bit 2 data size
    uint16_t startRange = 0;           // 20
    uint16_t endRange = 33;            // 22
    uint32_t interPingPeriod = 200000; // 24: microseconds
    uint16_t txLengthWord = 4;         // 28: bits 0-7 length, bit 12 multi-beam override
    uint16_t txAngle = 0;              // 30
    uint16_t mainGainWord = 1000;      // 32: bits 14-15 range, 0-11 value, bit 12 tables loaded
    uint16_t absorptionGain = 0;       // 34
    uint32_t softGain = 0xFF00;        // 36
    uint16_t spreadingGain = 250;      // 40
    uint16_t autoGain = 0;             // 42
    uint16_t rangeCodeWord = 0;        // 44: bits 0-2 range code, bit 15 chirp
    uint16_t shadeBank = 1;            // 46
    uint16_t speedOfSound10 = 15000;   // 48
    uint16_t velocimeterMode = 1;      // 50
    uint16_t rangeCompressionWord = 0; // 52: bits 0-7 level 0..4, bit 8 chirp
    uint16_t runLengthThreshold = 0;   // 54
    uint16_t channelSample = 0;        // 56
    uint16_t velocimeterGain = 0;      // 58
    uint8_t velocimeterTxLength = 1;   // 60
    uint8_t txMark = 29;               // 61
    uint16_t beamFormerFlags = 0;      // 62
    uint8_t powerManagement = 5;       // 64: bit 0 ping pacing
    uint8_t softwareGainRamp = 0;      // 65
    uint8_t velocimeterTxPeriod = 30;  // 66
    uint8_t velocimeterTxMark = 17;    // 67

    uint8_t pingMode() const { return runModeWord & runmode::PingModeMask; }
    uint8_t transducerSector() const { return (runModeWord & runmode::SectorMask) >> runmode::SectorShift; }
    bool frequencyBit() const { return runModeWord & runmode::FrequencyBit; }
    bool runBit() const { return runModeWord & runmode::Run; }
    uint8_t rangeCode() const { return rangeCodeWord & 7; }
    bool chirp() const { return rangeCodeWord & 0x8000; }
    uint8_t compressionLevel() const { return rangeCompressionWord & 0xFF; }
    uint8_t txLength() const { return txLengthWord & 0xFF; }
    bool pingPacing() const { return powerManagement & 1; }
    uint16_t rangeLineCount() const { return static_cast<uint16_t>(endRange - startRange); }
};

Bytes encode(const PingConfig& m);
// Exactly 68 bytes of type '!'.
std::optional<PingConfig> decodePingConfig(const uint8_t* data, std::size_t size);
inline std::optional<PingConfig> decodePingConfig(const Bytes& b) { return decodePingConfig(b.data(), b.size()); }

} // namespace sonarsim
