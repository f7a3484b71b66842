#pragma once
// A V4 packet for a node, framed for the wire: '@', the packet length in 4
// hex digits, then the packet (16-bit length, 0xFF, node, length - 5,
// message type, 0x80, node, payload).

#include <cstdint>
#include <vector>

namespace echowright {

constexpr std::size_t kV4FrameHeader = 5;   // '@' and 4 hex digits

std::vector<uint8_t> framedPacket(uint8_t node, uint8_t messageType, const uint8_t* payload, uint32_t length);

} // namespace echowright
