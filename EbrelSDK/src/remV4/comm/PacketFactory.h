#pragma once
// Cuts a channel's messages into packets through its codec, and hands the
// codec's decoded messages back to the channel.

#include "comm/IComm.h"
#include "packet_codec/PacketCodec.h"

#include <memory>
#include <mutex>
#include <vector>

namespace RuzI4Viz {

enum class CodecKind { None = 0, RemV4 = 1, Serial = 2 };

constexpr uint32_t NetworkMaxPayload = 1400;
constexpr uint32_t SerialMaxPayload = 4096;
constexpr size_t SendBufferSize = 4137;

class PacketFactory : public IPacketFactory, public IMessageSender {
public:
    PacketFactory(IComm* channel, CodecKind codec);
    ~PacketFactory() override;

    // Sends every packet of the message; false when it cannot be sent whole
    // from the start or a packet fails (packets already sent stay sent).
    // Senders are serialised on the one send buffer.
    bool sendMessage(const QMessageParam& message) override;

    void deliver(uint32_t messageKind, uint32_t word, const uint8_t* data, uint32_t length) override;
    bool sendRaw(uint32_t port, const uint8_t* data, uint32_t length, uint32_t messageKind) override;

    IPacketCodec& codec() { return *m_codec; }
    uint32_t maxPayload() const { return m_maxPayload; }

private:
    IComm* m_channel;
    std::unique_ptr<IPacketCodec> m_codec;
    uint32_t m_maxPayload;
    std::mutex m_sendMutex;   // leaf lock: held across the transport's send, which never calls back
    std::vector<uint8_t> m_sendBuffer;
};

} // namespace RuzI4Viz
