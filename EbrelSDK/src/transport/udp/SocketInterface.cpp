#include "udp/SocketInterface.h"

#include "common/SystemErrors.h"
#include "logger/Log.h"

namespace rdx {

namespace {

void writeEndpointFailure(const char* prefix, const boost::asio::ip::udp::endpoint& endpoint,
                          const boost::system::error_code& error)
{
    SYS_LOG(error) << prefix << endpoint.address().to_string() << "::" << endpoint.port() << ", e="
                   << error.message() << ". Error Code =" << syserr::errnoFor(syserr::fromError(error));
}

} // namespace

SocketInterface<boost::asio::ip::udp>::SocketInterface(std::shared_ptr<IoService> service,
                                                       std::weak_ptr<DataIoInterface> owner)
    : m_service(std::move(service))
    , m_strand(m_service->getStrand())
    , m_owner(std::move(owner))
    , m_main(m_service->getIoContext())
    , m_loopback(m_service->getIoContext())
{
}

void SocketInterface<boost::asio::ip::udp>::onError(uint32_t code)
{
    if (auto owner = m_owner.lock())
        owner->onError(code);
}

void SocketInterface<boost::asio::ip::udp>::latchFailure(uint32_t code)
{
    uint32_t expected = 0;
    if (m_failed.compare_exchange_strong(expected, 1))
        onError(code);
}

uint32_t SocketInterface<boost::asio::ip::udp>::openEndpoint(Socket& socket, const Endpoint& endpoint)
{
    boost::system::error_code error;
    if (socket.is_open()) {
        const Endpoint local = socket.local_endpoint(error);
        if (!error && local == endpoint)
            return hal::ErrAlreadyOpen;
    }
    closeSocket(socket);

    socket.open(endpoint.protocol(), error);
    if (error) {
        socket.close(error);
        writeEndpointFailure("****** error : Failed to open end point..", endpoint, error);
        return hal::ErrSocketOpen;
    }
    boost::system::error_code ignored;
    socket.set_option(boost::asio::socket_base::broadcast(true), ignored);

    // A loopback endpoint is bound implicitly by the first send.
    if (endpoint.address().is_v4() && (endpoint.address().to_v4().to_uint() >> 24) == 127)
        return 0;

    socket.bind(endpoint, error);
    if (error) {
        const auto bindError = error;
        socket.close(error);
        writeEndpointFailure("****** error : Failed to bind..", endpoint, bindError);
        return hal::ErrBindFailed;
    }
    return 0;
}

void SocketInterface<boost::asio::ip::udp>::closeSocket(Socket& socket)
{
    if (!socket.is_open())
        return;
    socket.cancel();   // raises on failure, as the caller expects
    boost::system::error_code ignored;
    socket.shutdown(boost::asio::socket_base::shutdown_both, ignored);
    socket.close(ignored);
}

} // namespace rdx
