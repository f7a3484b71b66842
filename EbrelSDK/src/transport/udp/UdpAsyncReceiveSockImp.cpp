#include "udp/UdpAsyncReceiveSockImp.h"

#include "rdx/Adapters.h"
#include "common/SystemErrors.h"
#include "logger/Log.h"

#include <boost/asio/bind_executor.hpp>

namespace rdx {

UdpAsyncReceiveSockImp::UdpAsyncReceiveSockImp(std::shared_ptr<IoService> service,
                                               std::weak_ptr<DataIoInterface> owner)
    : UdpSocketInterface(std::move(service), std::move(owner))
    , m_buffer(ReceiveBufferBytes)
{
}

UdpAsyncReceiveSockImp::~UdpAsyncReceiveSockImp()
{
    close();
}

void UdpAsyncReceiveSockImp::close()
{
    std::lock_guard<std::mutex> lock(m_socketMutex);
    try {
        closeSocket(m_main);
        closeSocket(m_loopback);
    } catch (const std::exception&) {
        boost::system::error_code ignored;
        m_main.close(ignored);
        m_loopback.close(ignored);
    }
}

uint32_t UdpAsyncReceiveSockImp::open(const std::string& addressText, uint16_t port)
{
    // IPv4 only: any other text, an IPv6 address included, means the wildcard.
    boost::system::error_code parseError;
    auto address = boost::asio::ip::make_address_v4(addressText, parseError);
    if (parseError)
        address = boost::asio::ip::address_v4::any();
    const Endpoint endpoint(address, port);
    try {
        std::lock_guard<std::mutex> lock(m_socketMutex);
        const uint32_t result = openEndpoint(m_main, endpoint);
        boost::system::error_code ignored;
        m_bound = result == 0 && m_main.is_open() && m_main.local_endpoint(ignored).port() != 0;
        return result;
    } catch (const std::exception& e) {
        {
            std::lock_guard<std::mutex> lock(m_socketMutex);
            boost::system::error_code ignored;
            m_main.close(ignored);
            m_bound = false;
        }
        SYS_LOG(error) << "UDP receiver: cannot open " << endpoint.address().to_string() << ":" << endpoint.port()
                       << ": " << e.what();
        return hal::ErrSocketOpen;
    }
}

void UdpAsyncReceiveSockImp::setBufferSize(int bytes)
{
    std::lock_guard<std::mutex> lock(m_socketMutex);
    if (!m_main.is_open() || bytes == 0)
        return;
    m_main.set_option(boost::asio::socket_base::receive_buffer_size(bytes));
}

int UdpAsyncReceiveSockImp::bufferSize()
{
    std::lock_guard<std::mutex> lock(m_socketMutex);
    if (!m_main.is_open())
        return 0;
    boost::asio::socket_base::receive_buffer_size option;
    m_main.get_option(option);
    return option.value();
}

void UdpAsyncReceiveSockImp::start()
{
    boost::asio::post(m_strand, [self = shared_from_this()] { self->startReceive(); });
}

void UdpAsyncReceiveSockImp::startReceive()
{
    std::lock_guard<std::mutex> lock(m_socketMutex);
    if (!m_main.is_open())
        return;
    if (!m_bound) {
        // Never bound (a loopback address was asked for): nothing can arrive.
        boost::asio::post(m_strand, [self = shared_from_this()] { self->latchFailure(syserr::InvalidArgument); });
        return;
    }
    m_main.async_receive_from(boost::asio::buffer(m_buffer), m_sender,
                              boost::asio::bind_executor(m_strand,
                                                         [self = shared_from_this()](const boost::system::error_code& e,
                                                                                     std::size_t bytes) {
                                                             self->handleReceive(e, bytes);
                                                         }));
}

void UdpAsyncReceiveSockImp::handleReceive(const boost::system::error_code& error, std::size_t bytes)
{
    bool open;
    {
        std::lock_guard<std::mutex> lock(m_socketMutex);
        open = m_main.is_open();
    }
    if (error || failed() || !open) {
        latchFailure(syserr::fromError(error));
        return;
    }
    deliver(bytes);

    // Already on the strand: go straight on with the next receive.
    startReceive();
}

void UdpAsyncReceiveSockImp::deliver(std::size_t bytes)
{
    const uint32_t sender = m_sender.address().is_v4() ? m_sender.address().to_v4().to_uint() : 0;
    // Rebuilt while empty, but not per datagram: a host without adapters
    // would otherwise query the system for every one.
    const auto now = std::chrono::steady_clock::now();
    if (m_localAddresses.empty() && now - m_localAddressesQueriedAt > std::chrono::seconds(1)) {
        m_localAddressesQueriedAt = now;
        refreshLocalAddresses();
    }
    if (isOwnAddress(sender))
        return;
    if (auto owner = m_owner.lock())
        owner->onReceive(sender, m_buffer, static_cast<uint32_t>(bytes));
}

void UdpAsyncReceiveSockImp::refreshLocalAddresses()
{
    m_localAddresses.clear();
    std::vector<Ipv4Adapter> adapters;
    if (!queryIpv4Adapters(adapters))
        return;
    for (const auto& adapter : adapters)
        if (!adapter.loopback)
            m_localAddresses.emplace_back(adapter.address, adapter.mask);
}

bool UdpAsyncReceiveSockImp::isOwnAddress(uint32_t address) const
{
    for (const auto& entry : m_localAddresses)
        if (entry.first == address)
            return true;
    return false;
}

} // namespace rdx
