/*
 * Picks a fixed table of gain curves from the sonar type and both firmware versions.
 */
#include "devices/lumora/status/LumoraGainDefaults.h"

namespace gui::lumora {

std::optional<GainDefaults> gainDefaultsFor(const LumoraStatusFields& s)
{
    if (s.firmwareVersion == 0 || s.secondFirmwareVersion == 0)
        return std::nullopt;
    if (s.sonarType == 29) {
        // Both versions must reach their threshold: 0x2021 with 0x2013 still gets the curves
        // below.
        if (s.firmwareVersion >= 0x2021 && s.secondFirmwareVersion >= 0x2014)
            return GainDefaults {{{15, 21, 39, 90}, {15, 21, 39, 90}, {24, 30, 48, 90}, {24, 30, 48, 90}}};
        return GainDefaults {{{15, 21, 39, 95}, {12, 18, 36, 95}, {30, 36, 54, 95}, {27, 33, 51, 95}}};
    }
    if (s.sonarType == 41)
        return GainDefaults {{{15, 21, 39, 90}, {15, 21, 39, 90}, {21, 27, 45, 87}, {21, 27, 45, 87}}};
    return std::nullopt;
}

} // namespace gui::lumora
