#pragma once
// UDP channels: raw, RemV4, and RemV4 with token passing.

#include "comm/BaseComm.h"

#include "rdx/Adapters.h"

#include <atomic>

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
    // From now on only datagrams from senders inside the network (address and
    // mask in network byte order, as in a routing record) are taken; others
    // are dropped whole. A zero mask takes every sender (the default).
    void restrictSenders(uint32_t address, uint32_t mask);
    // From now on only datagrams from senders on the network of one of this
    // computer's adapters are taken, wherever the peer is said to be: for a
    // link whose peer address no setting gives.
    void restrictSendersToAdapterNetworks() { m_adapterNetworks = true; }

protected:
    NetworkComm(IReceiveData* receiver, uint32_t peerAddress, uint32_t secondAddress, CodecKind codec);

private:
    // Host byte order; read on the I/O thread, so kept atomic.
    std::atomic<uint64_t> m_senderFilter { 0 };   // network << 32 | mask
    std::atomic<bool> m_adapterNetworks { false };
    rdx::AdapterCache m_adapters;                  // the I/O thread's, in onReceive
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
