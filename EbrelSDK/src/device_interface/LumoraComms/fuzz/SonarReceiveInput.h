#pragma once
// The input of the sonar receive fuzz target, shared with the seed writer.
//
//   byte 0   sonar model: index into Models (taken modulo its size)
//   byte 1   software mode: 1 + byte % 5
//   byte 2   settings: the Setting bits
//   byte 3   bits 0-6: low bits of the ping configuration's run mode word
//            (bits 0-1: ping mode, 0 = retries always asked for); bit 7: a
//            second sonar with id 1, which is handed every sonar's messages
//   byte 4   first beam of the beam columns (software modes 2 and 4)
//   then datagrams, each as
//     byte   milliseconds the clock moves on before it; the sonar's periodic
//            jobs that fall due run then
//     u16    its length, little-endian (cut short where the input ends)
//     bytes  the datagram, delivered as the sonar socket would
// After the last datagram the clock moves on past the stall period once more,
// so that an unfinished ping is asked for again.

#include "FuzzBytes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lmr::fuzz::sonarinput {

constexpr uint16_t SonarId = 0x1234;
constexpr uint16_t AnySonarId = 1;
constexpr uint8_t RunModeBits = 0x7F;
constexpr uint8_t WithAnySonar = 0x80;
constexpr size_t HeaderBytes = 5;

// Dual-frequency and split-sector models first, then the rest of the family.
constexpr int32_t Models[] = {0, 3, 28, 29, 31, 41, 49, 30, 40, 1, 2, 4, 5, 6, 7, 32, 33, 37, 38, 39, 208};
constexpr size_t ModelCount = sizeof Models / sizeof Models[0];

namespace setting {
constexpr uint8_t SaturationFilter = 1u << 0;
constexpr uint8_t TaggedMode = 1u << 1;
constexpr unsigned SectorShift = 2;          // bits 2-3: transducer sector
constexpr unsigned AutoFrequencyShift = 4;   // bits 4-5: automatic frequency mode
constexpr uint8_t OtherFrequency = 1u << 6;  // not the frequency the model starts on
constexpr uint8_t RetryEnabled = 1u << 7;
} // namespace setting

struct Header {
    uint8_t modelIndex = 0;
    uint8_t mode = 1;        // 1..5
    uint8_t settings = setting::RetryEnabled;
    uint8_t runMode = 0;
    uint8_t startBeam = 0;
};

// Index of `model` in Models; 0 for a model not listed.
inline uint8_t modelIndexOf(int32_t model)
{
    for (size_t i = 0; i < ModelCount; ++i)
        if (Models[i] == model)
            return static_cast<uint8_t>(i);
    return 0;
}

inline void appendHeader(std::vector<uint8_t>& input, const Header& header)
{
    const uint8_t bytes[] = {header.modelIndex, static_cast<uint8_t>(header.mode - 1), header.settings, header.runMode,
                             header.startBeam};
    appendBytes(input, bytes, sizeof bytes);
}

inline void appendDatagram(std::vector<uint8_t>& input, uint8_t advanceMs, const std::vector<uint8_t>& datagram)
{
    const auto length = static_cast<uint16_t>(datagram.size());
    const uint8_t head[] = {advanceMs, static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8)};
    appendBytes(input, head, sizeof head);
    appendBytes(input, datagram.data(), length);
}

} // namespace lmr::fuzz::sonarinput
