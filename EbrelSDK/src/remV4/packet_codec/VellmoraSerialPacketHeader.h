#pragma once
// RemV4 codec of serial links: every packet travels in a serial frame with
// sync bytes, length, CRC-16 and end byte.

#include "packet_codec/RemV4PacketHeader.h"
#include "packet_codec/SerialFrameParser.h"

namespace RuzI4Viz {

class VellmoraSerialPacketHeader : public RemV4PacketHeader, private IDecode {
public:
    explicit VellmoraSerialPacketHeader(IPacketFactory* factory,
                                        uint32_t maxMessageLength = DefaultMaxMessageLength)
        : RemV4PacketHeader(factory, maxMessageLength), m_parser(*this) {}

    uint32_t encode(const QMessageParam& message, uint8_t* buffer, size_t capacity, const uint8_t* data,
                    uint32_t length, uint32_t sequence, bool last) override;
    // Any slice of the received byte stream.
    void decode(const uint8_t* bytes, size_t count) override;
    bool framesMessage(const QMessageParam& message) const override;
    size_t overhead(const QMessageParam& message) const override;

    FrameParserCounters frameCounters() const { return m_parser.counters(); }

private:
    void onFrame(const uint8_t* packet, size_t length) override;

    SerialFrameParser m_parser;
};

} // namespace RuzI4Viz
