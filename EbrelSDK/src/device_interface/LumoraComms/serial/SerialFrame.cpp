/*
 * Builds frames and finds them again in a byte stream. parse queues incoming bytes and step moves
 * the state machine on by one byte, keeping the raw bytes in m_candidate so that a failed
 * candidate can go back to the front of the queue and be searched again. frameAccepted decides
 * whether a completed frame stands. The parser's state, but for the reset request, is used under
 * m_mutex.
 */
#include "serial/SerialFrame.h"

#include "serial/Crc16.h"

namespace rdx {

std::vector<uint8_t> buildSerialFrame(const uint8_t* payload, uint32_t length, uint16_t crc)
{
    if (length > MaxFramePayload || (length > 0 && !payload))
        return {};
    const uint32_t frameLength = length + FrameOverhead;
    // Filling with the sync byte writes the six leading ones; the rest is overwritten. A 5-byte
    // payload makes 16 bytes: length 10 00 at 6, payload at 8, CRC at 13, terminator at 15.
    std::vector<uint8_t> frame(frameLength, FrameSync);
    frame[6] = static_cast<uint8_t>(frameLength & 0xFF);
    frame[7] = static_cast<uint8_t>(frameLength >> 8);
    for (uint32_t i = 0; i < length; ++i)
        frame[8 + i] = payload[i];
    frame[8 + length] = static_cast<uint8_t>(crc & 0xFF);
    frame[9 + length] = static_cast<uint8_t>(crc >> 8);
    frame[10 + length] = FrameTerminator;
    return frame;
}

std::vector<uint8_t> buildSerialFrame(const uint8_t* payload, uint32_t length)
{
    // The length must be checked before the cast to 16 bits, which would turn 65537 into 1.
    if (length > MaxFramePayload)
        return {};
    return buildSerialFrame(payload, length, crc16(payload, static_cast<uint16_t>(length)));
}

bool frameAccepted(const uint8_t* payload, uint32_t length, uint16_t crc)
{
    if (!payload || length == 0 || length > MaxFramePayload)
        return false;
    if (payload[0] == ImageFragmentType && crc == 0)
        return true;
    return crc16(payload, static_cast<uint16_t>(length)) == crc;
}

bool SerialFrameParser::parse(const uint8_t* bytes, uint32_t count)
{
    if (!bytes)
        return true;
    std::lock_guard<lmr::OrderedMutex> lock(m_mutex);
    m_input.insert(m_input.end(), bytes, bytes + count);
    while (!m_input.empty()) {
        // Asked before each byte, so a request made inside a decode takes effect before the next
        // byte, even within the same call.
        if (m_resetAsked.exchange(false))
            dropFrameInProgress();
        const uint8_t byte = m_input.front();
        m_input.pop_front();
        step(byte);
    }
    return true;
}

void SerialFrameParser::reset()
{
    std::lock_guard<lmr::OrderedMutex> lock(m_mutex);
    // A request still pending is met by this reset; left set, it would drop the next frame's first
    // bytes.
    m_resetAsked = false;
    m_input.clear();
    dropFrameInProgress();
}

// The bytes not yet stepped through stay: they came after the reset.
void SerialFrameParser::dropFrameInProgress()
{
    m_state = State::Idle;
    m_candidate.clear();
    m_alternative = false;
    m_payload.clear();
    m_syncCount = 0;
    m_frameLength = 0;
}

void SerialFrameParser::rescanCandidate()
{
    m_state = State::Idle;
    m_alternative = false;
    // One byte fewer goes back than was taken, so repeated rescans come to an end: a candidate
    // refused at its length returns 7 of its 8 bytes.
    if (m_candidate.size() > 1)
        m_input.insert(m_input.begin(), m_candidate.begin() + 1, m_candidate.end());
    m_candidate.clear();
}

bool SerialFrameParser::alternativeCompleted()
{
    // Candidate bytes: 0-5 sync, 6-7 length; the alternative's length is at 7-8.
    const size_t held = m_candidate.size();
    if (held == 9) {
        // After seven sync bytes and 10 00, the first reading gives length 0x10A5 (4261), this one
        // 16. The alternative then completes at 17 held bytes, with its payload at 9. It must be
        // the shorter one to finish first.
        m_alternativeLength = static_cast<uint16_t>(m_candidate[7] | (m_candidate[8] << 8));
        if (m_alternativeLength < MinFrameLength || m_alternativeLength >= m_frameLength)
            m_alternative = false;
        return false;
    }
    if (held < 9 || held != 1u + m_alternativeLength)
        return false;
    m_alternative = false;
    const uint8_t* payload = m_candidate.data() + 9;
    const auto length = static_cast<uint32_t>(m_alternativeLength - FrameOverhead);
    const auto crc = static_cast<uint16_t>(payload[length] | (payload[length + 1] << 8));
    if (!frameAccepted(payload, length, crc))
        return false;
    m_state = State::Idle;
    m_owner.decode(payload, length, crc, m_candidate.back() == FrameTerminator);
    // The payload passed to decode points into m_candidate, so this must wait until decode has
    // returned.
    m_candidate.clear();
    return true;
}

void SerialFrameParser::step(uint8_t byte)
{
    if (m_state != State::Idle) {
        m_candidate.push_back(byte);
        if (m_alternative && alternativeCompleted())
            return;
    }
    switch (m_state) {
    case State::Idle:
        m_candidate.assign(1, byte);
        m_payload.clear();
        m_syncCount = 0;
        m_frameLength = 0;
        if (byte == FrameSync)
            m_state = State::Sync;
        break;
    case State::Sync:
        // Nothing needs rescanning here: the bytes held are fewer than six sync bytes and one
        // other, so no frame can start among them.
        if (byte != FrameSync) {
            m_state = State::Idle;
            break;
        }
        if (++m_syncCount == FrameSyncCount - 1)
            m_state = State::LengthLow;
        break;
    case State::LengthLow:
        m_frameLength = byte;
        m_state = State::LengthHigh;
        break;
    case State::LengthHigh:
        m_frameLength = static_cast<uint16_t>(m_frameLength | (byte << 8));
        // The minimum of 12 leaves at least one payload byte, which the Payload state needs
        // because it compares the size only after adding a byte.
        if (m_frameLength >= MinFrameLength && m_frameLength <= MaxFrameLength) {
            m_state = State::Payload;
            m_alternative = (m_frameLength & 0xFF) == FrameSync;
        } else
            rescanCandidate();
        break;
    case State::Payload:
        m_payload.push_back(byte);
        if (m_payload.size() == static_cast<size_t>(m_frameLength - FrameOverhead))
            m_state = State::CrcLow;
        break;
    case State::CrcLow:
        m_crc = byte;
        m_state = State::CrcHigh;
        break;
    case State::CrcHigh:
        m_crc = static_cast<uint16_t>(m_crc | (byte << 8));
        m_state = State::Terminator;
        break;
    case State::Terminator: {
        m_state = State::Idle;
        m_alternative = false;
        const auto length = static_cast<uint32_t>(m_payload.size());
        // The owner also gets frames that are then refused and rescanned. A wrong terminator is
        // only reported; it does not cause a rescan.
        m_owner.decode(m_payload.data(), length, m_crc, byte == FrameTerminator);
        if (!frameAccepted(m_payload.data(), length, m_crc))
            rescanCandidate();
        else
            m_candidate.clear();
        break;
    }
    }
}

} // namespace rdx
