#pragma once
// RemV4 codec of network links: one packet per datagram, long messages
// (target images) split into sequenced pieces and joined again here.

#include "packet_codec/NoPacketHeader.h"
#include "packet_codec/RemV4Header.h"

#include <vector>

namespace RuzI4Viz {

// A message announcing more than this is refused before anything is kept.
constexpr uint32_t DefaultMaxMessageLength = 16u * 1024 * 1024;

class RemV4PacketHeader : public NoPacketHeader {
public:
    explicit RemV4PacketHeader(IPacketFactory* factory, uint32_t maxMessageLength = DefaultMaxMessageLength)
        : NoPacketHeader(factory), m_maxMessageLength(maxMessageLength) {}

    uint32_t encode(const QMessageParam& message, uint8_t* buffer, size_t capacity, const uint8_t* data,
                    uint32_t length, uint32_t sequence, bool last) override;
    // One whole received packet.
    void decode(const uint8_t* bytes, size_t count) override;
    bool framesMessage(const QMessageParam& message) const override;
    size_t overhead(const QMessageParam& message) const override;

    size_t reassemblyBytes() const { return m_buffer.size(); }

protected:
    // Writes header, payload and trailer at `out`; the packet's length.
    static size_t writePacket(RemV4Header header, uint8_t* out, const uint8_t* data, uint32_t length,
                              uint32_t sequence, bool last);

private:
    void abandon();
    void continueMessage(const RemV4Header& header, const uint8_t* payload, uint32_t length);

    uint32_t m_maxMessageLength;
    bool m_collecting = false;
    RemV4Header m_saved;
    std::vector<uint8_t> m_buffer;
};

} // namespace RuzI4Viz
