#pragma once
// Token passing on a link where only one side may talk at a time. The
// master sends while it holds the token and then passes it; the surface
// queues what it has to send until the token arrives, sends its queue and
// passes the token back.
//
// Thread use: send() on the sending device's thread, onTokenCheck() on the
// transport's I/O thread. Flags and times are atomics; the token message
// has its own leaf lock; queued messages are sent outside every lock.

#include "comm/IComm.h"
#include "packet_codec/QMessageParam.h"

#include "common/Queue.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>

namespace RuzI4Viz {

class HalfDuplexProtocol {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    static constexpr std::chrono::milliseconds TokenTimeout{1000};
    static constexpr std::chrono::milliseconds PeerTimeout{2000};
    static constexpr uint32_t MaxQueued = 1024;

    HalfDuplexProtocol(IMessageSender& sender, uint32_t tokenKind, bool master, Clock clock = {});
    virtual ~HalfDuplexProtocol();

    // Always true: what cannot go out now is queued or dropped by the rules.
    bool send(const QMessageParam& message);
    // True when the packet was the token (it is then consumed).
    bool onTokenCheck(uint32_t messageKind);

    bool waitingForToken() const { return m_waitingForToken.load(); }
    uint32_t queued() { return m_queue.size(); }

private:
    using Message = std::shared_ptr<QMessageParam>;

    std::chrono::steady_clock::time_point now() const;
    void enqueue(const QMessageParam& message);
    void flush(bool sendThem);
    void passToken();

    IMessageSender& m_sender;
    const bool m_master;
    const Clock m_clock;
    std::atomic<bool> m_waitingForToken;
    std::atomic<bool> m_peerAnswering{true};
    std::atomic<int64_t> m_lastTokenReceived;   // clock ticks
    std::atomic<int64_t> m_tokenPassed;
    Queue<Message> m_queue;
    std::mutex m_tokenMutex;
    QMessageParam m_token;
    uint8_t m_tokenPayload;
};

} // namespace RuzI4Viz
