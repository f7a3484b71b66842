#include "packet_codec/SerialFrameParser.h"

#include "packet_codec/Crc16.h"

#include "logger/Log.h"

#include <algorithm>
#include <utility>

namespace RuzI4Viz {

namespace {
constexpr uint8_t SyncByte = 0xA5;
constexpr uint8_t EndByte = 0x0A;
constexpr char PacketStart[] = "%D";
} // namespace

void SerialFrameParser::reset()
{
    m_state = State::Search;
    m_syncCount = 0;
    m_frameLength = 0;
    m_crc = 0;
    m_packet.clear();
    m_attempt.clear();
}

FrameParserCounters SerialFrameParser::counters() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_counters;
}

void SerialFrameParser::feed(const uint8_t* bytes, size_t count)
{
    std::vector<std::vector<uint8_t>> frames;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        parse(bytes, count, frames);
    }
    for (const auto& packet : frames)
        m_target.onFrame(packet.data(), packet.size());
}

void SerialFrameParser::parse(const uint8_t* bytes, size_t count, std::vector<std::vector<uint8_t>>& frames)
{
    for (size_t i = 0; i < count; ++i) {
        m_rescan.push_back(bytes[i]);
        while (!m_rescan.empty()) {
            const uint8_t byte = m_rescan.front();
            m_rescan.pop_front();
            const Step result = step(byte);
            if (result == Step::Done) {
                frames.push_back(std::move(m_packet));
                reset();
            } else if (result == Step::Failed) {
                // Look again at what followed the failed attempt's first byte,
                // from its next sync byte on.
                auto from = std::find(m_attempt.begin() + 1, m_attempt.end(), SyncByte);
                m_rescan.insert(m_rescan.begin(), from, m_attempt.end());
                reset();
            }
        }
    }
}

SerialFrameParser::Step SerialFrameParser::step(uint8_t byte)
{
    if (m_state == State::Search) {
        if (byte != SyncByte)
            return Step::Continue;
        m_state = State::Sync;
        m_syncCount = 1;
        m_attempt.push_back(byte);
        return Step::Continue;
    }
    m_attempt.push_back(byte);
    switch (m_state) {
    case State::Sync:
        if (byte != SyncByte) {
            // Fewer than six sync bytes hold no other start: nothing to search again.
            reset();
            return Step::Continue;
        }
        if (++m_syncCount == FrameSyncCount)
            m_state = State::LengthLow;
        return Step::Continue;
    case State::LengthLow:
        m_frameLength = byte;
        m_state = State::LengthHigh;
        return Step::Continue;
    case State::LengthHigh:
        m_frameLength = static_cast<uint16_t>(m_frameLength | byte << 8);
        if (m_frameLength < MinFrameLength || m_frameLength > m_maxFrameLength) {
            ++m_counters.badLength;
            return Step::Failed;
        }
        m_packet.reserve(m_frameLength - FrameOverhead);
        m_state = State::Packet;
        return Step::Continue;
    case State::Packet:
        m_packet.push_back(byte);
        // Every frame carries a RemV4 packet: a wrong start ends the attempt
        // at once instead of after a damaged length's worth of bytes.
        if (m_packet.size() <= sizeof PacketStart - 1 && byte != uint8_t(PacketStart[m_packet.size() - 1])) {
            ++m_counters.badStart;
            return Step::Failed;
        }
        if (m_packet.size() == size_t(m_frameLength) - FrameOverhead)
            m_state = State::CrcLow;
        return Step::Continue;
    case State::CrcLow:
        m_crc = byte;
        m_state = State::CrcHigh;
        return Step::Continue;
    case State::CrcHigh:
        m_crc = static_cast<uint16_t>(m_crc | byte << 8);
        m_state = State::End;
        return Step::Continue;
    case State::End:
        return finish(byte);
    case State::Search:
        break;
    }
    return Step::Continue;
}

SerialFrameParser::Step SerialFrameParser::finish(uint8_t endByte)
{
    if (endByte != EndByte) {
        ++m_counters.badEndByte;
        SYS_LOG(warning) << " Invalid packet length received " << m_attempt.size() << " Length expected: "
                         << m_frameLength;
        return Step::Failed;
    }
    // A CRC field of 0 means the sender computed none.
    if (m_crc != 0 && m_crc != crc16CcittFalse(m_packet.data(), m_packet.size())) {
        ++m_counters.badCrc;
        SYS_LOG(error) << "Invalid CRC found ..................";
        return Step::Failed;
    }
    ++m_counters.frames;
    return Step::Done;
}

} // namespace RuzI4Viz
