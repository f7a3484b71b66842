/*
 * Hands payload bytes to the factory unchanged in both directions, without using the encode
 * buffer.
 */
#include "packet_codec/NoPacketHeader.h"

#include "packet_codec/QMessageParam.h"

namespace RuzI4Viz {

uint32_t NoPacketHeader::sendUnframed(const QMessageParam& message, const uint8_t* data, uint32_t length)
{
    if (!m_factory || !m_factory->sendRaw(message.port, data, length, message.messageKind))
        return 0;
    return length;
}

uint32_t NoPacketHeader::encode(const QMessageParam& message, uint8_t*, size_t, const uint8_t* data,
                                uint32_t length, uint32_t, bool)
{
    return sendUnframed(message, data, length);
}

void NoPacketHeader::decode(const uint8_t* bytes, size_t count)
{
    // Without a header there is no kind or word to report, so both are 0. A count beyond 32 bits
    // is dropped, not truncated.
    if (m_factory && count <= UINT32_MAX)
        m_factory->deliver(0, 0, bytes, static_cast<uint32_t>(count));
}

} // namespace RuzI4Viz
