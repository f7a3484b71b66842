#pragma once
// Test fixtures of the codecs: a packet factory that keeps what it is given.

#include "packet_codec/PacketCodec.h"
#include "packet_codec/QMessageParam.h"

#include <string>
#include <vector>

namespace remv4test {

using Bytes = std::vector<uint8_t>;

struct Delivered {
    uint32_t kind;
    uint32_t word;
    Bytes data;
};

class RecordingFactory : public RuzI4Viz::IPacketFactory {
public:
    void deliver(uint32_t kind, uint32_t word, const uint8_t* data, uint32_t length) override
    {
        delivered.push_back({kind, word, Bytes(data, data + length)});
    }
    bool sendRaw(uint32_t port, const uint8_t* data, uint32_t length, uint32_t) override
    {
        packets.emplace_back(data, data + length);
        ports.push_back(port);
        return acceptSends;
    }
    std::vector<Delivered> delivered;
    std::vector<Bytes> packets;
    std::vector<uint32_t> ports;
    bool acceptSends = true;
};

inline Bytes pattern(size_t n, uint8_t seed = 1)
{
    Bytes bytes(n);
    for (size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<uint8_t>(seed + i * 13 + (i >> 8));
    return bytes;
}

inline RuzI4Viz::QMessageParam message(uint32_t kind, const Bytes& payload, uint16_t packetType = 0x28,
                                       uint8_t node = 1, bool crc = false)
{
    RuzI4Viz::QMessageParam m;
    m.node = node;
    m.packetType = packetType;
    m.messageKind = kind;
    m.useCrc = crc;
    m.length = static_cast<uint32_t>(payload.size());
    m.data = payload.data();
    return m;
}

// The packets of a message as the packet factory cuts it.
inline std::vector<Bytes> encodeAll(RuzI4Viz::IPacketCodec& codec, RecordingFactory& sink,
                                    const RuzI4Viz::QMessageParam& m, uint32_t maxPayload)
{
    sink.packets.clear();
    Bytes buffer(4137);
    uint32_t sent = 0;
    for (uint32_t sequence = 0; sent < m.length; ++sequence) {
        const uint32_t piece = std::min(m.length - sent, maxPayload);
        const uint32_t consumed = codec.encode(m, buffer.data(), buffer.size(), m.data + sent, piece, sequence,
                                               m.length - sent <= maxPayload);
        if (consumed == 0)
            break;
        sent += consumed;
    }
    return sink.packets;
}

inline std::string text(const Bytes& bytes, size_t from, size_t count)
{
    return std::string(bytes.begin() + from, bytes.begin() + from + count);
}

inline uint32_t word(const Bytes& bytes, size_t at)
{
    return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
           uint32_t(bytes[at + 3]) << 24;
}

} // namespace remv4test
