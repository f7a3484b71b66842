#pragma once
// The main gain word of the ping configuration and the caller's gain units.
// Word: bits 14-15 gain range 0..3, bits 0-11 gain value, bit 12 the
// tables-loaded flag. Units: 80 is gain value 1000 at range 0, one unit is
// 45/7 gain counts, and each range step adds 55 units; 665 units is the top.

#include <cstdint>

namespace lmr {

struct GainRangeValue {
    uint16_t range = 0;
    uint16_t value = 0;
};

constexpr uint16_t MaxGainUnits = 665;

// Word of the ethernet heads: value's low 12 bits, range bits for ranges 1..3
// (a range above 3 gives no range bits).
uint16_t MainGainWord(uint16_t range, uint16_t value);
// Word of the serial-link heads: (range << 14) | (value & 0x3FFF).
uint16_t SerialLinkMainGainWord(uint16_t range, uint16_t value);

GainRangeValue SplitMainGainWord(uint16_t word);

// Total gain in dB of a gain value at a range, as the production firmware
// applies it (fixed flat tables).
double ProductionGainDb(uint16_t range, uint16_t value);

// Units -> (range, value). Units above MaxGainUnits are taken as
// MaxGainUnits: beyond it the range's base value would fall below zero.
GainRangeValue GainUnitsToRangeValue(uint32_t units);
uint16_t GainWordToUnits(uint16_t word);

// percent -> units: trunc(percent * 6.65); units -> percent: trunc(units * 100 / 665).
uint32_t GainPercentToUnits(uint32_t percent);
uint16_t GainUnitsToPercent(uint16_t units);

} // namespace lmr
