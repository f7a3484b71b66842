#include "devices/lumora/LumoraConfig.h"

#include <cstring>

namespace console {

namespace {

// Gain-boost rows (three boosts and a clamp, dB) until the GUI sends its curves.
constexpr double kDefaultBoostRow[4] = {6.0, 12.0, 24.0, 95.0};

} // namespace

LumoraConfig::LumoraConfig()
{
    zoom = LmrAcousticZoomConfig {};
    zoom.zoomFactor = 1.5;
    std::memset(gainBoost, 0, sizeof gainBoost);
    for (int row = 0; row < 10; ++row)
        std::memcpy(gainBoost + row * sizeof kDefaultBoostRow, kDefaultBoostRow, sizeof kDefaultBoostRow);
}

} // namespace console
