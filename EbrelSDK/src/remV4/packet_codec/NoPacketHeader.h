#pragma once
// Raw codec: payload bytes go out as they are and every read is one message.

#include "packet_codec/PacketCodec.h"

namespace RuzI4Viz {

class NoPacketHeader : public IPacketCodec {
public:
    explicit NoPacketHeader(IPacketFactory* factory) : m_factory(factory) {}

    uint32_t encode(const QMessageParam& message, uint8_t* buffer, size_t capacity, const uint8_t* data,
                    uint32_t length, uint32_t sequence, bool last) override;
    void decode(const uint8_t* bytes, size_t count) override;
    bool framesMessage(const QMessageParam&) const override { return false; }
    size_t overhead(const QMessageParam&) const override { return 0; }

protected:
    uint32_t sendUnframed(const QMessageParam& message, const uint8_t* data, uint32_t length);
    IPacketFactory* factory() const { return m_factory; }

private:
    IPacketFactory* m_factory;
};

} // namespace RuzI4Viz
