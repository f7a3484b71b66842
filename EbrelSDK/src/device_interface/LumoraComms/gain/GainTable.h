#pragma once
// Run-length gain tables: the sonar adds an entry's value to its running code
// once per sample, for count samples, and holds the code after the end entry
// (0, 0). Each stage's table travels packed, one 32-bit little-endian word per
// entry: (value << 6) | count.

#include "gain/GainCodecs.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace lmr {

struct GainTableEntry {
    int32_t value = 0;
    int32_t count = 0;
};

struct GainTable {
    static constexpr uint32_t Capacity = 1024;
    // A run longer than this is written as several entries.
    static constexpr int32_t MaxCount = 63;

    uint32_t capacity = Capacity;
    std::array<GainTableEntry, Capacity> entries{};
    uint32_t size = 0;
    uint32_t stage = 0;
};

constexpr size_t PackedGainTableSize = 4096;
using PackedGainTable = std::array<uint8_t, PackedGainTableSize>;

// Encodes the curve y[0..count) through the codec into table (its stage is
// kept). The tolerance starts at 1/32 of the stage's unit and doubles until
// the runs fit the table with room for the end entry; returns the tolerance
// used. When not even the coarsest tolerance fits, the table describes the
// samples it has room for and ends there.
double EncodeGainCurve(const double* y, size_t count, const IGainCodec& codec, GainTable& table);

// A table of one run (value, 1) and the end entry.
void SetSingleRunTable(GainTable& table, int32_t value);

// Writes the table's entries as packed words; the rest of out is zero.
void PackGainTable(const GainTable& table, PackedGainTable& out);

} // namespace lmr
