#pragma once
// The sonar's gain table as curves: ten rows of four doubles that travel in
// the configuration record's gain-boost bytes.

#include "devices/lumora/LumoraConfig.h"

#include <array>
#include <cstring>

namespace console {

struct LumoraGainConfig {
    double gainStart = 6.0;
    double longRangeEnd = 12.0;
    double shortRangeEnd = 30.0;
    double gainClamp = 95.0;
};
static_assert(sizeof(LumoraGainConfig) == 4 * sizeof(double), "one gain row");

enum GAIN_SETTINGS : int {
    GAIN_LOW_CW = 0,
    GAIN_LOW_CHIRP = 1,
    GAIN_HIGH_CW = 2,
    GAIN_HIGH_CHIRP = 3,
    GAIN_SPARE_4 = 4,
    GAIN_SPARE_5 = 5,
    GAIN_435_LOW_CW = 6,
    GAIN_435_LOW_CHIRP = 7,
    GAIN_435_HIGH_CW = 8,
    GAIN_435_HIGH_CHIRP = 9,
    GAIN_SETTINGS_COUNT = 10
};

using LumoraGainConfigArray = std::array<LumoraGainConfig, GAIN_SETTINGS_COUNT>;
static_assert(sizeof(LumoraGainConfigArray) <= sizeof(LumoraConfig::gainBoost), "gain table fits its bytes");

inline LumoraGainConfigArray gainTableOf(const LumoraConfig& config)
{
    LumoraGainConfigArray table;
    std::memcpy(table.data(), config.gainBoost, sizeof table);
    return table;
}

inline void setGainTable(LumoraConfig& config, const LumoraGainConfigArray& table)
{
    std::memcpy(config.gainBoost, table.data(), sizeof table);
}

} // namespace console
