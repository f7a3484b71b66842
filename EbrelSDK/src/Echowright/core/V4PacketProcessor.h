#pragma once
// V4 packets framed as '@', the packet length in 4 hex digits, then the
// packet. Each packet of a known message type becomes one item holding the
// packet; a SendToNode configuration, and each request for a node
// (RequestKind), makes a packet for the node (type 5 item).
//
// A scan for an AHRS (a port-name configuration) asks the AHRS behind a
// navigation hub, node 76, for its configuration through the hub's extension
// port (type 11 item); its answer comes back as any reply does.
//
// The altimeter-with-attitude unit at node 45 also takes three commands of
// its own, each a packet of that message type for node 45: 16 online (no
// payload), 21 pass-through (no payload), 23 altimeter parameters (their 84
// bytes). Its replies are V4 packets too: version (1), user block (6),
// alive status (10) and FPGA version (57). Its altitude and attitude come
// as text lines between the packets (core/KestrelLines.h), which any V4 line
// may carry: every other text outside the frames is refused.

#include "core/ProcessorCore.h"

namespace echowright {

class V4PacketProcessor : public ProcessorCore {
public:
    void process(const uint8_t* bytes, size_t length, uint32_t stringKind, std::vector<DecodedItem>& out) override;
    uint32_t configure(uint32_t size, const void* record, std::vector<DecodedItem>& out) override;

    // The decoded type of a packet's message type; nothing for unknown ones.
    static std::optional<Processor::EProcessorDecodedType> decodedTypeOf(uint8_t messageType);

protected:
    // The decoded type this processor gives a packet's message type.
    virtual std::optional<Processor::EProcessorDecodedType> packetType(uint8_t messageType) const
    {
        return decodedTypeOf(messageType);
    }

private:
    static constexpr uint8_t kKestrelNode = 45;
    static constexpr uint8_t kHubAhrsNode = 76;
    enum KestrelCommand : uint8_t { KestrelOnline = 16, KestrelPassthrough = 21, KestrelParams = 23 };
    static constexpr uint16_t KestrelParamsLength = 84;
    static bool isKestrelCommand(uint8_t kind);
    uint32_t kestrelCommand(const void* record, std::vector<DecodedItem>& out);
    void takePackets(std::vector<DecodedItem>& out);
    enum class LineTake { Taken, Refused, Incomplete };
    LineTake takeLine(size_t& at, std::vector<DecodedItem>& out);
    uint32_t carryOut(uint32_t size, const void* record, std::vector<DecodedItem>& out);
    // A routing block for the node, sent as its V4 packet (message type 9).
    uint32_t sendRouting(uint32_t size, const void* record, std::vector<DecodedItem>& out);

    std::vector<uint8_t> m_pending;
};

} // namespace echowright
