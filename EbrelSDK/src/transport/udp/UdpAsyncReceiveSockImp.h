#pragma once
// Receives datagrams into one reused 2048-byte buffer and hands them to the
// owner, dropping those sent from one of this computer's own adapters.

#include "udp/SocketInterface.h"

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace rdx {

class UdpAsyncReceiveSockImp : public UdpSocketInterface,
                               public std::enable_shared_from_this<UdpAsyncReceiveSockImp> {
public:
    static constexpr std::size_t ReceiveBufferBytes = 2048;

    UdpAsyncReceiveSockImp(std::shared_ptr<IoService> service, std::weak_ptr<DataIoInterface> owner);
    ~UdpAsyncReceiveSockImp() override;

    uint32_t open(const std::string& addressText, uint16_t port);
    void close();

    void start() override;
    uint32_t send(uint32_t, uint32_t, uint32_t, const uint8_t*, uint32_t, uint32_t) override { return 0; }
    void setBufferSize(int bytes) override;
    int bufferSize() override;

private:
    void startReceive();
    void handleReceive(const boost::system::error_code& error, std::size_t bytes);
    void deliver(std::size_t bytes);
    void refreshLocalAddresses();
    bool isOwnAddress(uint32_t address) const;

    std::mutex m_socketMutex;   // guards the sockets against close() from another thread
    bool m_bound = false;       // set at open: a loopback endpoint is left unbound
    Endpoint m_sender;
    std::vector<uint8_t> m_buffer;
    std::vector<std::pair<uint32_t, uint32_t>> m_localAddresses;   // (address, mask), host order
    std::chrono::steady_clock::time_point m_localAddressesQueriedAt {};
};

} // namespace rdx
