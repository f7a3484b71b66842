/*
 * Accepts TCP peers from the event loop and keeps a shared reference to each connection until it
 * closes. open binds and watches the listener, acceptPending wraps new descriptors, and a
 * connection's closed handler leads back to forget, which drops it and tells the owner. closeAll
 * relies on that same path to empty the list.
 */
#include "ServerSocket.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace navnet {

ServerSocket::ServerSocket(EventLoop& loop, DiagnosticSink diagnostics)
    : m_loop(loop), m_diagnostics(diagnostics ? std::move(diagnostics) : defaultDiagnostics())
{
}

ServerSocket::~ServerSocket() { closeAll(); }

void ServerSocket::setPort(unsigned short port)
{
    if (!isListening())
        m_port = port;
}

void ServerSocket::setBindAddress(const std::string& address)
{
    if (!isListening())
        m_bindAddress = address;
}

bool ServerSocket::open()
{
    if (isListening())
        return true;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(m_port);
    if (inet_pton(AF_INET, m_bindAddress.c_str(), &address.sin_addr) != 1) {
        m_diagnostics("Server socket: not an address to listen on: " + m_bindAddress);
        return false;
    }
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const int one = 1;
    // Lets the port be bound again while connections of an earlier listener still linger in
    // TIME_WAIT.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 16) != 0) {
        m_diagnostics("Server socket: cannot listen on " + m_bindAddress + ":" + std::to_string(m_port));
        ::close(fd);
        return false;
    }
    m_listenFd = fd;
    m_loop.watch(fd, POLLIN, [this](short) { acceptPending(); });
    return true;
}

std::string ServerSocket::boundAddress() const
{
    if (m_listenFd < 0)
        return {};
    sockaddr_in address{};
    socklen_t size = sizeof address;
    // Asks the system and not m_port, so a listener opened on port 0 reports the port it was
    // really given.
    if (getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        return {};
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address.sin_addr, text, sizeof text);
    return std::string(text) + ":" + std::to_string(ntohs(address.sin_port));
}

void ServerSocket::acceptPending()
{
    // One readiness event can stand for several waiting peers, so it accepts until accept4 fails.
    // The listener is non-blocking, so an empty queue ends the loop instead of stalling the event
    // loop.
    for (;;) {
        const int fd = accept4(m_listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            return;
        auto connection = StreamConnection::adopt(m_loop, fd, m_diagnostics);
        m_connections.push_back(connection);
        // Set before the connect handler runs, so that a connection closed inside that handler is
        // still forgotten.
        connection->setClosedHandler([this](StreamConnection& closed) { forget(closed); });
        if (m_onConnect)
            m_onConnect(connection);
    }
}

void ServerSocket::forget(StreamConnection& connection)
{
    auto found = std::find_if(m_connections.begin(), m_connections.end(),
                              [&](const auto& held) { return held.get() == &connection; });
    if (found == m_connections.end())
        return;
    // This copy keeps the connection alive past the erase, for the disconnect handler below.
    auto keep = *found;
    m_connections.erase(found);
    if (m_onDisconnect)
        m_onDisconnect(keep);
}

void ServerSocket::closeAll()
{
    // close normally removes the entry through forget, so the list shrinks during the call; the
    // loop therefore looks at the back afresh each round and holds no iterator.
    while (!m_connections.empty()) {
        auto last = m_connections.back();
        last->close();
        // A connection whose handler was already cleared is still dropped.
        if (!m_connections.empty() && m_connections.back() == last)
            m_connections.pop_back();
    }
    if (m_listenFd >= 0) {
        // Unwatched while the descriptor is still ours, as the system may reuse its number once it
        // is closed.
        m_loop.unwatch(m_listenFd);
        ::close(m_listenFd);
        m_listenFd = -1;
    }
}

} // namespace navnet
