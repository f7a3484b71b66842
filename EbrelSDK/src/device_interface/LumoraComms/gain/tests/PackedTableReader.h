#pragma once
// Reads a packed gain table back the way the sonar runs it: each word is
// (value << 6) | count, the value is added to the running code once per
// sample for count samples, the end entry (0, 0) stops the table and the code
// is held after it.

#include "gain/GainTable.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace lmr::test {

inline std::vector<GainTableEntry> UnpackEntries(const PackedGainTable& packed)
{
    std::vector<GainTableEntry> entries;
    for (size_t offset = 0; offset + 4 <= packed.size(); offset += 4) {
        const uint32_t word = uint32_t{packed[offset]} | uint32_t{packed[offset + 1]} << 8 |
                              uint32_t{packed[offset + 2]} << 16 | uint32_t{packed[offset + 3]} << 24;
        GainTableEntry entry{static_cast<int32_t>(word >> 6), static_cast<int32_t>(word & 0x3F)};
        entries.push_back(entry);
        if (entry.value == 0 && entry.count == 0)
            break;
    }
    return entries;
}

// Running code per sample for samples [0, count).
inline std::vector<int64_t> RunTable(const std::vector<GainTableEntry>& entries, size_t count)
{
    std::vector<int64_t> codes;
    codes.reserve(count);
    int64_t code = 0;
    for (const auto& entry : entries) {
        if (entry.value == 0 && entry.count == 0)
            break;
        for (int32_t i = 0; i < entry.count && codes.size() < count; ++i) {
            code += entry.value;
            codes.push_back(code);
        }
    }
    while (codes.size() < count)
        codes.push_back(code);
    return codes;
}

// What the table can hold of a stage value: the codec's top code caps it.
inline double Representable(const IGainCodec& codec, double y)
{
    const double cap = codec.fields().encodeCap();
    return codec.Encode(y) >= cap ? codec.Decode(cap) : y;
}

// How far a decoded sample may lie from the curve: the encoding tolerance, or
// one code step at the sample's level where a run restarted from the
// truncated code.
inline double EncodingBound(const IGainCodec& codec, double y, double tolerance)
{
    const double code = std::floor(std::min(codec.Encode(y), codec.fields().encodeCap()));
    return tolerance + (codec.Decode(code + 1) - codec.Decode(code)) + 1e-9;
}

} // namespace lmr::test
