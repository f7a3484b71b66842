#include "comm/PacketFactory.h"

#include "packet_codec/NoPacketHeader.h"
#include "packet_codec/QMessageParam.h"
#include "packet_codec/RemV4Header.h"
#include "packet_codec/RemV4PacketHeader.h"
#include "packet_codec/VellmoraSerialPacketHeader.h"

#include <algorithm>

namespace RuzI4Viz {

namespace {
std::unique_ptr<IPacketCodec> makeCodec(CodecKind kind, IPacketFactory* factory)
{
    switch (kind) {
    case CodecKind::RemV4: return std::make_unique<RemV4PacketHeader>(factory);
    case CodecKind::Serial: return std::make_unique<VellmoraSerialPacketHeader>(factory);
    case CodecKind::None: break;
    }
    return std::make_unique<NoPacketHeader>(factory);
}
} // namespace

PacketFactory::PacketFactory(IComm* channel, CodecKind codec)
    : m_channel(channel),
      m_codec(makeCodec(codec, this)),
      m_maxPayload(codec == CodecKind::Serial ? SerialMaxPayload : NetworkMaxPayload),
      m_sendBuffer(SendBufferSize)
{
}

PacketFactory::~PacketFactory() = default;

bool PacketFactory::sendMessage(const QMessageParam& message)
{
    const RemV4Header header = RemV4Header::forMessage(message);
    if (!m_codec || m_sendBuffer.size() < m_codec->overhead(message) + m_maxPayload)
        return false;
    if (message.length == 0)
        return true;
    if (!message.data)
        return false;
    // Each packet with a header reaches the receiver as a message of its
    // own, so all of a message's packets must fit the header's limit.
    // Raw pieces are only a byte stream cut in writes.
    const uint64_t packets = m_codec->framesMessage(message)
                                 ? (uint64_t(message.length) + m_maxPayload - 1) / m_maxPayload
                                 : message.length / m_maxPayload;
    if (packets > header.packetLimit())
        return false;

    std::lock_guard<std::mutex> lock(m_sendMutex);
    uint32_t sent = 0;
    for (uint32_t sequence = 0; sent < message.length; ++sequence) {
        const uint32_t remaining = message.length - sent;
        const uint32_t piece = std::min(remaining, m_maxPayload);
        const bool last = remaining <= m_maxPayload;
        const uint32_t consumed = m_codec->encode(message, m_sendBuffer.data(), m_sendBuffer.size(),
                                                  message.data + sent, piece, sequence, last);
        if (consumed == 0)
            return false;
        sent += consumed;
    }
    return true;
}

void PacketFactory::deliver(uint32_t messageKind, uint32_t word, const uint8_t* data, uint32_t length)
{
    if (m_channel)
        m_channel->onPacket(messageKind, word, data, length);
}

bool PacketFactory::sendRaw(uint32_t port, const uint8_t* data, uint32_t length, uint32_t messageKind)
{
    return m_channel && m_channel->sendRaw(port, data, length, messageKind);
}

} // namespace RuzI4Viz
