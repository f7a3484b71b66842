#include "udp/UdpAsyncReceiveSockImp.h"

#include <unistd.h>

#include "rdx/Adapters.h"
#include "common/SystemErrors.h"
#include "logger/Log.h"

#include <boost/asio/bind_executor.hpp>

#include <cerrno>

namespace rdx {

UdpAsyncReceiveSockImp::UdpAsyncReceiveSockImp(std::shared_ptr<IoService> service,
                                               std::weak_ptr<DataIoInterface> owner)
    : UdpSocketInterface(std::move(service), std::move(owner))
{
    m_batch.reserve(DatagramRing::Slots);
}

UdpAsyncReceiveSockImp::~UdpAsyncReceiveSockImp()
{
    close();
}

void UdpAsyncReceiveSockImp::close()
{
    std::lock_guard<lmr::OrderedMutex> lock(m_socketMutex);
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
        std::lock_guard<lmr::OrderedMutex> lock(m_socketMutex);
        const uint32_t result = openEndpoint(m_main, endpoint);
        boost::system::error_code ignored;
        m_bound = result == 0 && m_main.is_open() && m_main.local_endpoint(ignored).port() != 0;
        if (m_bound) {
            // The drain reads until the socket would block.
            boost::system::error_code error;
            m_main.non_blocking(true, error);
            if (error) {
                m_main.close(ignored);
                m_bound = false;
                SYS_LOG(error) << "UDP receiver: cannot make " << endpoint.address().to_string() << ":"
                               << endpoint.port() << " non-blocking: " << error.message();
                return hal::ErrSocketOpen;
            }
        }
        return result;
    } catch (const std::exception& e) {
        {
            std::lock_guard<lmr::OrderedMutex> lock(m_socketMutex);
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
    std::lock_guard<lmr::OrderedMutex> lock(m_socketMutex);
    if (!m_main.is_open() || bytes == 0)
        return;
    m_grant = requestReceiveBuffer(m_main.native_handle(), bytes);
}

int UdpAsyncReceiveSockImp::bufferSize()
{
    std::lock_guard<lmr::OrderedMutex> lock(m_socketMutex);
    if (!m_main.is_open())
        return 0;
    boost::system::error_code error;
    boost::asio::socket_base::receive_buffer_size option;
    m_main.get_option(option, error);
    return error ? 0 : option.value();
}

ReceiveBufferGrant UdpAsyncReceiveSockImp::bufferGrant()
{
    std::lock_guard<lmr::OrderedMutex> lock(m_socketMutex);
    return m_grant;
}

void UdpAsyncReceiveSockImp::start()
{
    boost::asio::post(m_strand, [self = shared_from_this()] {
        bool bound;
        {
            std::lock_guard<lmr::OrderedMutex> lock(self->m_socketMutex);
            if (!self->m_main.is_open())
                return;
            bound = self->m_bound;
        }
        if (!bound) {
            // Never bound (a loopback address was asked for): nothing can arrive.
            self->latchFailure(syserr::InvalidArgument);
            return;
        }
        self->waitUntilReadable();
    });
}

void UdpAsyncReceiveSockImp::waitUntilReadable()
{
    std::lock_guard<lmr::OrderedMutex> lock(m_socketMutex);
    if (!m_main.is_open())
        return;
    m_main.async_wait(boost::asio::socket_base::wait_read,
                      boost::asio::bind_executor(m_strand, [self = shared_from_this()](const boost::system::error_code& e) {
                          self->handleReadable(e);
                      }));
}

void UdpAsyncReceiveSockImp::handleReadable(const boost::system::error_code& error)
{
    bool open;
    {
        std::lock_guard<lmr::OrderedMutex> lock(m_socketMutex);
        open = m_main.is_open();
    }
    if (error || failed() || !open) {
        latchFailure(syserr::fromError(error));
        return;
    }
    drain();
}

void UdpAsyncReceiveSockImp::drain()
{
    // One clock reading per turn: the own-address list is rebuilt while empty,
    // but not per datagram, or a host without adapters would query the system
    // for every one.
    refreshLocalAddressesIfDue();
    for (int batch = 0; batch < BatchesPerTurn; ++batch) {
        int received;
        int receiveError = 0;
        {
            std::lock_guard<lmr::OrderedMutex> lock(m_socketMutex);
            if (!m_main.is_open())
                return;   // closed: the owner wants nothing more
            received = m_ring.receive(m_main.native_handle());
            if (received < 0)
                receiveError = errno;
        }
        if (received < 0) {
            if (receiveError == EINTR)
                continue;
            if (receiveError == EAGAIN || receiveError == EWOULDBLOCK) {
                // Empty. The reactor is edge-triggered: only what arrives from
                // now on raises the readiness this wait is for.
                waitUntilReadable();
                return;
            }
            latchFailure(syserr::fromErrno(receiveError));
            return;
        }
        deliver(static_cast<std::size_t>(received));
        if (failed())
            return;
    }
    // A turn's worth taken and more may be there: go on behind the handlers
    // that queued meanwhile.
    boost::asio::post(m_strand, [self = shared_from_this()] { self->drain(); });
}

void UdpAsyncReceiveSockImp::deliver(std::size_t count)
{
    m_batch.clear();
    for (std::size_t slot = 0; slot < count; ++slot) {
        const uint32_t sender = m_ring.sender(slot);
        if (!isOwnAddress(sender))
            m_batch.push_back({ sender, &m_ring.buffer(slot), m_ring.length(slot) });
    }
    if (m_batch.empty())
        return;
    if (auto owner = m_owner.lock())
        owner->onReceiveBatch(m_batch.data(), m_batch.size());
}

void UdpAsyncReceiveSockImp::refreshLocalAddressesIfDue()
{
    if (!m_localAddresses.empty())
        return;
    const auto now = std::chrono::steady_clock::now();
    if (now - m_localAddressesQueriedAt > std::chrono::seconds(1)) {
        m_localAddressesQueriedAt = now;
        refreshLocalAddresses();
    }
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

int UdpAsyncReceiveSockImp::duplicateIfBoundToAnyOn(uint16_t port)
{
    std::lock_guard<lmr::OrderedMutex> lock(m_socketMutex);
    if (!m_bound || !m_main.is_open())
        return -1;
    boost::system::error_code error;
    const Endpoint local = m_main.local_endpoint(error);
    if (error || local.port() != port || !local.address().is_unspecified())
        return -1;
    return ::dup(m_main.native_handle());
}

} // namespace rdx
