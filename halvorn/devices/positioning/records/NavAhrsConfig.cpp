#include "devices/positioning/records/NavAhrsConfig.h"

#include "devices/positioning/records/LeBytes.h"
#include "devices/positioning/records/NavRecords.h"

#include <algorithm>
#include <cstdio>

namespace positioning {

namespace {

template <std::size_t N>
void copyOut(std::uint8_t* wire, std::size_t at, const std::array<std::uint8_t, N>& from)
{
    std::copy(from.begin(), from.end(), wire + at);
}

template <std::size_t N>
void copyIn(const std::uint8_t* wire, std::size_t at, std::array<std::uint8_t, N>& to)
{
    std::copy_n(wire + at, N, to.begin());
}

} // namespace

NavAHRSUserCfg::NavAHRSUserCfg() { writeInitialUserCfgHead(cfgHead.data()); }

std::string NavAHRSUserCfg::serialText() const
{
    char text[9];
    std::snprintf(text, sizeof(text), "%04X%04X", serialHigh, serialLow);
    return text;
}

double NavAHRSUserCfg::outputRateHz() const
{
    const double divisor = static_cast<double>(rateDivider) * (static_cast<double>(ratePrescaler) + 1.0);
    return divisor > 0.0 ? 115200.0 / divisor : 0.0;
}

std::array<std::uint8_t, NavAHRSUserCfg::kWireSize> NavAHRSUserCfg::toWire() const
{
    std::array<std::uint8_t, kWireSize> wire{};
    std::uint8_t* w = wire.data();
    copyOut(w, 0, cfgHead);
    w[DeviceCharAt] = deviceChar;
    putAt(w, SerialHighAt, serialHigh);
    putAt(w, SerialLowAt, serialLow);
    putAt(w, RateDividerAt, rateDivider);
    putAt(w, RatePrescalerAt, ratePrescaler);
    copyOut(w, 55, carried55);
    std::copy_n(modelName.data(), std::min(modelName.size(), kModelNameSlot - 1), w + ModelNameAt);
    w[FirmwareAt] = fwMajor;
    w[FirmwareAt + 1] = fwMinor;
    w[FirmwareAt + 2] = fwPatch;
    putAt(w, 192, fwBuild);
    putAt(w, 196, fwRevision);
    putAt(w, SelfTestAt, selfTest);
    putAt(w, OptionsAt, ahrsOptions);
    copyOut(w, 206, carried206);
    w[OutputFormatAt] = outputFormat;
    putAt(w, FilterSelectAt, filterSelect);
    copyOut(w, 213, carried213);
    copyOut(w, 229, carried229);
    w[233] = carried233;
    w[OutputFormatFirstAt] = outputFormatFirst;
    w[CalculateFromRawAt] = calculateFromRaw;
    return wire;
}

std::optional<NavAHRSUserCfg> NavAHRSUserCfg::fromWire(const std::uint8_t* w, std::size_t length)
{
    if (!w || length < kWireSize)
        return std::nullopt;
    NavAHRSUserCfg c;
    copyIn(w, 0, c.cfgHead);
    c.deviceChar = w[DeviceCharAt];
    c.serialHigh = getAt<std::uint16_t>(w, SerialHighAt);
    c.serialLow = getAt<std::uint16_t>(w, SerialLowAt);
    c.rateDivider = getAt<std::uint16_t>(w, RateDividerAt);
    c.ratePrescaler = getAt<std::uint16_t>(w, RatePrescalerAt);
    copyIn(w, 55, c.carried55);
    const auto* name = reinterpret_cast<const char*>(w + ModelNameAt);
    c.modelName.assign(name, strnlen(name, kModelNameSlot));
    c.fwMajor = w[FirmwareAt];
    c.fwMinor = w[FirmwareAt + 1];
    c.fwPatch = w[FirmwareAt + 2];
    c.fwBuild = getAt<std::uint32_t>(w, 192);
    c.fwRevision = getAt<std::uint32_t>(w, 196);
    c.selfTest = getAt<std::uint16_t>(w, SelfTestAt);
    c.ahrsOptions = getAt<std::uint32_t>(w, OptionsAt);
    copyIn(w, 206, c.carried206);
    c.outputFormat = w[OutputFormatAt];
    c.filterSelect = getAt<std::uint16_t>(w, FilterSelectAt);
    copyIn(w, 213, c.carried213);
    copyIn(w, 229, c.carried229);
    c.carried233 = w[233];
    c.outputFormatFirst = w[OutputFormatFirstAt];
    c.calculateFromRaw = w[CalculateFromRawAt];
    return c;
}

bool NavAHRSUserCfg::operator==(const NavAHRSUserCfg& o) const
{
    return cfgHead == o.cfgHead && deviceChar == o.deviceChar && serialHigh == o.serialHigh &&
           serialLow == o.serialLow && rateDivider == o.rateDivider && ratePrescaler == o.ratePrescaler &&
           carried55 == o.carried55 && modelName == o.modelName && fwMajor == o.fwMajor && fwMinor == o.fwMinor &&
           fwPatch == o.fwPatch && fwBuild == o.fwBuild && fwRevision == o.fwRevision && selfTest == o.selfTest &&
           ahrsOptions == o.ahrsOptions && carried206 == o.carried206 && outputFormat == o.outputFormat &&
           filterSelect == o.filterSelect && carried213 == o.carried213 && carried229 == o.carried229 &&
           carried233 == o.carried233 && outputFormatFirst == o.outputFormatFirst &&
           calculateFromRaw == o.calculateFromRaw;
}

std::optional<NavAHRSBBUserMsg> NavAHRSBBUserMsg::fromWire(const std::uint8_t* reply, std::size_t length)
{
    if (!reply || length < kWireSize)
        return std::nullopt;
    auto config = NavAHRSUserCfg::fromWire(reply + kReplyPrefixSize, length - kReplyPrefixSize);
    if (!config)
        return std::nullopt;
    NavAHRSBBUserMsg m;
    std::copy_n(reply, kReplyPrefixSize, m.prefix.begin());
    m.config = *config;
    return m;
}

} // namespace positioning
