#include "pipe/PipeChannel.h"

#include "common/SystemErrors.h"
#include "pipe/PipeName.h"

#include <boost/asio/bind_executor.hpp>
#include <boost/asio/error.hpp>
#include <boost/asio/post.hpp>

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace rdx::pipe {

namespace {

using ErrorCode = boost::system::error_code;

boost::asio::generic::seq_packet_protocol localProtocol()
{
    return boost::asio::generic::seq_packet_protocol(AF_UNIX, 0);
}

bool isPeerLoss(int error)
{
    return error == EPIPE || error == ECONNRESET || error == ECONNREFUSED || error == ENOTCONN
        || error == ESHUTDOWN;
}

} // namespace

PipeChannel::PipeChannel(IoService& service, int32_t id, HalReceiveCallback onReceive, HalNotifyCallback onSent,
                         HalNotifyCallback onError)
    : m_strand(service.getStrand())
    , m_server(id == 0)
    , m_id(id)
    , m_callbacks(std::make_shared<const Callbacks>(
          Callbacks { std::move(onReceive), std::move(onSent), std::move(onError) }))
    , m_socket(service.getIoContext())
    , m_acceptor(service.getIoContext())
    , m_readBuffer(ReadBufferBytes)
{
}

PipeChannel::~PipeChannel()
{
    std::lock_guard<lmr::OrderedMutex> lock(m_mutex);
    closeLocked();
}

uint32_t PipeChannel::open(const std::string& portName)
{
    std::lock_guard<lmr::OrderedMutex> lock(m_mutex);
    if (m_socket.is_open() || m_acceptor.is_open())
        return 0;
    std::string path;
    if (int error = resolveSocketPath(portName, path))
        return syserr::fromErrno(error);
    const uint32_t result = m_server ? openServerLocked(path) : openClientLocked(path);
    if (result == 0)
        m_path = path;
    return result;
}

uint32_t PipeChannel::openServerLocked(const std::string& path)
{
    ListeningSocket listener;
    if (int error = listenAt(path, listener))
        return syserr::fromErrno(error);
    ErrorCode error;
    m_acceptor.assign(localProtocol(), listener.fd, error);
    if (error) {
        removeSocketFile(path, listener);
        ::close(listener.fd);
        return syserr::fromError(error);
    }
    m_listener = listener;
    waitForClientLocked();
    return 0;
}

uint32_t PipeChannel::openClientLocked(const std::string& path)
{
    int fd = -1;
    if (int error = connectTo(path, fd))
        return error == ECONNREFUSED ? syserr::FileNotFound : syserr::fromErrno(error);
    return adoptConnectionLocked(fd);
}

uint32_t PipeChannel::adoptConnectionLocked(int fd)
{
    ErrorCode error;
    m_socket.assign(localProtocol(), fd, error);
    if (error) {
        ::close(fd);
        return syserr::fromError(error);
    }
    m_connected = true;
    waitForDataLocked();
    return 0;
}

void PipeChannel::close()
{
    m_gate.close();
    // Let go of outside the state lock; a callback of this thread that is
    // closing its own pipe holds a copy of its own.
    std::shared_ptr<const Callbacks> callbacks;
    m_id = -1;
    std::lock_guard<lmr::OrderedMutex> lock(m_mutex);
    callbacks.swap(m_callbacks);
    closeLocked();
}

bool PipeChannel::isOpen() const
{
    std::lock_guard<lmr::OrderedMutex> lock(m_mutex);
    return m_socket.is_open() || m_acceptor.is_open();
}

void PipeChannel::write(const uint8_t* data, std::size_t count)
{
    if (!data || count == 0)
        return;
    std::lock_guard<lmr::OrderedMutex> lock(m_mutex);
    if (!m_connected)
        return;
    m_staging.insert(m_staging.end(), data, data + count);
    boost::asio::post(m_strand, [self = shared_from_this()] { self->doWrite(); });
}

void PipeChannel::waitForClientLocked()
{
    auto handler = [self = shared_from_this(), epoch = m_epoch](const ErrorCode& error) {
        self->handleClientReady(epoch, error);
    };
    m_acceptor.async_wait(Acceptor::wait_read, boost::asio::bind_executor(m_strand, std::move(handler)));
}

void PipeChannel::waitForDataLocked()
{
    auto handler = [self = shared_from_this(), epoch = m_epoch](const ErrorCode& error) {
        self->handleReadable(epoch, error);
    };
    m_socket.async_wait(Protocol::socket::wait_read, boost::asio::bind_executor(m_strand, std::move(handler)));
}

void PipeChannel::waitWritableLocked()
{
    auto handler = [self = shared_from_this(), epoch = m_epoch](const ErrorCode& error) {
        self->handleWritable(epoch, error);
    };
    m_socket.async_wait(Protocol::socket::wait_write, boost::asio::bind_executor(m_strand, std::move(handler)));
}

void PipeChannel::handleClientReady(uint64_t epoch, const ErrorCode& error)
{
    std::lock_guard<lmr::OrderedMutex> lock(m_mutex);
    if (epoch != m_epoch || !m_acceptor.is_open() || m_connected)
        return;
    // A failed wait leaves the server open but idle.
    if (error)
        return;
    int fd = -1;
    const int failure = acceptFrom(m_acceptor.native_handle(), fd);
    if (failure == EAGAIN || failure == EINTR || failure == ECONNABORTED) {
        waitForClientLocked();
        return;
    }
    if (failure)
        return;
    if (!peerIsSameUser(fd)) {
        ::close(fd);
        waitForClientLocked();
        return;
    }
    adoptConnectionLocked(fd);
}

PipeChannel::Step PipeChannel::classifyFailure(int error, uint32_t& code)
{
    if (error == EAGAIN || error == EWOULDBLOCK || error == EINTR)
        return Step::Pending;
    if (isPeerLoss(error))
        return Step::PeerLost;
    code = syserr::fromErrno(error);
    return Step::Failed;
}

PipeChannel::Step PipeChannel::receiveLocked(const uint8_t*& message, std::size_t& length, uint32_t& code)
{
    const int fd = m_socket.native_handle();
    const ssize_t next = nextMessageLength(fd);
    if (next < 0)
        return classifyFailure(errno, code);
    if (next == 0) {
        if (peerHasHungUp(fd))
            return Step::PeerLost;
        receiveMessage(fd, m_readBuffer.data(), 0);  // an empty message carries nothing to deliver
        return Step::Pending;
    }
    const auto size = static_cast<std::size_t>(next);
    uint8_t* target = m_readBuffer.data();
    if (size > ReadBufferBytes) {
        // The server reads whole messages; the client reads the bytes in turns.
        if (m_server || size > MaxClientMessageBytes) {
            code = syserr::MoreData;
            return Step::Failed;
        }
        m_largeMessage.resize(size);
        target = m_largeMessage.data();
    }
    const ssize_t received = receiveMessage(fd, target, size);
    if (received < 0)
        return classifyFailure(errno, code);
    if (received == 0)
        return Step::Pending;
    message = target;
    length = static_cast<std::size_t>(received);
    return Step::Done;
}

void PipeChannel::handleReadable(uint64_t epoch, const ErrorCode& error)
{
    const uint8_t* message = nullptr;
    std::size_t length = 0;
    uint32_t code = 0;
    Step step = Step::Failed;
    {
        std::lock_guard<lmr::OrderedMutex> lock(m_mutex);
        if (epoch != m_epoch || !m_connected || error == boost::asio::error::operation_aborted)
            return;
        if (error)
            code = syserr::fromError(error);
        else
            step = receiveLocked(message, length, code);
        if (step == Step::Pending) {
            waitForDataLocked();
            return;
        }
    }
    switch (step) {
    case Step::Done: deliver(epoch, message, length); break;
    case Step::PeerLost: reconnect(epoch); break;
    case Step::Failed: reportError(code); break;  // the read loop ends here
    case Step::Pending: break;
    }
}

void PipeChannel::deliver(uint64_t epoch, const uint8_t* message, std::size_t length)
{
    for (std::size_t offset = 0; offset < length;) {
        const std::size_t chunk = std::min(ReadBufferBytes, length - offset);
        if (message != m_readBuffer.data())
            std::memcpy(m_readBuffer.data(), message + offset, chunk);
        if (!isCurrent(epoch))
            return;
        reportReceived(chunk);
        offset += chunk;
    }
    std::lock_guard<lmr::OrderedMutex> lock(m_mutex);
    if (epoch == m_epoch && m_connected)
        waitForDataLocked();
}

void PipeChannel::doWrite()
{
    uint64_t epoch = 0;
    std::size_t bytes = 0;
    uint32_t code = 0;
    Step step = Step::Pending;
    {
        std::lock_guard<lmr::OrderedMutex> lock(m_mutex);
        if (!m_connected || !m_inFlight.empty() || m_staging.empty())
            return;
        m_inFlight.swap(m_staging);
        m_inFlightSent = 0;
        epoch = m_epoch;
        bytes = m_inFlight.size();
        step = sendLocked(code);
    }
    afterSend(epoch, step, code, bytes);
}

PipeChannel::Step PipeChannel::sendLocked(uint32_t& code)
{
    const int fd = m_socket.native_handle();
    while (m_inFlightSent < m_inFlight.size()) {
        const std::size_t step = std::min(MaxWriteStepBytes, m_inFlight.size() - m_inFlightSent);
        const ssize_t sent = sendMessage(fd, m_inFlight.data() + m_inFlightSent, step);
        if (sent < 0) {
            if (errno == EINTR)
                continue;
            const Step result = classifyFailure(errno, code);
            if (result == Step::Pending)
                waitWritableLocked();
            return result;
        }
        m_inFlightSent += static_cast<std::size_t>(sent);
    }
    return Step::Done;
}

void PipeChannel::handleWritable(uint64_t epoch, const ErrorCode& error)
{
    std::size_t bytes = 0;
    uint32_t code = 0;
    Step step = Step::Failed;
    {
        std::lock_guard<lmr::OrderedMutex> lock(m_mutex);
        if (epoch != m_epoch || !m_connected || m_inFlight.empty()
            || error == boost::asio::error::operation_aborted)
            return;
        if (error)
            code = syserr::fromError(error);
        else
            step = sendLocked(code);
        bytes = m_inFlight.size();
    }
    afterSend(epoch, step, code, bytes);
}

void PipeChannel::afterSend(uint64_t epoch, Step step, uint32_t code, std::size_t bytes)
{
    switch (step) {
    case Step::Pending: return;
    case Step::PeerLost: reconnect(epoch); return;
    // The failed write stays in flight, so no further write starts on this connection.
    case Step::Failed: reportError(code); return;
    case Step::Done: break;
    }
    reportSent(bytes);
    std::lock_guard<lmr::OrderedMutex> lock(m_mutex);
    if (epoch != m_epoch)
        return;
    m_inFlight.clear();
    m_inFlightSent = 0;
    if (!m_staging.empty())
        boost::asio::post(m_strand, [self = shared_from_this()] { self->doWrite(); });
}

void PipeChannel::reconnect(uint64_t epoch)
{
    std::lock_guard<lmr::OrderedMutex> lock(m_mutex);
    if (epoch != m_epoch)
        return;
    dropConnectionLocked();
    if (m_server) {
        if (m_acceptor.is_open())
            waitForClientLocked();
        return;
    }
    // One attempt only: a client whose server has gone stays closed.
    int fd = -1;
    if (connectTo(m_path, fd) == 0)
        adoptConnectionLocked(fd);
}

void PipeChannel::dropConnectionLocked()
{
    ++m_epoch;
    ErrorCode ignored;
    m_socket.close(ignored);
    m_connected = false;
    m_staging.clear();
    m_inFlight.clear();
    m_inFlightSent = 0;
}

void PipeChannel::closeLocked()
{
    dropConnectionLocked();
    if (m_acceptor.is_open()) {
        removeSocketFile(m_path, m_listener);
        ErrorCode ignored;
        m_acceptor.close(ignored);
        m_listener = ListeningSocket {};
    }
}

bool PipeChannel::isCurrent(uint64_t epoch)
{
    std::lock_guard<lmr::OrderedMutex> lock(m_mutex);
    return epoch == m_epoch;
}

void PipeChannel::reportReceived(std::size_t count)
{
    const DeliveryGate::Pass pass = m_gate.enter();
    if (!pass)
        return;
    const auto callbacks = m_callbacks;
    if (callbacks && callbacks->onReceive)
        callbacks->onReceive(static_cast<uint32_t>(m_id.load()), m_readBuffer, static_cast<uint32_t>(count));
}

void PipeChannel::reportSent(std::size_t count)
{
    const DeliveryGate::Pass pass = m_gate.enter();
    if (!pass)
        return;
    const auto callbacks = m_callbacks;
    if (callbacks && callbacks->onSent)
        callbacks->onSent(static_cast<uint32_t>(count));
}

void PipeChannel::reportError(uint32_t code)
{
    if (code == 0)
        return;
    const DeliveryGate::Pass pass = m_gate.enter();
    if (!pass)
        return;
    const auto callbacks = m_callbacks;
    if (callbacks && callbacks->onError)
        callbacks->onError(code);
}

} // namespace rdx::pipe
