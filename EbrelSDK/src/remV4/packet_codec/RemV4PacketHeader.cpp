/*
 * Wraps payload pieces in a header and a two-byte trailer for sending, and joins received pieces
 * into whole messages. decode() delivers a single-packet message directly, starts a collection at
 * sequence 0 and leaves later pieces to continueMessage(). The collection state is the buffer, the
 * last accepted header and a flag. Only one message is collected at a time, and a piece that does
 * not fit ends it without delivery.
 */
#include "packet_codec/RemV4PacketHeader.h"

#include "packet_codec/QMessageParam.h"

#include "logger/Log.h"

#include <cstring>

namespace RuzI4Viz {

namespace {
bool passedRaw(uint32_t messageKind) { return messageKind == kind::Data || messageKind == kind::Text; }
} // namespace

bool RemV4PacketHeader::framesMessage(const QMessageParam& message) const
{
    return !passedRaw(message.messageKind);
}

size_t RemV4PacketHeader::overhead(const QMessageParam& message) const
{
    if (passedRaw(message.messageKind))
        return 0;
    // 14 bytes with the short header, 30 with the extended one.
    return RemV4Header::forMessage(message).size() + PacketTrailerSize;
}

size_t RemV4PacketHeader::writePacket(RemV4Header header, uint8_t* out, const uint8_t* data, uint32_t length,
                                      uint32_t sequence, bool last)
{
    header.sequence = sequence;
    header.last = last;
    header.write(out);
    size_t at = header.size();
    if (length)
        std::memcpy(out + at, data, length);
    at += length;
    out[at++] = 0x0D;
    out[at++] = 0x0A;
    return at;
}

uint32_t RemV4PacketHeader::encode(const QMessageParam& message, uint8_t* buffer, size_t capacity,
                                   const uint8_t* data, uint32_t length, uint32_t sequence, bool last)
{
    if (!factory())
        return 0;
    if (passedRaw(message.messageKind))
        return sendUnframed(message, data, length);

    RemV4Header header = RemV4Header::forMessage(message);
    // forMessage() counted the whole message, so a piece needs its own length: 3000 bytes cut at
    // 1400 give packets of 1430, 1430 and 230.
    if (length < message.length)
        header.packetLength = length + static_cast<uint32_t>(header.size() + PacketTrailerSize);
    if (capacity < size_t(length) + header.size() + PacketTrailerSize)
        return 0;
    const size_t packetLength = writePacket(header, buffer, data, length, sequence, last);
    if (!factory()->sendRaw(message.port, buffer, static_cast<uint32_t>(packetLength), message.messageKind))
        return 0;
    return length;
}

void RemV4PacketHeader::abandon()
{
    m_collecting = false;
    m_buffer.clear();
    // clear() keeps the memory for the next message; after a large one it is offered back.
    if (m_buffer.capacity() > 64 * 1024)
        m_buffer.shrink_to_fit();
}

void RemV4PacketHeader::decode(const uint8_t* bytes, size_t count)
{
    const auto header = RemV4Header::read(bytes, count);
    if (!header || !factory())
        return;
    const size_t headerSize = header->size();
    const uint8_t* payload = bytes + headerSize;
    // The last two bytes are the trailer and are left out. A packet too short to hold it counts as
    // having an empty payload.
    const uint32_t payloadLength =
        count < headerSize + PacketTrailerSize ? 0 : static_cast<uint32_t>(count - headerSize - PacketTrailerSize);

    // Delivered straight from the caller's bytes; a collection in progress is left as it is.
    if (header->last && header->sequence == 0) {
        factory()->deliver(header->messageKind, header->word, payload, payloadLength);
        return;
    }
    if (header->sequence == 0) {
        // A new first piece ends an unfinished message. If it is then refused, its later pieces
        // find no collection and are dropped too.
        abandon();
        if (header->totalLength > m_maxMessageLength || payloadLength > header->totalLength) {
            SYS_LOG(warning) << "RemV4 message of " << header->totalLength << " bytes refused (limit "
                             << m_maxMessageLength << ")";
            return;
        }
        m_buffer.assign(payload, payload + payloadLength);
        m_saved = *header;
        m_collecting = true;
        return;
    }
    continueMessage(*header, payload, payloadLength);
}

// A later piece: it must follow the saved one of the same message, and the
// message may never grow past the total its first piece announced.
void RemV4PacketHeader::continueMessage(const RemV4Header& header, const uint8_t* payload, uint32_t length)
{
    // The buffer never exceeds the announced total, so the subtraction cannot wrap: with 2800 of
    // 3000 bytes held, a piece of up to 200 fits. A repeated or skipped sequence number fails the
    // test.
    const bool follows = m_collecting && header.messageKind == m_saved.messageKind &&
                         header.totalLength == m_saved.totalLength && header.sequence == m_saved.sequence + 1 &&
                         size_t(length) <= size_t(m_saved.totalLength) - m_buffer.size();
    if (!follows) {
        abandon();
        return;
    }
    m_buffer.insert(m_buffer.end(), payload, payload + length);
    // Moves the expected sequence on by one for the next piece.
    m_saved = header;
    if (!header.last)
        return;
    // A last piece that leaves the message short of its total delivers nothing.
    if (m_buffer.size() == header.totalLength)
        factory()->deliver(header.messageKind, header.word, m_buffer.data(), static_cast<uint32_t>(m_buffer.size()));
    // Must follow the delivery, which reads from the buffer cleared here.
    abandon();
}

} // namespace RuzI4Viz
