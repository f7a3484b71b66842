/*
 * Raises the line's rate step by step as a state machine driven by onMessage: '@' opens a step,
 * 'I' gives the turn to propose a rate, then the sonar must agree and echo the pattern. The test
 * message doubles as the record of the current candidate, since replies are compared with its
 * index and rate fields. m_rateIndex moves to the candidate on agreement, before the echo proves
 * it, so a failed echo goes back by one. Timeouts are checked only inside onMessage, so the caller
 * must keep calling it, without a message, while the line is silent.
 */
#include "serial/NegotiateComm.h"
#include "serial/SerialKindMessages.h"

#include "logger/Log.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace rdx {

NegotiateComm::NegotiateComm(IFtdi& link, bool fullDuplex, Clock clock)
    : m_link(link), m_clock(clock ? std::move(clock) : Clock(serialkind::steadyNs)), m_fullDuplex(fullDuplex)
{
    const uint8_t header[8] = {TestType, 0x01, 0, 0, 0, 0, 0, 0x01};
    std::memcpy(m_testMessage.data(), header, sizeof header);
    m_testMessage[8] = 1;
    serialkind::writeU32(m_testMessage.data() + 10, 115200);
    for (uint32_t i = 0; i < PatternLength; ++i)
        m_testMessage[PatternOffset + i] = static_cast<uint8_t>('A' + i % 26);
    m_lastReply = m_stageStart = now();
}

void NegotiateComm::setCandidate(int32_t index, uint32_t rate, uint16_t indexFlags)
{
    // The low 15 bits hold the table index and the top bit is left for a flag, low byte first:
    // index 3 with 0x8000 gives 0x8003, stored as 03 80.
    const auto field = static_cast<uint16_t>((static_cast<uint16_t>(index) & 0x7FFF) | indexFlags);
    m_testMessage[8] = static_cast<uint8_t>(field & 0xFF);
    m_testMessage[9] = static_cast<uint8_t>(field >> 8);
    serialkind::writeU32(m_testMessage.data() + 10, rate);
}

uint16_t NegotiateComm::candidateIndexField() const
{
    return static_cast<uint16_t>(m_testMessage[8] | (m_testMessage[9] << 8));
}

uint32_t NegotiateComm::candidateRate() const { return serialkind::readU32(m_testMessage.data() + 10); }

bool NegotiateComm::isReply(const uint8_t* message, uint32_t length)
{
    // This length covers the rate field at bytes 10 to 13, so replyRate and replyIndex, which
    // check nothing themselves, may be used once this has returned true.
    return message && length >= PatternOffset && message[0] == ReplyType;
}

uint32_t NegotiateComm::replyRate(const uint8_t* message) { return serialkind::readU32(message + 10); }

uint16_t NegotiateComm::replyIndex(const uint8_t* message) { return static_cast<uint16_t>(message[8] | (message[9] << 8)); }

bool NegotiateComm::echoMatches(const uint8_t* message, uint32_t length, uint16_t indexMask) const
{
    if (!isReply(message, length) || length < TestMessageLength)
        return false;
    // The mask chooses whether the flag bit counts: under 0x7FFF an index field of 0x8002 matches
    // 0x0002, under 0xFFFF it does not.
    if ((replyIndex(message) & indexMask) != (candidateIndexField() & indexMask))
        return false;
    return std::equal(message + PatternOffset, message + TestMessageLength, m_testMessage.begin() + PatternOffset);
}

// ---- NegotiateR140Comm ----

NegotiateR140Comm::NegotiateR140Comm(IFtdi& link, bool fullDuplex, Clock clock)
    : NegotiateComm(link, fullDuplex, std::move(clock))
{
    m_rateIndex = 0;
    m_link.setBaudRate(Rates[0]);
}

void NegotiateR140Comm::restart(bool fullDuplex)
{
    m_fullDuplex = fullDuplex;
    m_state = WaitStatus;
    m_rateIndex = 0;
    m_searching = true;
    m_lastReply = m_stageStart = now();
    m_link.setBaudRate(Rates[0]);
}

void NegotiateR140Comm::probeNext()
{
    const int32_t candidate = m_rateIndex + 1;
    if (candidate >= static_cast<int32_t>(Rates.size())) {
        m_state = Finished;
        return;
    }
    setCandidate(candidate, Rates[static_cast<size_t>(candidate)], 0);
    m_link.send(m_testMessage.data(), TestMessageLength);
    m_state = WaitAgreement;
    m_link.emitStayAlive();
}

// One rate lower, and the line with it, also when that is the first rate:
// the sonar falls back to it too, so the line must follow.
void NegotiateR140Comm::lowerRate()
{
    m_searching = false;
    m_state = Finished;
    // The index already stands at the candidate whose echo failed, so one less is the rate before
    // it: 3 (921600) goes to 2 (460800).
    m_rateIndex = std::max(0, m_rateIndex.load() - 1);
    m_link.setBaudRate(Rates[static_cast<size_t>(m_rateIndex.load())]);
}

