#pragma once
// The RemV4 packet protocol over UDP: remote nodes send V4 packets to local
// port 52920; each datagram goes to a V4 packet processor, each decoded item
// is published as the device that stands for the sending node, and the
// packets the processor makes for a node go to that node's address on port
// 52921.
//
// Peers are learnt from the nodes' announcements, and only from senders on
// the network of one of this computer's adapters: the units sit on the
// survey network the computer is wired to, and a datagram routed in from
// anywhere else is dropped whole, so a distant host can neither re-point a
// node nor feed the processor.
//
// Without its socket (port taken) the device still exists: it reports the
// failure and receives nothing.

#include "console/devices/generic/GenericDevice.h"

#include "rdx/Adapters.h"

#include <functional>
#include <map>
#include <mutex>

namespace console {

// Whether a sender (IPv4, host byte order) may speak to the device.
using SenderCheck = std::function<bool(uint32_t host)>;

class V4Ethernet : public GenericDevice {
public:
    static constexpr uint32_t kReceivePort = 52920;
    static constexpr uint32_t kSendPort = 52921;

    // Without a check of its own the device takes senders on the adapters' networks.
    explicit V4Ethernet(SenderCheck acceptsSender = {});
    ~V4Ethernet() override;

    uint32_t setParam(uint32_t, uint32_t, const void*) override { return 0; }
    uint32_t setProperty(uint32_t id, uint32_t size, const void* data) override;
    uint32_t getProperty(uint32_t id, uint32_t size, void* output) override;
    void onMessage(uint32_t source, uint32_t type, int32_t length, const uint8_t* data) override;

    // A datagram from `source` (IPv4, host byte order).
    void onDatagram(uint32_t source, const uint8_t* bytes, uint32_t count);

    bool socketOpen() const { return m_connection != nullptr; }
    // The learnt address of a node (host byte order), 0 when unknown.
    uint32_t peerOf(uint8_t node) const;

private:
    void publishAs(uint16_t node, uint8_t kind, uint32_t messageType, int32_t length, const uint8_t* data,
                   bool nodeAsIds);
    void ownBlockTo(uint16_t node, uint16_t dummyNode, int32_t dummyType, uint32_t decodedType, uint16_t dataLength,
                    int32_t length, const uint8_t* data);
    DevicePtr dummyByRange(uint16_t node);
    void sendToNode(const uint8_t* data, int32_t length);

    // On the I/O thread only.
    bool onAdapterNetwork(uint32_t host);

    const SenderCheck m_acceptsSender;
    rdx::AdapterCache m_adapters;
    void* m_connection = nullptr;

    // The I/O thread's framing buffers, used in turn.
    std::vector<std::vector<uint8_t>> m_buffers;
    size_t m_nextBuffer = 0;

    mutable std::mutex m_peersMutex;
    std::map<uint8_t, uint32_t> m_peers;
};

} // namespace console
