// Received bytes of every kind through the decoders: serial streams in
// reads of any size through the frame parser, or datagrams through the
// header reader and the reassembly, with a small message limit so that the
// limit is reached. Every delivered byte is read.

#include "PacketDecodeInput.h"

#include "packet_codec/PacketCodec.h"
#include "packet_codec/RemV4PacketHeader.h"
#include "packet_codec/VellmoraSerialPacketHeader.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

constexpr uint32_t MessageLimit = 64 * 1024;

class ReadingFactory : public RuzI4Viz::IPacketFactory {
public:
    void deliver(uint32_t, uint32_t, const uint8_t* data, uint32_t length) override
    {
        if (length > MessageLimit)
            std::abort();
        for (uint32_t i = 0; i < length; ++i)
            m_sum += data[i];
    }
    bool sendRaw(uint32_t, const uint8_t*, uint32_t, uint32_t) override { return true; }
    volatile uint32_t m_sum = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    ReadingFactory factory;
    RuzI4Viz::VellmoraSerialPacketHeader serial(&factory, MessageLimit);
    RuzI4Viz::RemV4PacketHeader network(&factory, MessageLimit);
    RuzI4Viz::IPacketCodec& codec = (data[0] & remv4fuzz::SerialStream) ? static_cast<RuzI4Viz::IPacketCodec&>(serial)
                                                                          : network;
    size_t at = 1;
    while (at < size) {
        size_t length = data[at];
        if (at + 1 < size)
            length |= size_t(data[at + 1]) << 8;
        at += 2;
        length = std::min(length, size > at ? size - at : 0);
        // An exact-size copy, so that a read past the chunk is caught.
        std::vector<uint8_t> chunk(data + std::min(at, size), data + std::min(at, size) + length);
        codec.decode(chunk.data(), chunk.size());
        at += length;
    }
    if (network.reassemblyBytes() > MessageLimit)
        std::abort();
    return 0;
}
