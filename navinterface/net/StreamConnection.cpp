/*
 * Moves bytes between a non-blocking TCP socket and a packet processor, driven by loop events.
 * Received bytes go straight into the processor's ring, and node packets are handled later in
 * posted work; when the ring is full, reading pauses until that work has made room. Outgoing
 * packets gather in m_outgoing and are flushed together, with the rest waiting for the socket to
 * become writable. An m_fd below zero means closed, and posted work checks for a living object
 * first.
 */
#include "StreamConnection.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace navnet {

bool setNoDelay(int fd, bool on)
{
    const int value = on ? 1 : 0;
    return setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &value, sizeof value) == 0;
}

// start runs only once a shared_ptr owns the object, because weak_from_this gives an empty pointer
// inside the constructor.
std::shared_ptr<StreamConnection> StreamConnection::adopt(EventLoop& loop, int fd, DiagnosticSink diagnostics)
{
    std::shared_ptr<StreamConnection> connection(new StreamConnection(loop, fd, std::move(diagnostics)));
    connection->start();
    return connection;
}

StreamConnection::StreamConnection(EventLoop& loop, int fd, DiagnosticSink diagnostics)
    : m_loop(loop), m_fd(fd), m_diagnostics(diagnostics ? std::move(diagnostics) : defaultDiagnostics()),
      m_processor([this](const uint8_t* data, size_t size) { return write(data, size); },
                  [this] {
                      std::weak_ptr<StreamConnection> self = weak_from_this();
                      // Node packets are handled in a later turn of the loop, not inside the read
                      // that brought them. The weak reference lets the connection go in the
                      // meantime.
                      m_loop.post([self] {
                          if (auto connection = self.lock()) {
                              if (!connection->isOpen())
                                  return;
                              connection->m_processor.processNodePackets();
                              // Open is tested again because a packet handler may have closed the
                              // connection. After the peer has gone, the pause is meant to last.
                              if (connection->m_readingPaused && connection->isOpen() && !connection->m_peerGone) {
                                  connection->m_readingPaused = false;
                                  connection->updateEvents();
                                  connection->readAvailable();
                              }
                          }
                      });
                  })
{
    sockaddr_in address{};
    socklen_t size = sizeof address;
    // On failure m_peer stays empty and the connection is still usable.
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
        char text[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &address.sin_addr, text, sizeof text);
        m_peer = text;
    }
}

// The descriptor is still open here only if close never ran; the closed handler is not called in
// that case.
StreamConnection::~StreamConnection()
{
    if (m_fd >= 0) {
        m_loop.unwatch(m_fd);
        ::close(m_fd);
    }
}

void StreamConnection::start()
{
    setNoDelay(m_fd, true);
    std::weak_ptr<StreamConnection> self = weak_from_this();
    m_loop.watch(m_fd, POLLIN, [self](short revents) {
        if (auto connection = self.lock())
            connection->onEvents(revents);
    });
}

void StreamConnection::updateEvents()
{
    if (m_fd < 0)
        return;
    // With reading paused and nothing to send this is 0, yet poll still reports hang-ups and
    // errors.
    short events = m_readingPaused ? 0 : POLLIN;
    if (!m_outgoing.empty())
        events |= POLLOUT;
    m_loop.setEvents(m_fd, events);
}

void StreamConnection::onEvents(short revents)
{
    // A closed handler may drop the owner's reference while this runs.
    auto keep = shared_from_this();
    if (revents & POLLOUT)
        flush();
    if (m_fd >= 0 && (revents & (POLLIN | POLLHUP | POLLERR)))
        readAvailable();
}

