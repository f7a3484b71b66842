#include "udp/UdpAsyncTransmitSockImp.h"

#include "common/SystemErrors.h"

#include <boost/asio/bind_executor.hpp>
#include <boost/asio/ip/multicast.hpp>

#include <arpa/inet.h>
#include <unistd.h>

namespace rdx {

UdpAsyncTransmitSockImp::UdpAsyncTransmitSockImp(std::shared_ptr<IoService> service,
                                                 std::weak_ptr<DataIoInterface> owner)
    : UdpSocketInterface(std::move(service), std::move(owner))
{
    if (openEndpoint(m_loopback, Endpoint(boost::asio::ip::address_v4::loopback(), 65535)) == 0) {
        boost::system::error_code ignored;
        m_loopback.set_option(boost::asio::socket_base::send_buffer_size(KernelBufferBytes), ignored);
        m_loopback.set_option(boost::asio::ip::multicast::enable_loopback(true), ignored);
    }
}

UdpAsyncTransmitSockImp::~UdpAsyncTransmitSockImp()
{
    close();
}

void UdpAsyncTransmitSockImp::close()
{
    std::lock_guard<lmr::OrderedMutex> lock(m_sendMutex);
    try {
        closeSocket(m_loopback);
        closeSocket(m_main);
    } catch (const std::exception&) {
        boost::system::error_code ignored;
        m_loopback.close(ignored);
        m_main.close(ignored);
    }
    m_queue.clear();
}

void UdpAsyncTransmitSockImp::setBufferSize(int bytes)
{
    std::lock_guard<lmr::OrderedMutex> lock(m_sendMutex);
    if (!m_main.is_open() || bytes == 0)
        return;
    m_main.set_option(boost::asio::socket_base::send_buffer_size(bytes));
}

int UdpAsyncTransmitSockImp::bufferSize()
{
    std::lock_guard<lmr::OrderedMutex> lock(m_sendMutex);
    if (!m_main.is_open())
        return 0;
    boost::asio::socket_base::send_buffer_size option;
    m_main.get_option(option);
    return option.value();
}

void UdpAsyncTransmitSockImp::setSharedPortSource(SharedPortSource source)
{
    std::lock_guard<lmr::OrderedMutex> lock(m_sendMutex);
    m_sharedPortSource = std::move(source);
}

bool UdpAsyncTransmitSockImp::mainBoundTo(uint32_t address, uint16_t port) const
{
    if (!m_main.is_open())
        return false;
    boost::system::error_code error;
    const Endpoint local = m_main.local_endpoint(error);
    if (error)
        return false;
    if (m_mainShared)
        return local.port() == port;
    return local == Endpoint(boost::asio::ip::address_v4(address), port);
}

uint32_t UdpAsyncTransmitSockImp::bindMainTo(uint32_t address, uint16_t port)
{
    if (mainBoundTo(address, port))
        return 0;
    m_mainShared = false;
    if (m_sharedPortSource) {
        const int shared = m_sharedPortSource(port);
        if (shared >= 0) {
            boost::system::error_code error;
            closeSocket(m_main);
            m_main.assign(boost::asio::ip::udp::v4(), shared, error);
            if (!error) {
                m_mainShared = true;
                return 0;
            }
            ::close(shared);
        }
    }
    const uint32_t result = openEndpoint(m_main, Endpoint(boost::asio::ip::address_v4(address), port));
    if (result != 0)
        return result;
    boost::system::error_code ignored;
    m_main.set_option(boost::asio::socket_base::send_buffer_size(KernelBufferBytes), ignored);
    return 0;
}

uint32_t UdpAsyncTransmitSockImp::send(uint32_t destination, uint32_t, uint32_t port, const uint8_t* data,
                                       uint32_t length, uint32_t localAddress)
{
    std::lock_guard<lmr::OrderedMutex> lock(m_sendMutex);
    const uint32_t d = ntohl(destination);
    const uint16_t destinationPort = static_cast<uint16_t>(port);
    const Endpoint target(boost::asio::ip::address_v4(d), destinationPort);

    if (m_adapters.adapters().empty())
        m_adapters.refresh(true);

    if (!isLoopbackAddress(d)) {
        uint32_t current = 0;
        if (m_main.is_open()) {
            boost::system::error_code error;
            const Endpoint local = m_main.local_endpoint(error);
            if (!error && local.address().is_v4())
                current = local.address().to_v4().to_uint();
        }
        uint32_t currentMask = 0xFFFFFFFFu;
        for (const auto& adapter : m_adapters.adapters())
            if (adapter.address == current) {
                currentMask = adapter.mask;
                break;
            }

        m_adapters.refresh();
        bool chosen = false;
        if (localAddress != 0) {
            for (const auto& adapter : m_adapters.adapters()) {
                if (adapter.address == localAddress && adapter.contains(d)) {
                    if (m_main.is_open() && current != localAddress) {
                        boost::system::error_code ignored;
                        m_main.close(ignored);
                    }
                    if (const uint32_t result = bindMainTo(localAddress, destinationPort))
                        return result;
                    chosen = true;
                    break;
                }
            }
        }
        const bool sameSubnet = (current & currentMask) == (d & currentMask) && current >= 0x01000000u;
        if (!chosen && !(sameSubnet && localAddress == 0)) {
            const Ipv4Adapter* match = nullptr;
            // A miss may mean an adapter came up since the cached query.
            for (int attempt = 0; attempt < 2 && !match; ++attempt) {
                if (!m_adapters.refresh(attempt > 0))
                    return hal::ErrNoAdapter;
                for (const auto& adapter : m_adapters.adapters())
                    if (adapter.contains(d)) {
                        match = &adapter;
                        break;
                    }
            }
            if (!match)
                return hal::ErrNoAdapter;
            if (const uint32_t result = bindMainTo(match->address, destinationPort))
                return result;
        }
    }
    queueSend(target, data, length);
    return 0;
}

void UdpAsyncTransmitSockImp::queueSend(const Endpoint& destination, const uint8_t* data, uint32_t length)
{
    auto message = std::make_shared<SendMessage>();
    message->destination = destination;
    message->data.assign(data, data + length);
    m_queue.push_back(std::move(message));
    boost::asio::post(m_strand, [self = shared_from_this()] { self->sendNext(); });
}

void UdpAsyncTransmitSockImp::sendNext()
{
    std::lock_guard<lmr::OrderedMutex> lock(m_sendMutex);
    if (m_queue.empty())
        return;
    auto message = std::move(m_queue.front());
    m_queue.pop_front();

    Socket* socket = nullptr;
    if (m_loopback.is_open() && isLoopbackAddress(message->destination.address().to_v4().to_uint()))
        socket = &m_loopback;
    else if (m_main.is_open())
        socket = &m_main;
    if (!socket)
        return;
    socket->async_send_to(boost::asio::buffer(message->data), message->destination,
                          boost::asio::bind_executor(m_strand, [self = shared_from_this(), message](
                                                                   const boost::system::error_code& e, std::size_t) {
                              self->handleSend(e, message);
                          }));
}

void UdpAsyncTransmitSockImp::handleSend(const boost::system::error_code& error,
                                         const std::shared_ptr<SendMessage>& message)
{
    if (!error && !failed()) {
        if (auto owner = m_owner.lock())
            owner->onSent(static_cast<uint32_t>(message->data.size()));
    } else if (error) {
        const uint32_t code = syserr::fromError(error);
        if (code == syserr::UnexpectedNetworkError) {
            std::lock_guard<lmr::OrderedMutex> lock(m_sendMutex);
            boost::system::error_code ignored;
            m_main.close(ignored);
        }
        latchFailure(code);
    }
    sendNext();
}

} // namespace rdx
