#pragma once
// Layout of a packet-decode fuzz input:
//   byte 0: bit 0 set = serial byte stream through the frame parser,
//           clear = datagrams through the header reader and reassembly
//   then chunks: u16 little-endian length, that many bytes (the last chunk
//   takes what is left). A chunk is one read of the serial stream or one datagram.

#include <cstdint>
#include <vector>

namespace remv4fuzz {

constexpr uint8_t SerialStream = 0x01;

inline void appendChunk(std::vector<uint8_t>& input, const std::vector<uint8_t>& chunk)
{
    input.push_back(static_cast<uint8_t>(chunk.size()));
    input.push_back(static_cast<uint8_t>(chunk.size() >> 8));
    input.insert(input.end(), chunk.begin(), chunk.end());
}

} // namespace remv4fuzz
