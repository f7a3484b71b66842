#include "GhostScanLines.h"

#include "ByteOrder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace navnet {

std::optional<GhostSettings> GhostSettings::fromMessage(const uint8_t* msg, size_t size)
{
    // Payload: the selector at 15, the block from 16, a word at 80, a byte at 82.
    if (size < 83)
        return std::nullopt;
    GhostSettings s;
    std::memcpy(s.block.data(), msg + 16, s.block.size());
    s.value = readU16(msg + 80);
    s.extra = msg[82];
    return s;
}

uint32_t GhostSettings::channelValue(int ch) const { return readU32(&block[3 + 4 * size_t(ch)]); }

uint16_t ScanRecord::flags() const { return readU16(&bytes[20]); }
uint16_t ScanRecord::range() const { return readU16(&bytes[22]); }
uint16_t ScanRecord::value37() const { return readU16(&bytes[37]); }
uint16_t ScanRecord::value39() const { return readU16(&bytes[39]); }
uint8_t ScanRecord::step() const { return bytes[41]; }
uint16_t ScanRecord::bearing() const { return readU16(&bytes[42]); }
uint16_t ScanRecord::binCount() const { return readU16(&bytes[44]); }
bool ScanRecord::binsInside() const { return bytes.size() >= ScanHeaderSize && ScanHeaderSize + binCount() <= bytes.size(); }

void mergeRecordInto(const ScanRecord& record, uint16_t displayRange, std::vector<uint8_t>& bins)
{
    const uint16_t b = record.range();
    const size_t n = bins.size();
    if (b == 0 || n == 0 || !record.binsInside())
        return;
    const uint16_t a = record.binCount();
    const float factor = float(a) * float(displayRange) / float(b) / float(n);
    const uint8_t* source = record.bytes.data() + ScanHeaderSize;
    for (size_t i = 0; i < n; ++i) {
        // Halves to even, as the platform's rounding does.
        const double k = std::nearbyint(double(i) * double(factor));
        const uint8_t value = (k >= 0 && k < double(a)) ? source[size_t(k)] : 0;
        bins[i] = std::max(bins[i], value);
    }
}

GhostScanLines::GhostScanLines(uint8_t nodeId)
{
    m_message.reserve(0xFFFF);
    m_message.assign(ScanHeaderSize, 0);
    setNodeId(nodeId);
}

void GhostScanLines::setNodeId(uint8_t id)
{
    m_message[10] = id;
    m_message[11] = 255;
    m_message[12] = 2;
    m_message[13] = 128;
    m_message[14] = id;
    m_message[17] = 2;
    m_message[18] = 16;
    m_message[19] = 0;
}

void GhostScanLines::setHead(const GhostSettings& head)
{
    m_head = head;
    recomputeLimits();
}

void GhostScanLines::setDisplay(const GhostSettings& display)
{
    m_display = display;
    recomputeLimits();
}

void GhostScanLines::recomputeLimits()
{
    m_flags = uint16_t((m_flags & ~0x0002) | (m_head.block[0] & 0x02));
    m_mergeLimit = std::max(m_display.step(), m_head.step());
}

void GhostScanLines::push(const uint8_t* record, size_t size)
{
    if (size == 0)
        return;
    ScanRecord entry;
    if (m_queue.size() >= GhostQueueLimit) {
        entry = std::move(m_queue.front());
        m_queue.pop_front();
    }
    entry.bytes.assign(record, record + size);
    m_queue.push_back(std::move(entry));
}

bool GhostScanLines::inHeadSector(uint16_t bearing) const
{
    const uint16_t left = m_head.leftLimit();
    const uint16_t right = m_head.rightLimit();
    return left <= right ? (bearing >= left && bearing <= right) : (bearing >= left || bearing <= right);
}

void GhostScanLines::take(const ScanRecord& record)
{
    m_lastBearing = record.bearing();
    m_last37 = record.value37();
    m_last39 = record.value39();
    mergeRecordInto(record, m_display.range(), m_bins);
}

const std::vector<uint8_t>* GhostScanLines::build()
{
    const size_t n = m_display.binCount();
    if (n == 0 || n > LargestDisplayBins)
        return nullptr;
    m_bins.assign(n, 0);
    bool merged = false;
    if (m_display.mergeMode()) {
        unsigned sum = 0;
        while (!m_queue.empty()) {
            ScanRecord record = std::move(m_queue.front());
            m_queue.pop_front();
            if (!record.binsInside() || !inHeadSector(record.bearing()))
                continue;
            sum += record.step();
            take(record);
            merged = true;
            if (sum >= m_mergeLimit)
                break;
        }
    } else if (!m_queue.empty()) {
        ScanRecord record = std::move(m_queue.front());
        m_queue.pop_front();
        if (record.binsInside()) {
            m_flags = record.flags();
            take(record);
            merged = true;
        }
    }
    if (!merged)
        return nullptr;
    const int ch = m_display.channel();
    m_message.resize(ScanHeaderSize + n);
    writeU16(&m_message[0], uint16_t(n + ScanHeaderSize));
    std::memset(&m_message[2], 0, 8);
    writeU16(&m_message[15], uint16_t(n + 31));
    writeU16(&m_message[20], m_flags);
    writeU16(&m_message[22], m_display.range());
    writeU32(&m_message[24], m_display.channelValue(ch));
    m_message[28] = m_display.channelByte(55, ch);
    writeU16(&m_message[29], m_display.channelWord59(ch));
    m_message[31] = m_display.channelByte(51, ch);
    m_message[32] = m_display.channelByte(53, ch);
    writeU16(&m_message[33], 0);
    writeU16(&m_message[35], m_display.value37());
    writeU16(&m_message[37], m_last37);
    writeU16(&m_message[39], m_last39);
    m_message[41] = m_mergeLimit;
    writeU16(&m_message[42], m_lastBearing);
    writeU16(&m_message[44], uint16_t(n));
    std::memcpy(&m_message[ScanHeaderSize], m_bins.data(), n);
    return &m_message;
}

} // namespace navnet
