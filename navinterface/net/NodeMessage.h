#pragma once
// The node message as it travels between exchanges: a byte record whose
// first two bytes give its own total length.

#include "ByteOrder.h"

#include <cstdint>
#include <vector>

namespace navnet {

using Bytes = std::vector<uint8_t>;

namespace msg {
constexpr size_t Length = 0;        // u16, the whole record
constexpr size_t Time = 2;          // double, days since 30 Dec 1899
constexpr size_t Sender = 10;
constexpr size_t Receiver = 11;
constexpr size_t Type = 12;
constexpr size_t Sequence = 13;     // bits 0-6 chunk, bit 7 last, 255 abort
constexpr size_t Origin = 14;
constexpr size_t Payload = 15;
constexpr size_t HeaderSize = 15;
constexpr uint8_t ComputerSide = 255;
} // namespace msg

// The length a record states for itself, 0 when it is too short to say.
inline uint16_t statedLength(const uint8_t* record, size_t available)
{
    return available >= 2 ? readU16(record) : 0;
}

} // namespace navnet
