/*
 * Builds zero-filled byte vectors with a common message header and puts words at fixed offsets
 * into them, both status builders starting from the same header helper.
 */
#pragma once
// Received messages as a sonar would send them, for feeding the library.

#include "wire/ByteOrder.h"

#include <cstdint>
#include <vector>

namespace lmr::test {

// Bytes 0 to 3 and byte 7 are written without a bounds check, so length must be at least 8.
inline std::vector<uint8_t> message(uint8_t type, uint16_t id, size_t length, uint8_t source = 2)
{
    std::vector<uint8_t> m(length, 0);
    m[0] = type;
    m[1] = 2;
    writeU16(m.data(), 2, id);
    m[7] = source;
    return m;
}

// The device status 'M' with the two words that decide the offline flags.
inline std::vector<uint8_t> deviceStatus(uint16_t id, uint16_t w16, uint16_t w12, uint8_t source = 2)
{
    auto m = message('M', id, 20, source);
    writeU16(m.data(), 16, w16);
    writeU16(m.data(), 12, w12);
    return m;
}

struct StatusFields {
    uint16_t id = 0x1234;
    uint8_t source = 2;
    uint8_t linkVersion = 2;
    uint16_t version = 0x2021;
    uint8_t model = 29;
    uint64_t uptimeUs = 5'000'000;
    uint32_t readiness = 0x105;
    uint16_t modeWord = 0;
    uint16_t linkWord = 0x0003;    // VDSL, up
    uint16_t rate96 = 0x2020, rate98 = 0x2020, rate106 = 0x2020, rate108 = 0x2020;
    uint32_t address20 = 0;
    // The last word written sits at 108 and ends at 110, so the default length holds every field;
    // a smaller one yields a truncated status.
    size_t length = 112;
};

inline std::vector<uint8_t> status(const StatusFields& f)
{
    std::vector<uint8_t> m = message(0x40, f.id, f.length, f.source);
    // A field that does not fit whole is left out: with length 98 the word at 96 is written, as 96
    // + 2 = 98, and the word at 98 is dropped.
    auto put16 = [&](size_t offset, uint16_t v) { if (offset + 2 <= m.size()) writeU16(m.data(), offset, v); };
    auto put32 = [&](size_t offset, uint32_t v) { if (offset + 4 <= m.size()) writeU32(m.data(), offset, v); };
    m[1] = f.linkVersion;
    put16(8, f.version);
    put32(20, f.address20);
    if (m.size() > 25)
        m[25] = f.model;
    if (m.size() >= 56)
        writeU64(m.data(), 48, f.uptimeUs);
    put32(68, f.readiness);
    put16(72, f.modeWord);
    put16(94, f.linkWord);
    put16(96, f.rate96);
    put16(98, f.rate98);
    put16(106, f.rate106);
    put16(108, f.rate108);
    return m;
}

} // namespace lmr::test