bool NegotiateR140Comm::onMessage(const uint8_t* message, uint32_t length)
{
    if (message && length > 0) {
        m_lastReply = now();
        const uint8_t type = message[0];
        switch (m_state) {
        case WaitStatus:
            if (type == '@') {
                m_link.emitStayAlive();
                m_state = WaitTurn;
            }
            break;
        case WaitTurn:
            if (type == 'I') {
                // The stage starts before the proposal goes out: whoever sees
                // the proposal on the line may already be counting its time.
                m_stageStart = now();
                if (m_searching)
                    probeNext();
                else
                    m_state = WaitStatus;
            } else if (type == '@') {
                m_link.emitStayAlive();
            }
            break;
        case WaitAgreement:
            if (isReply(message, length)) {
                // The line changes rate as soon as the sonar agrees, because the echo comes at the
                // new rate. A reply naming another rate ends the search with index and line
                // unchanged.
                if (replyRate(message) == candidateRate()) {
                    m_state = WaitEcho;
                    if (m_searching)
                        m_rateIndex = static_cast<int32_t>(candidateIndexField() & 0x7FFF);
                    m_link.setBaudRate(Rates[static_cast<size_t>(m_rateIndex.load())]);
                } else {
                    m_state = Finished;
                }
                m_link.emitStayAlive();
            } else if (wholeSecondsSince(m_stageStart) >= 2) {
                // Other messages are passed over until two seconds are up; then the step starts
                // again, and since m_rateIndex has not moved, the next turn proposes the same
                // rate.
                m_state = WaitStatus;
                m_stageStart = now();
            }
            break;
        case WaitEcho:
            if (echoMatches(message, length, 0xFFFF))
                m_state = m_searching ? WaitStatus : Finished;
            else if (isReply(message, length) || type == ReplyType)
                lowerRate();
            break;
        default: break;
        }
    } else if (m_state == WaitEcho && wholeSecondsSince(m_lastReply) >= 2) {
        lowerRate();
        SYS_LOG(warning) << "****** Lowering down baud rate " << Rates[static_cast<size_t>(m_rateIndex.load())];
    }
    // The division drops fractions, so this is met from 11 seconds after the stage began, on
    // messages and time checks alike.
    if (wholeSecondsSince(m_stageStart) > 10)
        m_state = Finished;
    if (m_state != Finished)
        return false;
    m_link.emitStayAlive();
    return true;
}

// ---- NegotiateZephalComm ----

NegotiateZephalComm::NegotiateZephalComm(IFtdi& link, bool fullDuplex, Clock clock)
    : NegotiateComm(link, fullDuplex, std::move(clock))
{
    // No rate is agreed yet, so the first candidate is index 0: 115200 itself is tested before
    // going higher.
    m_rateIndex = -1;
    applyDuplexBit();
}

void NegotiateZephalComm::applyDuplexBit()
{
    if (m_fullDuplex)
        m_testMessage[9] = static_cast<uint8_t>(m_testMessage[9] & 0x7F);
    else
        m_testMessage[9] = static_cast<uint8_t>(m_testMessage[9] | 0x80);
}

void NegotiateZephalComm::restart(bool fullDuplex)
{
    m_fullDuplex = fullDuplex;
    m_state = WaitStatus;
    m_rateIndex = -1;
    m_searching = true;
    m_lastReply = m_stageStart = now();
    applyDuplexBit();
}

void NegotiateZephalComm::setState(int32_t state)
{
    // The state is stored before the callback, so finished() is already true when the link is
    // told.
    m_state = state;
    if (state == Finished)
        m_link.onNegotiationDone();
}

void NegotiateZephalComm::stepDown()
{
    // A failure only emits a stay-alive until six whole seconds have passed since the stage began.
    if (wholeSecondsSince(m_stageStart) <= 5) {
        m_link.emitStayAlive();
        return;
    }
    m_rateIndex = std::max(0, m_rateIndex.load() - 1);
    // Not searching any more by the time anyone sees the end.
    m_searching = false;
    if (m_state != Finished)
        setState(Finished);
    m_link.setBaudRate(Rates[static_cast<size_t>(m_rateIndex.load())]);
}

bool NegotiateZephalComm::onMessage(const uint8_t* message, uint32_t length)
{
    if (!message || length == 0) {
        if (wholeSecondsSince(m_lastReply) >= 2)
            stepDown();
        return m_state == Finished;
    }
    m_lastReply = now();
    const uint8_t type = message[0];
    switch (m_state) {
    case WaitStatus:
        if (type != '@')
            return false;
        // An '@' that comes three seconds or more into the stage does not advance the state but
        // restarts the stage time below, so another one soon after it does.
        if (wholeSecondsSince(m_stageStart) <= 2)
            m_state = WaitTurn;
        m_link.emitStayAlive();
        break;
    case WaitTurn:
        if (type != 'I') {
            stepDown();
        } else if (m_searching) {
            const int32_t candidate = m_rateIndex + 1;
            // The duplex mode caps the search: full duplex stops after index 3 (921600), half
            // duplex goes on to index 6 (4000000).
            if (candidate < limit()) {
                setCandidate(candidate, Rates[static_cast<size_t>(candidate)], m_fullDuplex ? 0 : HalfDuplexBit);
                m_link.send(m_testMessage.data(), TestMessageLength);
                m_state = WaitAgreement;
            } else {
                setState(Finished);
            }
        }
        break;
    case WaitAgreement:
        if (!isReply(message, length)) {
            stepDown();
            break;
        }
        m_state = WaitEcho;
        // A different rate ends the search at the previous index. On agreement the mask takes the
        // half-duplex flag off, so 0x8003 becomes index 3.
        if (replyRate(message) != candidateRate())
            setState(Finished);
        else if (m_searching)
            m_rateIndex = static_cast<int32_t>(candidateIndexField() & 0x7FFF);
        break;
    case WaitEcho:
        if (!echoMatches(message, length, 0x7FFF)) {
            stepDown();
            break;
        }
        if (m_searching)
            m_state = WaitStatus;
        else
            setState(Finished);
        m_link.emitStayAlive();
        m_stageStart = now();
        return true;
    default: return true;
    }
    // Any message that gets this far restarts the stage, unwanted ones included, so stepDown
    // lowers the rate only after a gap of six seconds without such messages.
    m_stageStart = now();
    return m_state == Finished;
}

} // namespace rdx
