/*
 * Packs a gain range and value into one 16-bit word, range in the top two bits, and converts
 * between such words, gain units and percent. The integer conversions truncate, so a round trip
 * can lose one: 610 units become range 3, value 3346, which reads back as 609.
 */
#include "gain/GainWord.h"

#include <algorithm>

namespace lmr {

uint16_t MainGainWord(uint16_t range, uint16_t value)
{
    const uint16_t w = value & 0xFFF;
    // Other ranges leave the top bits clear. Range 2 with value 0x5DC gives 0x85DC.
    if (range >= 1 && range <= 3)
        return static_cast<uint16_t>(w + 0x4000 * range);
    return w;
}

uint16_t SerialLinkMainGainWord(uint16_t range, uint16_t value)
{
    return static_cast<uint16_t>((range << 14) | (value & 0x3FFF));
}

GainRangeValue SplitMainGainWord(uint16_t word)
{
    return {static_cast<uint16_t>(word >> 14), static_cast<uint16_t>(word & 0xFFF)};
}

double ProductionGainDb(uint16_t range, uint16_t value)
{
    const double v = value;
    const double rangeTerm = (range >= 1 && range <= 3) ? 5.5 * range : 0.0;
    const double v2 = v * v, v3 = v2 * v, v4 = v3 * v, v5 = v4 * v, v6 = v5 * v;
    return 3.70457701e-15 * v5 - 3.24209225e-19 * v6 - 1.5679171e-11 * v4 + 2.85180404e-8 * v3
           - 1.48535538e-5 * v2 + 0.0018670589 * v + 6.5332319 + rangeTerm;
}

GainRangeValue GainUnitsToRangeValue(uint32_t units)
{
    const uint32_t u = std::min<uint32_t>(units, MaxGainUnits);
    // Units below 80 keep this base; anything smaller would wrap the unsigned subtraction of
    // 216000, which is 80 * 2700.
    uint32_t base = 80;
    uint16_t range = 0;
    if (u >= 610) {
        base = u - 165;
        range = 3;
    } else if (u >= 555) {
        base = u - 110;
        range = 2;
    } else if (u >= 500) {
        base = u - 55;
        range = 1;
    } else if (u >= 80) {
        base = u;
    }
    const uint32_t value = (base * 2700 - 216000) / 420 + 1000;
    return {range, static_cast<uint16_t>(value)};
}

uint16_t GainWordToUnits(uint16_t word)
{
    const GainRangeValue rv = SplitMainGainWord(word);
    // Values up to 1000 count as zero, which also avoids unsigned wraparound.
    const uint32_t above = rv.value > 1000 ? (rv.value - 1000u) * 420u / 2700u : 0u;
    return static_cast<uint16_t>(80u + 55u * rv.range + above);
}

uint32_t GainPercentToUnits(uint32_t percent)
{
    // Truncates: 50 percent gives 332 units, which convert back to 49.
    return static_cast<uint32_t>(static_cast<double>(percent) * 6.65);
}

uint16_t GainUnitsToPercent(uint16_t units)
{
    return static_cast<uint16_t>(uint32_t{units} * 100u / 665u);
}

} // namespace lmr
