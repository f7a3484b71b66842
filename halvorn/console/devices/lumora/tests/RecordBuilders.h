#pragma once
// Records as the sonar library hands them to the device: ping heads, lines,
// tails and status records, built field by field.

#include <cstdint>
#include <vector>

namespace lumoratest {

using Record = std::vector<uint8_t>;

inline void putU16(Record& r, std::size_t offset, uint16_t value)
{
    r.at(offset) = static_cast<uint8_t>(value);
    r.at(offset + 1) = static_cast<uint8_t>(value >> 8);
}

inline void putU32(Record& r, std::size_t offset, uint32_t value)
{
    putU16(r, offset, static_cast<uint16_t>(value));
    putU16(r, offset + 2, static_cast<uint16_t>(value >> 16));
}

inline void putNetworkU32(Record& r, std::size_t offset, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        r.at(offset + i) = static_cast<uint8_t>(value >> (24 - 8 * i));
}

struct HeadFields {
    uint16_t sonarId = 7;
    uint8_t pingId = 1;
    uint16_t flags = 0;        // word 10
    uint16_t firstLine = 0;    // word 20
    uint16_t endLine = 4;      // word 22
    uint16_t beams = 8;        // word 28
    uint16_t speedTenths = 0;  // word 34
    uint16_t word42 = 0;
    uint8_t compression = 0;   // byte 45
    uint8_t byte9 = 0;
};

inline Record pingHead(const HeadFields& f)
{
    Record r(48, 0);
    r[0] = 0x41;
    putU16(r, 2, f.sonarId);
    r[8] = f.pingId;
    r[9] = f.byte9;
    putU16(r, 10, f.flags);
    putU16(r, 20, f.firstLine);
    putU16(r, 22, f.endLine);
    putU16(r, 28, f.beams);
    putU16(r, 34, f.speedTenths);
    putU16(r, 42, f.word42);
    r[45] = f.compression;
    return r;
}

// A line record: 16-byte header and `dataBytes` samples of value `fill`
// (or counting up from `fill` when `ramp`). The line word announces
// `dataBytes` unless `lineWord` is given.
inline Record pingLine(uint8_t pingId, uint16_t index, std::size_t dataBytes, uint8_t fill, uint8_t subIndex = 0,
                       int lineWord = -1, bool ramp = false)
{
    Record r(16 + dataBytes, 0);
    r[0] = 0x42;
    r[8] = subIndex;
    r[9] = pingId;
    putU16(r, 10, index);
    const uint16_t word = lineWord >= 0 ? static_cast<uint16_t>(lineWord)
                                        : static_cast<uint16_t>(((dataBytes / 4) << 7) | 4);
    putU16(r, 14, word);
    for (std::size_t i = 0; i < dataBytes; ++i)
        r[16 + i] = static_cast<uint8_t>(ramp ? fill + i : fill);
    return r;
}

// A tail record as the library delivers it, with the lines it counted lost.
inline Record pingTail(uint8_t pingId, uint32_t lostLines = 0, uint8_t subIndex = 0)
{
    Record r(36, 0);
    r[0] = 0x61;
    r[8] = pingId;
    putU16(r, 10, subIndex);
    putU32(r, 28, lostLines);
    return r;
}

inline Record secondaryHead(uint8_t pingId, uint16_t firstLine, uint16_t lastLine, uint16_t firstBeam,
                            uint16_t lastBeam, uint8_t compression = 0, uint16_t zoomTenths = 15)
{
    Record r(56, 0);
    r[0] = 0xD5;
    r[8] = pingId;
    putU16(r, 20, firstLine);
    putU16(r, 22, lastLine);
    putU16(r, 24, firstBeam);
    putU16(r, 26, lastBeam);
    r[49] = compression;
    putU16(r, 54, zoomTenths);
    return r;
}

// A status record of a kind (byte 7) for a sonar type (high byte of word 24).
inline Record statusRecord(uint8_t kind, uint8_t type, uint16_t version = 0x1403)
{
    Record r(112, 0);
    r[0] = 0x45;
    putU16(r, 2, 7);
    r[7] = kind;
    putU16(r, 8, version);
    putU16(r, 24, static_cast<uint16_t>(type << 8));
    return r;
}

} // namespace lumoratest
