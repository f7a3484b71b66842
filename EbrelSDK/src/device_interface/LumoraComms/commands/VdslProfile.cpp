/*
 * Turns a profile number into the message entries that apply it to the link. The number picks a
 * table row, whose two rates and seven small fields are packed into eleven register values. Each
 * register then becomes an address entry followed by a value entry, all behind one entry that
 * switches to VDSL. An unknown number stops at the first step and yields nothing.
 */
#include "commands/VdslProfile.h"

#include <cmath>

namespace lmr::commands {

namespace {

struct LineProfile {
    double a, b;
    uint8_t c, d, e, f, g, h, l;
};

// Indexed directly by setting, so it needs a row for each number up to HighestVdslSetting.
constexpr LineProfile Profiles[] = {
    {50, 20, 10, 10, 10, 10, 10, 10, 3},
    {45, 15, 12, 12, 12, 12, 22, 22, 3},
    {45, 15, 14, 14, 14, 14, 32, 32, 3},
    {45, 15, 14, 14, 14, 14, 32, 32, 2},
};

// Bit 0 is set in each result: 10 shifted by 10 gives 0x2801. At that shift v must stay below 64,
// or the cast drops its top bits.
uint16_t shifted(uint8_t v, int shift) { return static_cast<uint16_t>((v << shift) + 1); }

// A rate in units of the 67.5 kbit/s line step.
uint16_t rateSteps(double rate) { return static_cast<uint16_t>(std::trunc(rate * 1024 / 67.5)); }

} // namespace

std::optional<std::vector<VdslRegisterWrite>> vdslRegisterWrites(uint16_t setting)
{
    if (setting > HighestVdslSetting)
        return std::nullopt;
    const LineProfile& p = Profiles[setting];
    const uint16_t a = rateSteps(p.a);
    const uint16_t b = rateSteps(p.b);
    // A rate is split over two registers, high byte first, each with 1 as its low byte: 758 is
    // 0x02F6 and gives 0x0201 and 0xF601.
    return std::vector<VdslRegisterWrite>{
        {0x5B11, shifted(p.c, 10)},
        {0x5B12, shifted(p.d, 10)},
        {0x5B13, shifted(p.e, 10)},
        {0x5B14, shifted(p.f, 10)},
        {0x5B19, static_cast<uint16_t>((a & 0xFF01) | 1)},
        {0x5B1A, static_cast<uint16_t>(a * 256 + 1)},
        {0x5B1B, static_cast<uint16_t>((b & 0xFF01) | 1)},
        {0x5B1C, static_cast<uint16_t>(b * 256 + 1)},
        {0x5B2F, shifted(p.g, 8)},
        {0x5B30, shifted(p.h, 8)},
        {0x5B10, shifted(p.l, 8)},
    };
}

std::optional<std::vector<MdioEntry>> vdslProfileEntries(uint16_t setting)
{
    const auto writes = vdslRegisterWrites(setting);
    if (!writes)
        return std::nullopt;
    std::vector<MdioEntry> entries{{MdioSwitchToVdsl}};
    for (const VdslRegisterWrite& w : *writes) {
        entries.push_back({MdioRegisterWrite, 16, w.address});
        entries.push_back({MdioRegisterWrite, 17, w.value});
    }
    return entries;
}

} // namespace lmr::commands
