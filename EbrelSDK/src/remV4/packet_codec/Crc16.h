#pragma once
// CRC-16/CCITT-FALSE: polynomial 0x1021, initial 0xFFFF, MSB first, no final XOR.

#include <cstddef>
#include <cstdint>

namespace RuzI4Viz {

uint16_t crc16CcittFalse(const uint8_t* data, size_t length);

} // namespace RuzI4Viz
