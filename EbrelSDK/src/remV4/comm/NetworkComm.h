#pragma once
// UDP channels: raw, RemV4, and RemV4 with token passing.

#include "comm/BaseComm.h"

namespace RuzI4Viz {

class NetworkComm : public BaseComm {
public:
    // Closed by the most derived class first: no receive callback runs
    // while the object is taken apart.
    ~NetworkComm() override { close(); }
    NetworkComm(IReceiveData* receiver, uint32_t peerAddress, uint32_t secondAddress);

    uint32_t open(const std::string& peerAddress, uint32_t localPort) override;
    bool sendRaw(uint32_t port, const uint8_t* data, uint32_t length, uint32_t messageKind) override;
    void onReceive(uint32_t source, const uint8_t* bytes, uint32_t length) override;

    uint32_t peerAddress() const { return m_address; }

protected:
    NetworkComm(IReceiveData* receiver, uint32_t peerAddress, uint32_t secondAddress, CodecKind codec);
};

class NetworkRemV4 : public NetworkComm {
public:
    ~NetworkRemV4() override { close(); }
    NetworkRemV4(IReceiveData* receiver, uint32_t peerAddress, uint32_t secondAddress)
        : NetworkComm(receiver, peerAddress, secondAddress, CodecKind::RemV4) {}
};

class HalfDuplexNetworkRemV4 : public NetworkRemV4 {
public:
    ~HalfDuplexNetworkRemV4() override { close(); }
    HalfDuplexNetworkRemV4(IReceiveData* receiver, uint32_t peerAddress, uint32_t secondAddress,
                           uint32_t tokenKind, bool master, HalfDuplexProtocol::Clock clock = {});
};

} // namespace RuzI4Viz
