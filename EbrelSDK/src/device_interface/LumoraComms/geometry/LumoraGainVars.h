#pragma once
// A range-gain record: the ping parameters that shape the receiver gain along
// the range, and the two gain tables computed from them for the sonar.

#include <cstdint>
#include <vector>

namespace lmr {

// One run of a gain table: the value applies once per sample for count
// samples. The first entry carries the start value with count 1; (0, 0) ends
// the table.
struct RangeTableEntry {
    int32_t value = 0;
    int32_t count = 0;
    bool operator==(const RangeTableEntry& o) const { return value == o.value && count == o.count; }
};

class CLumoraGainVars {
public:
    static constexpr int TableEntries = 1024;
    static constexpr int MaxRunCount = 63;
    static constexpr int32_t TableALimit = 4096;            // 12-bit DAC codes
    static constexpr int32_t TableBLimit = 1 << 26;         // 26-bit digital gain
    static constexpr uint16_t GainRangeShift = 14;
    static constexpr uint16_t FixedGainMask = 0x0FFF;

    CLumoraGainVars() = default;
    virtual ~CLumoraGainVars() = default;
    // A copy takes every parameter but no tables: they are rebuilt from the
    // copied parameters.
    CLumoraGainVars(const CLumoraGainVars& other) { copyParameters(other); }
    CLumoraGainVars& operator=(const CLumoraGainVars& other)
    {
        if (this != &other)
            copyParameters(other);
        return *this;
    }

    uint8_t gainRange() const { return static_cast<uint8_t>((gainWord >> GainRangeShift) & 3); }
    bool hasTables() const { return !tableA.empty() && !tableB.empty(); }

    uint8_t changed = 0;
    uint16_t absorptionGain = 0;
    uint16_t spreadingGain = 0;
    uint16_t rangeLines = 0;
    uint16_t gainWord = 0;
    uint16_t transmitLength = 0;
    uint16_t rangeCodeWord = 0;       // range code and chirp bit, as the ping configuration has them
    uint16_t compressionWord = 0;
    uint16_t gateStart = 0;
    uint16_t gateEnd = 0;
    int16_t sourceLevel = 1;
    uint8_t transmitMark = 0;
    double sampleRate = 0.0;
    std::vector<RangeTableEntry> tableA;
    std::vector<RangeTableEntry> tableB;
    double speedOfSound = 1500.0;
    uint16_t speedOfSound10 = 15000;

private:
    void copyParameters(const CLumoraGainVars& other);
};

// Fills both tables of the record for a range resolution in metres per
// sample. False only when the resolution is not a positive finite number or
// asks for more samples than a ping can have; the tables are then left empty.
bool computeRangeTables(CLumoraGainVars& record, double metresPerSample);

// Picks the transmit mark from the source level, the digitisation gates and
// the gain range; a new mark is stored and marks the record changed.
void chooseTransmitMark(CLumoraGainVars& record);

// The upload word of a table entry: count in bits 0-5, value from bit 6.
uint32_t packTableAEntry(const RangeTableEntry& entry);
uint32_t packTableBEntry(const RangeTableEntry& entry);

} // namespace lmr
