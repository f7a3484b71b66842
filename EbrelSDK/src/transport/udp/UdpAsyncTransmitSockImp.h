#pragma once
// Sends datagrams to any IPv4 destination. Before sending, the main socket
// is bound to the local adapter whose subnet holds the destination, with the
// destination port as its own port; loopback destinations use a second socket.
//
// When the connection's own receiver holds that port on every address, Linux
// refuses the adapter bind that Windows allows beside it; the main socket
// then sends through the receiver's socket, which gives the same source
// address and port. Lock order: m_sendMutex, then the receiver's lock taken
// by the shared-port source.

#include "transport/LockOrder.h"
#include "rdx/Adapters.h"
#include "udp/SocketInterface.h"

#include <deque>
#include <functional>
#include <vector>

namespace rdx {

class UdpAsyncTransmitSockImp : public UdpSocketInterface,
                                public std::enable_shared_from_this<UdpAsyncTransmitSockImp> {
public:
    UdpAsyncTransmitSockImp(std::shared_ptr<IoService> service, std::weak_ptr<DataIoInterface> owner);
    ~UdpAsyncTransmitSockImp() override;

    void close();

    // Answers a duplicate descriptor of a socket bound to every address on
    // the port, or -1 (see above).
    using SharedPortSource = std::function<int(uint16_t port)>;
    void setSharedPortSource(SharedPortSource source);

    void start() override {}
    // destination in network order, localAddress (preferred adapter) in host order or 0.
    uint32_t send(uint32_t destination, uint32_t reserved, uint32_t port, const uint8_t* data, uint32_t length,
                  uint32_t localAddress) override;
    void setBufferSize(int bytes) override;
    int bufferSize() override;

private:
    struct SendMessage {
        Endpoint destination;
        std::vector<uint8_t> data;
    };

    uint32_t bindMainTo(uint32_t address, uint16_t port);   // under m_sendMutex
    bool mainBoundTo(uint32_t address, uint16_t port) const;
    void queueSend(const Endpoint& destination, const uint8_t* data, uint32_t length);
    void sendNext();
    void handleSend(const boost::system::error_code& error, const std::shared_ptr<SendMessage>& message);

    lmr::OrderedMutex m_sendMutex{lmr::LockLevel::UdpSend};
    AdapterCache m_adapters;
    std::deque<std::shared_ptr<SendMessage>> m_queue;
    SharedPortSource m_sharedPortSource;   // under m_sendMutex
    bool m_mainShared = false;             // m_main is the receiver's socket; under m_sendMutex
};

} // namespace rdx
