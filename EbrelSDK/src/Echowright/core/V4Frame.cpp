#include "core/V4Frame.h"

#include <algorithm>

namespace echowright {

namespace {

void writeHex4(uint8_t* out, uint32_t value)
{
    static const char digits[] = "0123456789ABCDEF";
    for (int i = 3; i >= 0; --i) {
        out[i] = static_cast<uint8_t>(digits[value & 0xF]);
        value >>= 4;
    }
}

} // namespace

std::vector<uint8_t> framedPacket(uint8_t node, uint8_t messageType, const uint8_t* payload, uint32_t length)
{
    const uint32_t packetLength = 8 + length;
    std::vector<uint8_t> frame(kV4FrameHeader + packetLength);
    frame[0] = '@';
    writeHex4(&frame[1], packetLength);
    uint8_t* packet = &frame[kV4FrameHeader];
    packet[0] = static_cast<uint8_t>(packetLength);
    packet[1] = static_cast<uint8_t>(packetLength >> 8);
    packet[2] = 0xFF;
    packet[3] = node;
    packet[4] = static_cast<uint8_t>(packetLength - 5);
    packet[5] = messageType;
    packet[6] = 0x80;
    packet[7] = node;
    if (length)
        std::copy_n(payload, length, packet + 8);
    return frame;
}

} // namespace echowright
