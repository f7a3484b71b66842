/*
 * Sits between a local sonar and a remote display. write() takes in the sonar's messages and
 * stores its info, setup and decoded scan records, while receive() handles the display's settings
 * and requests. A line request raises a small counter and starts the output timer, whose ticks
 * build and send lines until the requests are used up. doTimer() sends a status message instead
 * when no line has gone out since its last run.
 */
#include "GhostClientSocket.h"

#include "ByteOrder.h"
#include "NetExchange.h"

#include <algorithm>
#include <cstring>

namespace navnet {

using zephalnav::ConMsg;

SonarGhostClientSocket::SonarGhostClientSocket(ExchangeServerSocket& server, std::shared_ptr<StreamConnection> connection,
                                               NetExchange& exchange, const FixedControl& request)
    : ServerGhostClient(server, std::move(connection), exchange, request), m_loop(exchange.loop()), m_lines(request.nodeId)
{
    initHeader(m_status.data(), uint16_t(m_status.size()));
    initType(m_status.data(), 4);
    m_status[22] = StatusReset;
    m_outputTimer = m_loop.addTimer(std::chrono::milliseconds(1000), [this] { outputTick(); });
    m_scratch.reserve(0xFFFF);
}

SonarGhostClientSocket::~SonarGhostClientSocket()
{
    m_loop.stopTimer(m_outputTimer);
    m_loop.removeTimer(m_outputTimer);
}

bool SonarGhostClientSocket::outputTimerRunning() const
{
    return m_loop.timerRunning(m_outputTimer);
}

void SonarGhostClientSocket::setActive(bool value)
{
    // A node that is no longer active must not go on sending lines from the timer.
    if (!value && active())
        m_loop.stopTimer(m_outputTimer);
    ServerGhostClient::setActive(value);
}

void SonarGhostClientSocket::write(const ConMsg& msg)
{
    if (!msg.hasHeader())
        return;
    // Neither the declared length nor the received size is exceeded, whichever is smaller.
    const size_t size = std::min<size_t>(msg.declaredLength(), msg.size);
    switch (msg.type()) {
    case 1:
        // Cleared first, so a shorter message leaves no bytes of the previous one behind.
        m_info.fill(0);
        std::memcpy(m_info.data(), msg.data, std::min(size, m_info.size()));
        break;
    case 2:
        // Scan records arrive in chunks; only a completed message that also decodes is added to
        // the lines.
        if (m_assembler.addChunk(msg.data, size)) {
            m_scratch = m_assembler.message();
            if (m_sonar.decode(m_scratch.data(), m_scratch.size()))
                m_lines.push(m_scratch.data(), m_scratch.size());
        }
        break;
    case 6:
        m_setup.fill(0);
        std::memcpy(m_setup.data(), msg.data, std::min(size, m_setup.size()));
        m_setupKnown = true;
        break;
    case 19:
        if (size > 15 && msg.data[15] == 29) {
            if (auto head = GhostSettings::fromMessage(msg.data, size))
                m_lines.setHead(*head);
        } else if (size >= 32 && msg.data[15] == 30) {
            for (size_t i = 0; i < 4; ++i)
                m_unused[i] = readU32(msg.data + 16 + 4 * i);
        }
        break;
    default:
        break;
    }
}

void SonarGhostClientSocket::sendToDisplay(const uint8_t* msg, size_t size)
{
    // The length field must match the bytes at hand. A setup that declares 300 bytes is cut to the
    // 265 stored and therefore not sent, and an info record never filled in has length 0 and fails
    // too.
    if (connection() && connection()->isOpen() && size >= 2 && readU16(msg) == size)
        connection()->processor().sendNode(std::vector<uint8_t>(msg, msg + size));
}

void SonarGhostClientSocket::receive(const ConMsg& msg)
{
    if (!msg.hasHeader())
        return;
    const size_t size = std::min<size_t>(msg.declaredLength(), msg.size);
    switch (msg.type()) {
    case 16:
        m_status[22] = StatusReset;
        m_pending = 0;
        m_lines.clear();
        break;
    case 19:
        if (size > 15 && msg.data[15] == 29) {
            if (auto display = GhostSettings::fromMessage(msg.data, size)) {
                m_lines.setDisplay(*display);
                // Clears the reset bit only: 64 becomes 0, and 192 becomes 128.
                m_status[22] &= uint8_t(~0x40);
            }
        } else if (size >= 32 && msg.data[15] == 30) {
            for (size_t i = 0; i < 4; ++i)
                m_unused[i] = readU32(msg.data + 16 + 4 * i);
        }
        break;
    case 23:
        // Info is held back until the sonar's setup has arrived, even if the info itself is
        // already there.
        if (m_setupKnown)
            sendToDisplay(m_info.data(), std::min<size_t>(readU16(m_info.data()), m_info.size()));
        break;
    case 24:
        if (m_setupKnown) {
            sendToDisplay(m_setup.data(), std::min<size_t>(readU16(m_setup.data()), m_setup.size()));
            m_status[22] = StatusSetupSent;
        }
        break;
    case 25: {
        // At most two requests are kept, so a display that asks faster than lines go out builds up
        // no backlog.
        m_pending = uint8_t(std::min(2, m_pending + 1));
        auto& loop = m_loop;
        if (!loop.timerRunning(m_outputTimer)) {
            // The interval is taken only at a start, so a changed range applies once the timer has
            // stopped. A range of 500 gives 50 ms; a range of 5 gives 0, which setInterval()
            // raises to 1.
            loop.setInterval(m_outputTimer, std::chrono::milliseconds(m_lines.display().range() / 10));
            loop.startTimer(m_outputTimer);
            ++m_timerStarts;
        }
        break;
    }
    default:
        break;
    }
}

void SonarGhostClientSocket::outputTick()
{
    // With no line to send, the request and the timer both stay, and the next tick tries again.
    const auto* line = m_lines.build();
    if (!line)
        return;
    // With two requests pending, the first tick sends a line and leaves one; the second sends
    // another, stops the timer and leaves none.
    if (m_pending <= 1)
        m_loop.stopTimer(m_outputTimer);
    if (m_pending > 0)
        --m_pending;
    m_sentSinceTick = true;
    // The base class's write() is named because this class's own one takes sonar messages and
    // sends nothing on.
    ClientSocketNode::write(ConMsg{line->data(), line->size()});
}

void SonarGhostClientSocket::doTimer()
{
    // Any line sent since the last call replaces the status for this period; the flag is cleared
    // below to begin the next one.
    if (!m_sentSinceTick) {
        m_status[15] = m_pending;
        writeU32(&m_status[16], msOfDay());
        ClientSocketNode::write(ConMsg{m_status.data(), m_status.size()});
        if (connection())
            exchange().nodeListChanged(nodeId());
    }
    m_sentSinceTick = false;
}

} // namespace navnet
