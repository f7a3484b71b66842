#pragma once
// Header of the older V4 serial packet format, used by the generic sensor device.

#include <array>
#include <cstddef>
#include <cstdint>

namespace console {

constexpr size_t V4PacketHeaderSize = 13;
using V4PacketHeader = std::array<uint8_t, V4PacketHeaderSize>;

// '@', the length as 4 hex digits and as 16-bit little-endian, 0xFF, node,
// (length - 5) as 8 bits, message type, 0x80, node.
V4PacketHeader makeV4PacketHeader(uint8_t messageType, uint8_t node, uint32_t length);

} // namespace console
