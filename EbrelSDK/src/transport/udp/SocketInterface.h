#pragma once
// Common part of the UDP receiver and transmitter: two sockets on the HAL's
// I/O service, the open/close rules and the one-shot failure latch.

#include "rdx/IoService.h"
#include "transport/LumoraHal.h"
#include "udp/DataIoInterface.h"

#include <boost/asio/ip/udp.hpp>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

namespace rdx {

template <typename Protocol>
class SocketInterface;

template <>
class SocketInterface<boost::asio::ip::udp> {
public:
    using Socket = boost::asio::ip::udp::socket;
    using Endpoint = boost::asio::ip::udp::endpoint;

    static constexpr int KernelBufferBytes = 16 * 1024 * 1024;

    SocketInterface(std::shared_ptr<IoService> service, std::weak_ptr<DataIoInterface> owner);
    SocketInterface(const SocketInterface&) = delete;
    SocketInterface& operator=(const SocketInterface&) = delete;
    virtual ~SocketInterface() = default;

    virtual void start() = 0;
    virtual uint32_t send(uint32_t destination, uint32_t reserved, uint32_t port, const uint8_t* data,
                          uint32_t length, uint32_t localAddress) = 0;
    virtual void onError(uint32_t code);
    virtual void setBufferSize(int bytes) = 0;
    virtual int bufferSize() = 0;

    bool failed() const { return m_failed.load() != 0; }

protected:
    // 0, or hal::ErrBindFailed / ErrAlreadyOpen / ErrSocketOpen; failures are logged.
    static uint32_t openEndpoint(Socket& socket, const Endpoint& endpoint);
    static void closeSocket(Socket& socket);
    // Sets the failed flag once; only the failure that sets it is reported.
    void latchFailure(uint32_t code);

    std::shared_ptr<IoService> m_service;
    boost::asio::io_context::strand& m_strand;
    std::weak_ptr<DataIoInterface> m_owner;
    Socket m_main;
    Socket m_loopback;
    std::atomic<uint32_t> m_failed { 0 };
};

using UdpSocketInterface = SocketInterface<boost::asio::ip::udp>;

} // namespace rdx
