#include "PipeTestSupport.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace pipetest {

std::vector<uint8_t> bytesOf(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

std::vector<uint8_t> patternedBytes(std::size_t count, uint8_t seed)
{
    std::vector<uint8_t> bytes(count);
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<uint8_t>((i * 7 + seed + i / 251) & 0xFF);
    return bytes;
}

bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

IoThread::IoThread()
    : m_service(std::make_shared<rdx::IoService>())
    , m_thread([service = m_service] { service->run(); })
{
}

IoThread::~IoThread()
{
    m_service->stop();
    m_thread.join();
}

HalReceiveCallback Recorder::onReceive()
{
    return [self = shared_from_this()](uint32_t id, const std::vector<uint8_t>& buffer, uint32_t count) {
        std::function<void()> hook;
        {
            std::lock_guard<std::mutex> lock(self->m_mutex);
            self->m_receptions.push_back(
                { id, std::vector<uint8_t>(buffer.begin(), buffer.begin() + count), buffer.size() });
            hook = self->m_receiveHook;
        }
        self->m_changed.notify_all();
        if (hook)
            hook();
    };
}

HalNotifyCallback Recorder::onSent()
{
    return [self = shared_from_this()](uint32_t count) {
        {
            std::lock_guard<std::mutex> lock(self->m_mutex);
            self->m_sent.push_back(count);
        }
        self->m_changed.notify_all();
    };
}

HalNotifyCallback Recorder::onError()
{
    return [self = shared_from_this()](uint32_t code) {
        {
            std::lock_guard<std::mutex> lock(self->m_mutex);
            self->m_errors.push_back(code);
        }
        self->m_changed.notify_all();
    };
}

void Recorder::setReceiveHook(std::function<void()> hook)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_receiveHook = std::move(hook);
}

bool Recorder::waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, timeout, condition);
}

bool Recorder::waitForReceptions(std::size_t count, std::chrono::milliseconds timeout)
{
    return waitUntil([&] { return m_receptions.size() >= count; }, timeout);
}

bool Recorder::waitForReceivedBytes(std::size_t count, std::chrono::milliseconds timeout)
{
    return waitUntil(
        [&] {
            std::size_t total = 0;
            for (const auto& reception : m_receptions)
                total += reception.bytes.size();
            return total >= count;
        },
        timeout);
}

bool Recorder::waitForSent(std::size_t count, std::chrono::milliseconds timeout)
{
    return waitUntil([&] { return m_sent.size() >= count; }, timeout);
}

bool Recorder::waitForErrors(std::size_t count, std::chrono::milliseconds timeout)
{
    return waitUntil([&] { return m_errors.size() >= count; }, timeout);
}

std::vector<Reception> Recorder::receptions() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_receptions;
}

std::vector<uint8_t> Recorder::receivedBytes() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<uint8_t> all;
    for (const auto& reception : m_receptions)
        all.insert(all.end(), reception.bytes.begin(), reception.bytes.end());
    return all;
}

std::vector<uint32_t> Recorder::sent() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_sent;
}

std::vector<uint32_t> Recorder::errors() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_errors;
}

std::size_t Recorder::callbackCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_receptions.size() + m_sent.size() + m_errors.size();
}

namespace {

socklen_t makeAddress(const std::string& path, sockaddr_un& address)
{
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    return static_cast<socklen_t>(sizeof address);
}

bool waitFor(int fd, short events, std::chrono::milliseconds timeout)
{
    pollfd entry { fd, events, 0 };
    return ::poll(&entry, 1, static_cast<int>(timeout.count())) > 0;
}

} // namespace

RawPeer::~RawPeer()
{
    close();
}

RawPeer::RawPeer(RawPeer&& other) noexcept
    : m_fd(other.m_fd)
{
    other.m_fd = -1;
}

RawPeer& RawPeer::operator=(RawPeer&& other) noexcept
{
    if (this != &other) {
        close();
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

int RawPeer::connectTo(const std::string& path, RawPeer& peer)
{
    const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return errno;
    sockaddr_un address;
    const socklen_t length = makeAddress(path, address);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), length) != 0) {
        const int error = errno;
        ::close(fd);
        return error;
    }
    peer = RawPeer(fd);
    return 0;
}

int RawPeer::listenAt(const std::string& path, RawPeer& listener)
{
    const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return errno;
    sockaddr_un address;
    const socklen_t length = makeAddress(path, address);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(fd, 8) != 0) {
        const int error = errno;
        ::close(fd);
        return error;
    }
    listener = RawPeer(fd);
    return 0;
}

std::optional<RawPeer> RawPeer::accept(std::chrono::milliseconds timeout)
{
    if (!waitFor(m_fd, POLLIN, timeout))
        return std::nullopt;
    const int fd = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    return RawPeer(fd);
}

bool RawPeer::send(const std::vector<uint8_t>& message)
{
    return ::send(m_fd, message.data(), message.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(message.size());
}

std::optional<std::vector<uint8_t>> RawPeer::receive(std::chrono::milliseconds timeout)
{
    if (!waitFor(m_fd, POLLIN, timeout))
        return std::nullopt;
    const ssize_t size = ::recv(m_fd, nullptr, 0, MSG_PEEK | MSG_TRUNC);
    if (size <= 0)
        return std::vector<uint8_t>();
    std::vector<uint8_t> message(static_cast<std::size_t>(size));
    const ssize_t received = ::recv(m_fd, message.data(), message.size(), 0);
    message.resize(received > 0 ? static_cast<std::size_t>(received) : 0);
    return message;
}

bool RawPeer::waitForHangUp(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !waitFor(m_fd, POLLIN, left))
            return false;
        char scratch[64];
        const ssize_t received = ::recv(m_fd, scratch, sizeof scratch, MSG_DONTWAIT);
        if (received == 0 || (received < 0 && errno == ECONNRESET))
            return true;
    }
}

bool RawPeer::readable(std::chrono::milliseconds timeout)
{
    return waitFor(m_fd, POLLIN, timeout);
}

void RawPeer::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

} // namespace pipetest