void StreamConnection::readAvailable()
{
    while (m_fd >= 0) {
        size_t room = 0;
        uint8_t* region = m_processor.receiveRegion(room);
        if (room == 0) {
            // The deferred node work empties the ring and resumes reading.
            m_readingPaused = true;
            updateEvents();
            return;
        }
        const ssize_t got = ::recv(m_fd, region, room, 0);
        if (got > 0) {
            // If this read made the processor drop a burst, reading stops for this event instead
            // of going on to the next chunk.
            const size_t bursts = m_processor.droppedBursts();
            m_processor.received(size_t(got));
            if (m_processor.droppedBursts() != bursts)
                return;
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        // The peer is gone; what it sent before is still handed on: the close
        // queues behind the node work already waiting.
        if (!m_peerGone) {
            // Keeps later events from posting a second close and the deferred node work from
            // resuming reading.
            m_peerGone = true;
            m_readingPaused = true;
            updateEvents();
            std::weak_ptr<StreamConnection> self = weak_from_this();
            m_loop.post([self] {
                auto connection = self.lock();
                if (!connection || !connection->isOpen())
                    return;
                // Complete packets still in the ring are handled before the close. The limit of
                // 1024 rounds keeps this from holding the loop without end.
                for (int round = 0; round < 1024 && connection->isOpen() && connection->m_processor.hasCompletePacket(); ++round)
                    connection->m_processor.processNodePackets();
                connection->close();
            });
        }
        return;
    }
}

// True means queued, not sent. A packet is taken whole or refused whole: with 4194000 bytes
// waiting, 304 more just reach the limit of 4194304 and are taken, while 305 are refused.
bool StreamConnection::write(const uint8_t* data, size_t size)
{
    if (m_fd < 0)
        return false;
    if (m_outgoing.size() + size > OutgoingLimit) {
        m_diagnostics("TSockProcessor.SendBuffer SendBuf Failed Sent 0, wanted " + std::to_string(size));
        return false;
    }
    // Packets of one turn of the loop leave together: at the end of the
    // turn, or at once when a send's worth has gathered.
    m_outgoing.insert(m_outgoing.end(), data, data + size);
    if (m_outgoing.size() >= SendChunk) {
        flush();
    } else if (!m_flushPosted) {
        // One posted flush serves all packets written until it runs.
        m_flushPosted = true;
        std::weak_ptr<StreamConnection> self = weak_from_this();
        m_loop.post([self] {
            if (auto connection = self.lock()) {
                connection->m_flushPosted = false;
                connection->flush();
            }
        });
    }
    return true;
}

// Sends what the socket takes and keeps the rest in order: if 60000 of 100000 bytes go, 40000 stay
// and updateEvents asks for POLLOUT to continue.
void StreamConnection::flush()
{
    size_t sent = 0;
    while (sent < m_outgoing.size() && m_fd >= 0) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error here; without it SIGPIPE could
        // end the process.
        const ssize_t n = ::send(m_fd, m_outgoing.data() + sent, m_outgoing.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            sent += size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        m_diagnostics("TSockProcessor.SendBuffer SendBuf Failed Sent " + std::to_string(sent) + ", wanted " +
                      std::to_string(m_outgoing.size()));
        // Emptied so that close does not try these bytes again. The close is posted because a
        // caller of write may still be using the connection.
        m_outgoing.clear();
        postClose();
        return;
    }
    m_outgoing.erase(m_outgoing.begin(), m_outgoing.begin() + ptrdiff_t(sent));
    updateEvents();
}

void StreamConnection::postClose()
{
    std::weak_ptr<StreamConnection> self = weak_from_this();
    m_loop.post([self] {
        if (auto connection = self.lock())
            connection->close();
    });
}

void StreamConnection::close()
{
    if (m_fd < 0)
        return;
    // The closed handler may release the last outside reference, and members are still used until
    // the end.
    auto keep = shared_from_this();
    // What was written before the close still goes, as far as the socket
    // takes it without waiting.
    size_t sent = 0;
    while (sent < m_outgoing.size()) {
        const ssize_t n = ::send(m_fd, m_outgoing.data() + sent, m_outgoing.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0)
            sent += size_t(n);
        else if (!(n < 0 && errno == EINTR))
            break;
    }
    m_loop.unwatch(m_fd);
    ::close(m_fd);
    // Set before the handler runs, so that it sees a closed connection and a nested close returns
    // at once.
    m_fd = -1;
    m_outgoing.clear();
    // Moved out first, so it fires once and can be replaced or cleared while it runs.
    ClosedHandler handler = std::move(m_onClosed);
    m_onClosed = nullptr;
    if (handler)
        handler(*this);
}

} // namespace navnet
