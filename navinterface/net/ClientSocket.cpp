/*
 * Runs one outgoing connection as a cycle on the event loop: resolve, start a non-blocking
 * connect, wait until the socket is writable, then hand it to a StreamConnection. A failed attempt
 * and a lost connection both end in scheduleReconnect(), whose countdown leads back to
 * openConnection(). At most one of the pending descriptor and the connection is held at a time,
 * and m_active decides whether the cycle goes on.
 */
#include "ClientSocket.h"

#include "AddressText.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace navnet {

ClientSocket::ClientSocket(EventLoop& loop, DiagnosticSink diagnostics)
    : m_loop(loop), m_diagnostics(diagnostics ? std::move(diagnostics) : defaultDiagnostics())
{
    m_timer = m_loop.addTimer(ReconnectTick, [this] { onTick(); });
}

ClientSocket::~ClientSocket()
{
    setActive(false);
    m_loop.removeTimer(m_timer);
}

void ClientSocket::setActive(bool active)
{
    if (active == m_active)
        return;
    if (active) {
        if (m_host.empty()) {
            std::string name, address;
            if (localHostNameAndIP(name, address))
                m_host = name;
        }
        // Without a host the socket stays inactive, which the caller can see from isActive().
        if (m_host.empty())
            return;
        m_active = true;
        openConnection();
        return;
    }
    m_active = false;
    m_loop.stopTimer(m_timer);
    abandonPending();
    if (m_connection) {
        // The closed handler empties m_connection, so this copy keeps the object alive until
        // close() returns. m_active is already false, so that handler starts no new countdown.
        auto connection = m_connection;
        connection->close();
    }
}

void ClientSocket::abandonPending()
{
    if (m_pendingFd >= 0) {
        m_loop.unwatch(m_pendingFd);
        ::close(m_pendingFd);
        m_pendingFd = -1;
    }
}

void ClientSocket::openConnection()
{
    if (m_connection || m_pendingFd >= 0)
        return;
    // Attempts that fail while resolving the host count as well.
    ++m_attempts;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(m_port);
    bool resolved = false;
    if (isValidIPAddress(m_host)) {
        resolved = inet_pton(AF_INET, m_host.c_str(), &address.sin_addr) == 1;
    } else {
        addrinfo hints{};
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        if (getaddrinfo(m_host.c_str(), nullptr, &hints, &found) == 0 && found) {
            address.sin_addr = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
            resolved = true;
        }
        if (found)
            freeaddrinfo(found);
    }
    if (!resolved) {
        m_diagnostics("Client socket: cannot resolve " + m_host);
        connectFailed();
        return;
    }
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        connectFailed();
        return;
    }
    // EINPROGRESS is the usual answer of a non-blocking connect; the outcome is read later in
    // onConnectProgress().
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 && errno != EINPROGRESS) {
        ::close(fd);
        connectFailed();
        return;
    }
    m_pendingFd = fd;
    m_loop.watch(fd, POLLOUT, [this](short) { onConnectProgress(); });
}

void ClientSocket::onConnectProgress()
{
    // A writable socket only says that the attempt has ended; SO_ERROR tells whether it succeeded.
    int error = 0;
    socklen_t size = sizeof error;
    getsockopt(m_pendingFd, SOL_SOCKET, SO_ERROR, &error, &size);
    const int fd = m_pendingFd;
    m_loop.unwatch(fd);
    m_pendingFd = -1;
    if (error != 0) {
        ::close(fd);
        connectFailed();
        return;
    }
    m_connection = StreamConnection::adopt(m_loop, fd, m_diagnostics);
    m_connection->setClosedHandler([this](StreamConnection&) {
        // The member is emptied first, so activeConnection() is already null while the disconnect
        // handler runs with the lost connection.
        auto lost = std::move(m_connection);
        m_connection.reset();
        if (m_onDisconnect)
            m_onDisconnect(lost);
        scheduleReconnect();
    });
    if (m_onConnect)
        m_onConnect(m_connection);
}

void ClientSocket::connectFailed() { scheduleReconnect(); }

void ClientSocket::scheduleReconnect()
{
    // A running timer means that a countdown is under way, and it is not started over.
    if (!m_active || m_loop.timerRunning(m_timer))
        return;
    m_countdown = 2;
    m_loop.startTimer(m_timer);
}

void ClientSocket::onTick()
{
    if (m_countdown <= 0)
        return;
    if (--m_countdown == 0) {
        // The timer must stop before the new attempt: if that fails at once, scheduleReconnect()
        // would find the timer running and not reset the countdown.
        m_loop.stopTimer(m_timer);
        if (m_active && !m_connection)
            openConnection();
    }
}

} // namespace navnet
