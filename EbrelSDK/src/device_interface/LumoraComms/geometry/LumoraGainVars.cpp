/*
 * Turns the parameters of a range-gain record into the tables and the transmit mark that go to the
 * sonar. A record is copied without its tables, which are then computed either as one fixed gain
 * or from the gain curves, and packed entry by entry into upload words. A new transmit mark raises
 * the record's changed flag, which is what gets the tables uploaded again.
 */
#include "geometry/LumoraGainVars.h"

#include "geometry/RangeGainCurves.h"
#include "geometry/RangeTableEncoding.h"

namespace lmr {

void CLumoraGainVars::copyParameters(const CLumoraGainVars& o)
{
    changed = o.changed;
    absorptionGain = o.absorptionGain;
    spreadingGain = o.spreadingGain;
    rangeLines = o.rangeLines;
    gainWord = o.gainWord;
    transmitLength = o.transmitLength;
    rangeCodeWord = o.rangeCodeWord;
    compressionWord = o.compressionWord;
    gateStart = o.gateStart;
    gateEnd = o.gateEnd;
    sourceLevel = o.sourceLevel;
    transmitMark = o.transmitMark;
    sampleRate = o.sampleRate;
    speedOfSound = o.speedOfSound;
    speedOfSound10 = o.speedOfSound10;
    // Swapping with an empty vector also frees the memory, and tables the target already had would
    // no longer fit its new parameters.
    std::vector<RangeTableEntry>().swap(tableA);
    std::vector<RangeTableEntry>().swap(tableB);
}

bool computeRangeTables(CLumoraGainVars& record, double metresPerSample)
{
    // Fixed gain needs no curve, so this case succeeds whatever the resolution. A gain word of
    // 0x4123 gives the first entry (0x123, 1), and the zero entry after it ends the table.
    if (record.absorptionGain == 0 && record.spreadingGain == 0 && record.transmitLength == 0) {
        record.tableA.assign(CLumoraGainVars::TableEntries, RangeTableEntry{});
        record.tableB.assign(CLumoraGainVars::TableEntries, RangeTableEntry{});
        record.tableA[0] = {record.gainWord & CLumoraGainVars::FixedGainMask, 1};
        record.tableB[0] = {1024, 1};
        return true;
    }
    if (rangeTableSamples(metresPerSample) == 0) {
        record.tableA.clear();
        record.tableB.clear();
        return false;
    }
    const RangeGainCurves curves = computeRangeGainCurves(record, metresPerSample);
    encodeTableA(curves.dacCode, record.tableA);
    encodeTableB(curves.digitalGain, record.tableB);
    return true;
}

namespace {

struct MarkLimits {
    double far29, near29, far11, near11;
};

constexpr MarkLimits LimitsByGainRange[4] = {
    {48.5, 5.5, 38.0, 4.0},
    {60.5, 7.0, 47.5, 5.0},
    {74.5, 10.0, 59.5, 7.0},
    {90.0, 13.0, 73.0, 10.0},
};

uint8_t markFor(const CLumoraGainVars& r)
{
    switch (r.sourceLevel) {
    case -6: return 11;
    case -12: return 7;
    default: break;
    }
    // Levels of -6 and -12 have their own marks, and other levels up to 0 take 29. Only a positive
    // level is chosen from the gates.
    if (r.sourceLevel <= 0)
        return 29;
    const double metresPerSample = r.speedOfSound * 0.5 / r.sampleRate;
    const double nearest = r.gateStart * metresPerSample;
    const double farthest = r.gateEnd * metresPerSample;
    const MarkLimits& l = LimitsByGainRange[r.gainRange()];
    // At 0.05 m per sample, gates 60 and 800 lie at 3 m and 40 m. In gain range 0 that passes the
    // first limits, but 40 exceeds 38, so the mark is 11.
    if (farthest > l.far29 || nearest > l.near29)
        return 29;
    if (farthest > l.far11 || nearest > l.near11)
        return 11;
    return 7;
}

} // namespace

void chooseTransmitMark(CLumoraGainVars& record)
{
    // Written as a negation, the test also rejects NaN; markFor divides by the rate.
    if (!(record.sampleRate > 0.0))
        return;
    const uint8_t mark = markFor(record);
    if (mark != record.transmitMark) {
        record.transmitMark = mark;
        record.changed = 1;
    }
}

uint32_t packTableAEntry(const RangeTableEntry& e)
{
    // Value 100 with count 5 packs to 6405.
    return (static_cast<uint32_t>(e.count) & 0x3Fu) | ((static_cast<uint32_t>(e.value) & 0xFFFu) << 6);
}

uint32_t packTableBEntry(const RangeTableEntry& e)
{
    return (static_cast<uint32_t>(e.count) & 0x3Fu) | ((static_cast<uint32_t>(e.value) & 0x3FFFFFFu) << 6);
}

} // namespace lmr
