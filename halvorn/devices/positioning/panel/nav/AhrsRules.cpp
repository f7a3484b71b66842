#include "devices/positioning/panel/nav/AhrsRules.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace positioning {

namespace {

constexpr long kClock = 115200;
constexpr long kPrescalerStep = 1152;

} // namespace

AhrsRateFields ahrsRateFields(double rateHz)
{
    const long rate = std::max(1L, std::lround(rateHz));
    AhrsRateFields f;
    // The prescaler from the exact quotient; the divider by whole division.
    const long prescaler =
        static_cast<long>(std::ceil(static_cast<double>(kClock) / static_cast<double>(rate * kPrescalerStep))) - 1;
    f.prescaler = static_cast<std::uint16_t>(prescaler);
    f.divider = static_cast<std::uint16_t>(kClock / (rate * (prescaler + 1)));
    return f;
}

int ahrsShownRate(const NavAHRSUserCfg& config)
{
    const long step = static_cast<long>(config.rateDivider) * (static_cast<long>(config.ratePrescaler) + 1);
    return step == 0 ? 0 : static_cast<int>(kClock / step);
}

void setAhrsOutputFormat(NavAHRSUserCfg& config, int item)
{
    if (item == 1)
        config.outputFormat = 16;
    else if (item == 2)
        config.outputFormat = 9;
    config.outputFormatFirst = item == 0 ? 1 : 0;
}

int ahrsOutputFormatItem(const NavAHRSUserCfg& config)
{
    if (config.outputFormatFirst)
        return 0;
    return config.outputFormat == 16 ? 1 : config.outputFormat == 9 ? 2 : -1;
}

bool ahrsSettingsDiffer(const NavAHRSUserCfg& pending, const NavAHRSUserCfg& current)
{
    const auto a = pending.toWire();
    const auto b = current.toWire();
    // Head bytes 0-7 and 12-45; serial to the end of the block after the prescaler;
    // the options; output format to the end of the block after the filter; the last two flags.
    static constexpr std::pair<std::size_t, std::size_t> kCompared[] = {
        {0, 8}, {12, 46}, {NavAHRSUserCfg::SerialHighAt, NavAHRSUserCfg::ModelNameAt},
        {NavAHRSUserCfg::OptionsAt, NavAHRSUserCfg::OptionsAt + 4},
        {NavAHRSUserCfg::OutputFormatAt, NavAHRSUserCfg::FilterSelectAt + 2 + 16},
        {NavAHRSUserCfg::OutputFormatFirstAt, NavAHRSUserCfg::kWireSize}};
    for (const auto& [from, to] : kCompared)
        if (!std::equal(a.begin() + from, a.begin() + to, b.begin() + from))
            return true;
    return false;
}

} // namespace positioning
