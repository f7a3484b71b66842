#pragma once
// Sends datagrams to any IPv4 destination. Before sending, the main socket
// is bound to the local adapter whose subnet holds the destination, with the
// destination port as its own port; loopback destinations use a second socket.

#include "rdx/Adapters.h"
#include "udp/SocketInterface.h"

#include <deque>
#include <vector>

namespace rdx {

class UdpAsyncTransmitSockImp : public UdpSocketInterface,
                                public std::enable_shared_from_this<UdpAsyncTransmitSockImp> {
public:
    UdpAsyncTransmitSockImp(std::shared_ptr<IoService> service, std::weak_ptr<DataIoInterface> owner);
    ~UdpAsyncTransmitSockImp() override;

    void close();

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

    std::mutex m_sendMutex;
    AdapterCache m_adapters;
    std::deque<std::shared_ptr<SendMessage>> m_queue;
};

} // namespace rdx
