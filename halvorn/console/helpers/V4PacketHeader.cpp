#include "console/helpers/V4PacketHeader.h"

#include "v4utils/HexText.h"

#include <string>

namespace console {

V4PacketHeader makeV4PacketHeader(uint8_t messageType, uint8_t node, uint32_t length)
{
    V4PacketHeader header{};
    header[0] = '@';
    // A length above 0xFFFF has more digits; only the first four fit the field.
    const std::string digits = v4utils::toHexString(length, 4);
    for (size_t i = 0; i < 4; ++i)
        header[1 + i] = static_cast<uint8_t>(digits[i]);
    header[5] = static_cast<uint8_t>(length & 0xFF);
    header[6] = static_cast<uint8_t>((length >> 8) & 0xFF);
    header[7] = 0xFF;
    header[8] = node;
    header[9] = static_cast<uint8_t>((length - 5) & 0xFF);
    header[10] = messageType;
    header[11] = 0x80;
    header[12] = node;
    return header;
}

} // namespace console
