/*
 * Each builder takes a buffer of a given type, id and size from message(), writes its fields at
 * fixed byte offsets and returns the bytes. A ping is a head, its lines and a tail, tied together
 * by sonar id and ping id, so a test passes the same pair to all three. RetryRequest stands apart:
 * a comparable, printable value for expectations.
 */
#pragma once
// Ping messages as a sonar sends them, built by hand for the receive path.

#include "WireBuilders.h"

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <vector>

namespace lmr::test {

struct HeadFields {
    uint16_t id = 0x1234;
    uint8_t pingId = 0;
    uint16_t pingWordHigh = 0x0100;   // transducer bit set
    uint16_t lineFlags = 0x0004;      // 8-bit samples
    uint16_t firstLine = 0;
    uint16_t endLine = 10;
    uint16_t beams = 16;
    uint8_t compression = 0;
    uint8_t rangeCompression = 0;
};

inline std::vector<uint8_t> pingHead(const HeadFields& f)
{
    auto m = message(0x41, f.id, 48);
    // The ping id shares its word with the flag bits: the default 0x0100 and ping id 5 give
    // 0x0105.
    writeU16(m.data(), 8, static_cast<uint16_t>(f.pingWordHigh | f.pingId));
    writeU16(m.data(), 10, f.lineFlags);
    writeU16(m.data(), 20, f.firstLine);
    writeU16(m.data(), 22, f.endLine);
    writeU16(m.data(), 28, f.beams);
    m[44] = f.compression;
    m[45] = f.rangeCompression;
    return m;
}

// Sample of an 8-bit line: distinct per line and beam.
inline uint8_t sampleOf(uint16_t line, uint16_t beam) { return static_cast<uint8_t>(3 * line + 5 * beam + 1); }

inline std::vector<uint8_t> pingLine(uint16_t id, uint8_t pingId, uint16_t index, uint16_t beams, bool resent = false,
                                     uint8_t type = 0x42)
{
    auto m = message(type, id, 16 + beams);
    m[9] = pingId;
    writeU16(m.data(), 10, static_cast<uint16_t>(index | (resent ? 0x8000 : 0)));
    // The beam count goes in units of four from bit 7 up: 16 beams give (4 << 7) | 4 = 0x0204.
    // Pass a multiple of four, or the word counts fewer beams than the samples that follow.
    writeU16(m.data(), 14, static_cast<uint16_t>(0x04 | ((beams / 4) << 7)));
    for (uint16_t b = 0; b < beams; ++b)
        m[16 + b] = sampleOf(index, b);
    return m;
}

inline std::vector<uint8_t> codedLine(uint16_t id, uint8_t pingId, uint16_t index, const std::vector<uint8_t>& coded)
{
    auto m = message(0x42, id, 16);
    m[9] = pingId;
    writeU16(m.data(), 10, index);
    writeU16(m.data(), 14, 0x04);
    const std::size_t head = m.size();
    m.resize(head + coded.size());
    std::copy(coded.begin(), coded.end(), m.begin() + std::ptrdiff_t(head));
    return m;
}

inline std::vector<uint8_t> pingTail(uint16_t id, uint8_t pingId, uint8_t type = 0x43)
{
    auto m = message(type, id, 12);
    m[8] = pingId;
    writeU16(m.data(), 10, 0xBEEF);
    return m;
}

struct RetryRequest {
    uint16_t type, first, count;
    bool operator==(const RetryRequest& o) const { return type == o.type && first == o.first && count == o.count; }
};

inline std::ostream& operator<<(std::ostream& os, const RetryRequest& r)
{
    return os << "(" << r.type << ", " << r.first << ", " << r.count << ")";
}

} // namespace lmr::test
