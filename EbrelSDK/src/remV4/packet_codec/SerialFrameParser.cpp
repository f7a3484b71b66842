#include "packet_codec/SerialFrameParser.h"

#include "packet_codec/Crc16.h"

#include "logger/Log.h"

#include <algorithm>
#include <array>

namespace RuzI4Viz {

namespace {

constexpr uint8_t SyncByte = 0xA5;
constexpr uint8_t EndByte = 0x0A;
constexpr char PacketStart[] = "%D";
constexpr size_t PacketAt = FrameSyncCount + 2;
constexpr uint16_t CrcStart = 0xFFFF;

uint16_t crcStep(uint16_t crc, uint8_t byte)
{
    crc = static_cast<uint16_t>(crc ^ byte << 8);
    for (int bit = 0; bit < 8; ++bit)
        crc = static_cast<uint16_t>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
    return crc;
}

// The register is linear in its start value: after n more bytes it holds
// Z^n(start) xor what the bytes alone give, Z being n zero bytes' step.
// Z^(2^k) as 16 columns, the images of the single-bit registers.
using Columns = std::array<uint16_t, 16>;

uint16_t timesColumns(const Columns& m, uint16_t v)
{
    uint16_t out = 0;
    for (int bit = 0; bit < 16; ++bit)
        if (v & (1u << bit))
            out ^= m[size_t(bit)];
    return out;
}

const std::array<Columns, 16>& zeroStepPowers()
{
    static const std::array<Columns, 16> powers = [] {
        std::array<Columns, 16> p{};
        for (int bit = 0; bit < 16; ++bit)
            p[0][size_t(bit)] = crcStep(uint16_t(1u << bit), 0);
        for (size_t k = 1; k < p.size(); ++k)
            for (size_t bit = 0; bit < 16; ++bit)
                p[k][bit] = timesColumns(p[k - 1], timesColumns(p[k - 1], uint16_t(1u << bit)));
        return p;
    }();
    return powers;
}

// The register `v` after `n` (below 2^16) zero bytes.
uint16_t afterZeros(uint16_t v, size_t n)
{
    const auto& powers = zeroStepPowers();
    for (size_t k = 0; n != 0; ++k, n >>= 1)
        if (n & 1)
            v = timesColumns(powers[k], v);
    return v;
}

} // namespace

FrameParserCounters SerialFrameParser::counters() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_counters;
}

void SerialFrameParser::feed(const uint8_t* bytes, size_t count)
{
    std::vector<std::vector<uint8_t>> frames;
    Refusals refused;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        parse(bytes, count, frames, refused);
    }
    log(refused);
    for (const auto& packet : frames)
        m_target.onFrame(packet.data(), packet.size());
}

uint16_t SerialFrameParser::crcOf(size_t from, size_t to) const
{
    // Both registers started at 0: the bytes' own part is the difference of
    // the two ends, to which the real start value's part is added.
    return static_cast<uint16_t>(m_registers[to] ^ afterZeros(m_registers[from] ^ CrcStart, to - from));
}

// Refused frames are logged in the link's own words, once per read and kind
// rather than one by one: a damaged stream must not flood the log.
void SerialFrameParser::log(const Refusals& refused)
{
    if (refused.badEndByte != 0)
        SYS_LOG(warning) << " Invalid packet length received " << refused.packetLength
                         << " Length expected: " << refused.packetLength;
    if (refused.badCrc != 0)
        SYS_LOG(error) << "Invalid CRC found ..................";
    if (refused.badEndByte + refused.badCrc > 1)
        SYS_LOG(warning) << "Serial frames refused in one read: " << refused.badEndByte
                         << " without their end byte, " << refused.badCrc << " with a wrong CRC";
}

void SerialFrameParser::parse(const uint8_t* bytes, size_t count, std::vector<std::vector<uint8_t>>& frames,
                              Refusals& refused)
{
    const FrameParserCounters before = m_counters;
    if (m_registers.empty())
        m_registers.push_back(0);
    m_bytes.reserve(m_bytes.size() + count);
    for (size_t i = 0; i < count; ++i) {
        m_bytes.push_back(bytes[i]);
        m_registers.push_back(crcStep(m_registers.back(), bytes[i]));
    }
    for (;;) {
        uint16_t length = 0;
        const Verdict verdict = examine(m_start, length);
        if (verdict == Verdict::NeedMore)
            break;
        if (verdict == Verdict::Failed) {
            if (m_counters.badEndByte != before.badEndByte && refused.badEndByte == 0)
                refused.packetLength = m_badEndPacketLength;
            refused.badEndByte = m_counters.badEndByte - before.badEndByte;
            ++m_start;
            continue;
        }
        const auto packet = m_bytes.begin() + ptrdiff_t(m_start + PacketAt);
        frames.emplace_back(packet, packet + ptrdiff_t(length - FrameOverhead));
        ++m_counters.frames;
        m_start += length;
    }
    refused.badCrc = m_counters.badCrc - before.badCrc;
    // Drop what no frame can start in any more, once it is worth the move.
    if (m_start > 4096 && m_start * 2 > m_bytes.size()) {
        m_bytes.erase(m_bytes.begin(), m_bytes.begin() + ptrdiff_t(m_start));
        m_registers.erase(m_registers.begin(), m_registers.begin() + ptrdiff_t(m_start));
        m_start = 0;
    }
}

SerialFrameParser::Verdict SerialFrameParser::examine(size_t start, uint16_t& frameLength)
{
    const size_t held = m_bytes.size() - start;
    const uint8_t* at = m_bytes.data() + start;
    for (size_t i = 0; i < FrameSyncCount; ++i) {
        if (i >= held)
            return Verdict::NeedMore;
        if (at[i] != SyncByte)
            return Verdict::Failed;
    }
    if (held < FrameSyncCount + 2)
        return Verdict::NeedMore;
    frameLength = static_cast<uint16_t>(at[FrameSyncCount] | at[FrameSyncCount + 1] << 8);
    if (frameLength < MinFrameLength || frameLength > m_maxFrameLength) {
        ++m_counters.badLength;
        return Verdict::Failed;
    }
    // Every frame carries a RemV4 packet: a wrong start ends the attempt at
    // once instead of after a damaged length's worth of bytes.
    const size_t packetLength = size_t(frameLength) - FrameOverhead;
    for (size_t i = 0; i < std::min(packetLength, sizeof PacketStart - 1); ++i) {
        if (held <= PacketAt + i)
            return Verdict::NeedMore;
        if (at[PacketAt + i] != uint8_t(PacketStart[i])) {
            ++m_counters.badStart;
            return Verdict::Failed;
        }
    }
    if (held < frameLength)
        return Verdict::NeedMore;
    if (at[frameLength - 1] != EndByte) {
        ++m_counters.badEndByte;
        m_badEndPacketLength = packetLength;
        return Verdict::Failed;
    }
    const uint16_t crc = static_cast<uint16_t>(at[frameLength - 3] | at[frameLength - 2] << 8);
    // A CRC field of 0 means the sender computed none.
    if (crc != 0 && crc != crcOf(start + PacketAt, start + PacketAt + packetLength)) {
        ++m_counters.badCrc;
        return Verdict::Failed;
    }
    return Verdict::Frame;
}

} // namespace RuzI4Viz
