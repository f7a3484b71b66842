#pragma once
// Common state of every channel: the transport, one connection, the packet
// factory and, on half-duplex links, the token protocol.
//
// A channel must be destroyed before its receiver. Destruction closes the
// connection (waiting for a running receive callback) before anything else
// goes; the transport's I/O service is shared by the process and keeps running.

#include "comm/IComm.h"
#include "comm/PacketFactory.h"
#include "halfduplex/HalfDuplexProtocol.h"

#include "transport/LumoraHal.h"

#include <atomic>
#include <memory>
#include <stdexcept>

namespace RuzI4Viz {

// open() of a network channel with text that is no unsigned decimal number.
constexpr uint32_t ErrInvalidPeerAddress = 0x80000010;

struct TransportUnavailable : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class BaseComm : public IComm {
public:
    ~BaseComm() override;

    void close() override;
    bool send(const QMessageParam& message) override;
    void onPacket(uint32_t messageKind, uint32_t word, const uint8_t* data, uint32_t length) override;
    void onReceive(uint32_t source, const uint8_t* bytes, uint32_t length) override {}
    void onStatus(uint32_t) override {}
    bool setHardwareLines(uint32_t, uint8_t) override { return false; }
    bool setup(uint32_t) override { return false; }

    bool isOpen() const { return m_connection.load() != nullptr; }
    uint16_t localPort() const { return m_localPort; }
    PacketFactory& factory() { return *m_factory; }
    HalfDuplexProtocol* protocol() { return m_protocol.get(); }

protected:
    // Throws TransportUnavailable when the transport cannot be opened.
    BaseComm(IReceiveData* receiver, CodecKind codec);

    // Half-duplex classes put the token protocol between send and the factory.
    void useHalfDuplex(uint32_t tokenKind, bool master, HalfDuplexProtocol::Clock clock);
    // The receive callback for the transport, bound to onReceive.
    HalReceiveCallback receiveCallback();

    HalHandle m_hal = nullptr;
    std::atomic<HalConnection> m_connection{nullptr};
    uint16_t m_localPort = 0;
    uint32_t m_address = 0;          // network: peer address; serial: port number
    uint32_t m_secondAddress = 0;
    uint32_t m_serialSettings1 = 0;
    uint32_t m_serialSettings2 = 0;
    IReceiveData* m_receiver;
    std::unique_ptr<PacketFactory> m_factory;
    std::unique_ptr<HalfDuplexProtocol> m_protocol;
    bool m_remV4;                    // received bytes go through the codec
};

} // namespace RuzI4Viz
