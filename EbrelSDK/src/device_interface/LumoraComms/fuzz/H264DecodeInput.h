#pragma once
// The input of the H.264 decode fuzz target, shared with the seed writer.
//
//   byte 0   flags (Flag bits)
//   byte 1   rows of the caller's buffer, 1 + byte
//   byte 2   columns of the caller's buffer, 1 + 4 * byte
//   then packets, each as
//     u16    its length, little-endian (cut short where the input ends)
//     bytes  the packet, handed to Decode
// Then a known good frame must decode to its known picture.

#include "FuzzBytes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lmr::fuzz::h264input {

constexpr size_t HeaderBytes = 3;

namespace flag {
constexpr uint8_t Scrambled = 1u << 0;         // the packets are descrambled by Decode
constexpr uint8_t CallerBuffer = 1u << 1;      // the packets decode into the caller's buffer
constexpr uint8_t GoodFrameScrambled = 1u << 2;
} // namespace flag

struct Header {
    uint8_t flags = 0;
    uint8_t rows = 63;
    uint8_t columns = 31;
};

inline void appendHeader(std::vector<uint8_t>& input, const Header& header)
{
    const uint8_t bytes[] = {header.flags, header.rows, header.columns};
    appendBytes(input, bytes, sizeof bytes);
}

inline void appendPacket(std::vector<uint8_t>& input, const std::vector<uint8_t>& packet)
{
    const auto length = static_cast<uint16_t>(packet.size());
    const uint8_t head[] = {static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8)};
    appendBytes(input, head, sizeof head);
    appendBytes(input, packet.data(), length);
}

} // namespace lmr::fuzz::h264input
