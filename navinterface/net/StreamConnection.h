#pragma once
// One open TCP connection on the exchange's loop: its packet processor, its
// outgoing bytes and its deferred close. Owned by the server or client
// socket that made it; work posted for it holds only a weak reference.

#include "Diagnostics.h"
#include "EventLoop.h"
#include "PacketProcessor.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace navnet {

class StreamConnection : public std::enable_shared_from_this<StreamConnection> {
public:
    using ClosedHandler = std::function<void(StreamConnection&)>;

    // Bytes waiting for the peer beyond this are refused a packet at a time.
    static constexpr size_t OutgoingLimit = 4 * 1024 * 1024;
    static constexpr size_t SendChunk = 64 * 1024;

    static std::shared_ptr<StreamConnection> adopt(EventLoop& loop, int fd, DiagnosticSink diagnostics);
    ~StreamConnection();
    StreamConnection(const StreamConnection&) = delete;
    StreamConnection& operator=(const StreamConnection&) = delete;

    PacketProcessor& processor() { return m_processor; }
    void setClosedHandler(ClosedHandler handler) { m_onClosed = std::move(handler); }

    bool isOpen() const { return m_fd >= 0; }
    size_t outgoingBytes() const { return m_outgoing.size(); }
    std::string peerAddress() const { return m_peer; }

    // Closes on the loop after the current event (the deferred close).
    void postClose();
    // Closes now; fires the closed handler once.
    void close();

private:
    StreamConnection(EventLoop& loop, int fd, DiagnosticSink diagnostics);
    void start();
    void onEvents(short revents);
    void readAvailable();
    void flush();
    bool write(const uint8_t* data, size_t size);
    void updateEvents();

    EventLoop& m_loop;
    int m_fd;
    std::string m_peer;
    DiagnosticSink m_diagnostics;
    PacketProcessor m_processor;
    std::vector<uint8_t> m_outgoing;
    bool m_readingPaused = false;
    bool m_flushPosted = false;
    bool m_peerGone = false;
    ClosedHandler m_onClosed;
};

// Switches Nagle's algorithm off on a connected socket.
bool setNoDelay(int fd, bool on);

} // namespace navnet
