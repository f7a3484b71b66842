/*
 * Computes the checksum a byte at a time through a table that is built once, on the first call.
 */
#include "packet_codec/Crc16.h"

#include <array>

namespace RuzI4Viz {

namespace {
std::array<uint16_t, 256> makeTable()
{
    std::array<uint16_t, 256> table{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        uint16_t crc = static_cast<uint16_t>(byte << 8);
        // For byte 1, seven shifts reach 0x8000 and the eighth gives 0x1021, so table[1] is
        // 0x1021.
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<uint16_t>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
        table[byte] = crc;
    }
    return table;
}
} // namespace

uint16_t crc16CcittFalse(const uint8_t* data, size_t length)
{
    static const std::array<uint16_t, 256> table = makeTable();
    uint16_t crc = 0xFFFF;
    for (size_t i = 0; i < length; ++i)
        crc = static_cast<uint16_t>((crc << 8) ^ table[((crc >> 8) ^ data[i]) & 0xFF]);
    return crc;
}

} // namespace RuzI4Viz
