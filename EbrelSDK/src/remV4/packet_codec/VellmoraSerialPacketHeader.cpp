#include "packet_codec/VellmoraSerialPacketHeader.h"

#include "packet_codec/Crc16.h"
#include "packet_codec/QMessageParam.h"

namespace RuzI4Viz {

namespace {
constexpr size_t PacketOffset = FrameSyncCount + 2;
} // namespace

bool VellmoraSerialPacketHeader::framesMessage(const QMessageParam& message) const
{
    return message.messageKind != kind::Text;
}

size_t VellmoraSerialPacketHeader::overhead(const QMessageParam& message) const
{
    if (message.messageKind == kind::Text)
        return 0;
    return RemV4Header::forMessage(message).size() + PacketTrailerSize + FrameOverhead;
}

uint32_t VellmoraSerialPacketHeader::encode(const QMessageParam& message, uint8_t* buffer, size_t capacity,
                                            const uint8_t* data, uint32_t length, uint32_t sequence, bool last)
{
    if (!factory())
        return 0;
    if (message.messageKind == kind::Text)
        return sendUnframed(message, data, length);

    // The length field names the whole message here, even for a piece.
    const RemV4Header header = RemV4Header::forMessage(message);
    const size_t frameLength = size_t(length) + header.size() + PacketTrailerSize + FrameOverhead;
    if (capacity < frameLength || frameLength > MaxFrameLength)
        return 0;
    for (size_t i = 0; i < FrameSyncCount; ++i)
        buffer[i] = 0xA5;
    buffer[6] = static_cast<uint8_t>(frameLength);
    buffer[7] = static_cast<uint8_t>(frameLength >> 8);
    const size_t packetLength = writePacket(header, buffer + PacketOffset, data, length, sequence, last);
    const uint16_t crc = message.useCrc ? crc16CcittFalse(buffer + PacketOffset, packetLength) : 0;
    size_t at = PacketOffset + packetLength;
    buffer[at++] = static_cast<uint8_t>(crc);
    buffer[at++] = static_cast<uint8_t>(crc >> 8);
    buffer[at++] = 0x0A;
    if (!factory()->sendRaw(message.port, buffer, static_cast<uint32_t>(at), message.messageKind))
        return 0;
    return length;
}

void VellmoraSerialPacketHeader::decode(const uint8_t* bytes, size_t count)
{
    m_parser.feed(bytes, count);
}

void VellmoraSerialPacketHeader::onFrame(const uint8_t* packet, size_t length)
{
    RemV4PacketHeader::decode(packet, length);
}

} // namespace RuzI4Viz
