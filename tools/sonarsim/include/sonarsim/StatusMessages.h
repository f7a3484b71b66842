#pragma once
// The sonar status message '@' and the hub status message 0xA0.

#include "sonarsim/Wire.h"

#include <array>

namespace sonarsim {

// Every field the host reads lies below byte 112.
constexpr std::size_t kSonarStatusSize = 112;

namespace link {
// Bits of the link word at offset 94.
constexpr uint16_t Vdsl = 0x0001;            // rates come from the words at 96, 98, 106, 108
constexpr uint16_t VdslUp = 0x0002;
constexpr uint16_t VdslReset = 0x0004;
constexpr uint16_t VdslDiagnose = 0x0008;
constexpr uint16_t SpeedClassMask = 0x0300;  // bits 8-9: 10, 100, 1000 Mbit/s or none
constexpr uint16_t LineMask = 0x0C00;        // bits 10-11
constexpr uint16_t Reachable = 0x2000;       // bit 13, set by the host's network
} // namespace link

struct SonarStatus {
    CommonHeader header { type::SonarStatus, 1, 0, 0, 0, node::Node2 };
    uint16_t versionWord = 0;                  // 8: major in the high byte, minor in the low byte
    uint16_t word10 = 0;                       // 10: real id during a serial hand-over
    std::array<uint16_t, 2> words12 {};        // 12, 14
    uint32_t ipAddress = 0;                    // 16: host order, sent first octet first
    uint32_t hostAddress = 0;                  // 20: the computer the sonar reports to, same order
    uint8_t flags24 = 0;                       // 24: bit 0 serial data spread
    uint8_t modelCode = 0;                     // 25: high byte of the type word
    std::array<uint8_t, 6> bytes26 {};         // 26..31
    std::array<uint16_t, 8> readings {};       // 32..46
    uint64_t uptimeMicroseconds = 0;           // 48
    uint16_t word56 = 0;                       // 56
    uint32_t subnetMask = 0;                   // 58: host order, sent first octet first
    std::array<uint16_t, 3> auxReadings {};    // 62, 64, 66
    uint32_t readiness = 0;                    // 68
    uint16_t modeWord = 0;                     // 72
    std::array<uint16_t, 10> limits {};        // 74..92
    uint16_t linkWord = 0;                     // 94
    std::array<uint16_t, 8> linkRateWords {};  // 96..110: 96, 98 upstream, 100-104 status, 106, 108 downstream

    uint16_t typeWord() const { return static_cast<uint16_t>(modelCode << 8 | flags24); }
    uint16_t& linkRateWord(std::size_t offset) { return linkRateWords[(offset - 96) / 2]; }
    uint16_t linkRateWord(std::size_t offset) const { return linkRateWords[(offset - 96) / 2]; }
};

// `size` below kSonarStatusSize cuts the message (for malformed-input tests); above it pads with zeros.
Bytes encodeSonarStatus(const SonarStatus& status, std::size_t size = kSonarStatusSize);
// Needs the full 112 bytes and type '@'.
std::optional<SonarStatus> decodeSonarStatus(const uint8_t* data, std::size_t size);
inline std::optional<SonarStatus> decodeSonarStatus(const Bytes& b) { return decodeSonarStatus(b.data(), b.size()); }

// The link rates (upstream, downstream) in Mbit/s a host derives from a status:
// VDSL links multiply the two bytes of each rate word, others use the speed class.
struct LinkRates {
    double upstream = 0;
    double downstream = 0;
};
LinkRates linkRatesOf(const SonarStatus& status);
// The rate word whose two bytes multiply to `product` (product <= 255 * 255 for an exact answer).
uint16_t rateWordFor(unsigned product);

constexpr std::size_t kHubStatusSize = 64;

struct HubStatus {
    CommonHeader header { type::HubStatus, 1, 0, 0, 0, node::Node2 };
    uint16_t versionWord = 0;   // 8
    uint32_t stateWord = 0;     // 52: bits 0..8 the hub's state (0x105 = ready)
};

Bytes encodeHubStatus(const HubStatus& status, std::size_t size = kHubStatusSize);
std::optional<HubStatus> decodeHubStatus(const uint8_t* data, std::size_t size);
inline std::optional<HubStatus> decodeHubStatus(const Bytes& b) { return decodeHubStatus(b.data(), b.size()); }

} // namespace sonarsim
