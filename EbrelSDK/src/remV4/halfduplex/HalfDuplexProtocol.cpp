/*
 * Runs the token exchange on a link where one side talks at a time. send() applies the master's
 * rules or, on the other side, only queues. onTokenCheck() takes the kind of a received packet
 * and, for the token, gives the master its right to send back or makes the other side empty its
 * queue and return the token. The two meet in the waiting flag and the stored times, from which
 * send() judges whether the token or the peer is overdue.
 */
#include "halfduplex/HalfDuplexProtocol.h"

#include "logger/Log.h"

namespace RuzI4Viz {

namespace {
using std::chrono::duration_cast;
using std::chrono::milliseconds;
using TimePoint = std::chrono::steady_clock::time_point;

int64_t ticks(TimePoint t) { return t.time_since_epoch().count(); }
TimePoint fromTicks(int64_t n) { return TimePoint(TimePoint::duration(n)); }

bool queuedWhileAnswering(uint32_t messageKind)
{
    return messageKind == kind::Data || messageKind == kind::Reply || messageKind == kind::TargetImage ||
           messageKind == kind::Text;
}
} // namespace

// m_clock is declared before the stored times, so now() already works in this list. Both times
// start at the present, which gives the peer a full PeerTimeout for its first token.
HalfDuplexProtocol::HalfDuplexProtocol(IMessageSender& sender, uint32_t tokenKind, bool master, Clock clock)
    : m_sender(sender),
      m_master(master),
      m_clock(clock ? std::move(clock) : Clock(&std::chrono::steady_clock::now)),
      m_waitingForToken(!master),
      m_lastTokenReceived(ticks(now())),
      m_tokenPassed(ticks(now())),
      m_tokenPayload(static_cast<uint8_t>(tokenKind))
{
    m_token.messageKind = tokenKind;
    m_token.length = 1;
    // Points into this object, so a copy of m_token is usable only while the object lives.
    m_token.data = &m_tokenPayload;
    m_token.useCrc = true;
    m_token.port = 0;
    m_token.node = 1;
    m_token.packetType = packet_type::Node;
}

HalfDuplexProtocol::~HalfDuplexProtocol() = default;

TimePoint HalfDuplexProtocol::now() const { return m_clock(); }

void HalfDuplexProtocol::enqueue(const QMessageParam& message)
{
    if (m_queue.size() >= MaxQueued) {
        Message dropped;
        m_queue.tryPop(dropped);
        SYS_LOG(warning) << "Half-duplex queue full: oldest message of kind "
                         << (dropped ? dropped->messageKind : 0) << " dropped";
    }
    m_queue.push(Message(message.ownedCopy()));
}

void HalfDuplexProtocol::flush(bool sendThem)
{
    Message message;
    while (m_queue.tryPop(message))
        if (sendThem)
            m_sender.sendMessage(*message);
}

void HalfDuplexProtocol::passToken()
{
    QMessageParam token;
    {
        std::lock_guard<std::mutex> lock(m_tokenMutex);
        token = m_token;
    }
    // Sent from the copy, so the token lock is not held while the sender runs.
    m_sender.sendMessage(token);
    m_tokenPassed = ticks(now());
    m_waitingForToken = true;
}

bool HalfDuplexProtocol::send(const QMessageParam& message)
{
    {
        std::lock_guard<std::mutex> lock(m_tokenMutex);
        m_token.port = message.port;
        m_token.node = message.node;
        m_token.packetType = message.packetType;
    }
    if (!m_master) {
        enqueue(message);
        return true;
    }

    const TimePoint t = now();
    const auto sinceToken = duration_cast<milliseconds>(t - fromTicks(m_lastTokenReceived));
    const bool alive = sinceToken < PeerTimeout;

    if (m_waitingForToken) {
        const auto sincePassed = duration_cast<milliseconds>(t - fromTicks(m_tokenPassed));
        // At 1000 ms the wait goes on; at 1001 ms the token counts as lost and the master takes it
        // back.
        if (sincePassed > TokenTimeout) {
            SYS_LOG(warning) << "Token not received  " << sincePassed.count();
            m_waitingForToken = false;
        }
    }
    if (!alive) {
        // Reported once per silence, not on every send.
        if (m_peerAnswering.exchange(false)) {
            SYS_LOG(warning) << "Surface not responding " << sinceToken.count();
        }
        // What was queued for a silent peer is thrown away, not kept for its return.
        flush(false);
    } else {
        m_peerAnswering = true;
    }

    const bool queued = alive && queuedWhileAnswering(message.messageKind);
    if (queued)
        enqueue(message);
    if (m_waitingForToken)
        return true;

    flush(alive);
    // With a live peer, Data and Reply left in the flush above, so the default case only passes
    // the token. After an image or text the master keeps the token and can send again at once.
    switch (message.messageKind) {
    case kind::TargetImage:
    case kind::Text:
        // Went out with the queue when it was queued: once is enough.
        if (!queued)
            m_sender.sendMessage(message);
        break;
    case kind::Generic:
        m_sender.sendMessage(message);
        passToken();
        break;
    default:
        passToken();
        break;
    }
    return true;
}

bool HalfDuplexProtocol::onTokenCheck(uint32_t messageKind)
{
    if (messageKind != m_token.messageKind)
        return false;
    if (m_master) {
        m_waitingForToken = false;
    } else {
        // Queue first, token last: once the token is passed, the other side may talk.
        flush(true);
        passToken();
    }
    m_lastTokenReceived = ticks(now());
    return true;
}

} // namespace RuzI4Viz
