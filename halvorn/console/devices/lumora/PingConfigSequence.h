#pragma once
// Turns the sonar's configuration into the ordered calls that store the
// library's ping configuration and send it to the sonar.

#include "devices/lumora/LumoraConfig.h"

#include <cstdint>

namespace console {

class LumoraLibrary;

// What the sequence reads beside the configuration.
struct PingConfigContext {
    uint16_t sonarId = 0;
    uint8_t sonarType = 0;
    bool newerGeneration = false;
    bool highRangeResolution = false;   // the sonar supports it
    uint16_t beamCount = 256;
    float measuredSpeedOfSound = 1500.0f;
    bool standby = false;               // the aux device on port 1 reports standby
    bool afePowerDownsDisabled = false;
    bool wantedAvailable = false;
    bool auxPortEnabled = false;        // aux port 0 or 1
    int16_t txSourceLevel = 0;
};

// Flags the sequence reads and clears.
struct PingConfigFlags {
    bool standbyApplied = false;
    bool sectorPending = true;
    bool spacingPending = true;
};

enum class PingConfigOutcome { Sent, StandbyOnly };

// Steps in order; stores the quality and range-resolution choice into
// `config` (offsets 32 and 55) and clears the zoom's changed byte.
PingConfigOutcome sendPingConfiguration(LumoraLibrary& library, LumoraConfig& config,
                                        const PingConfigContext& context, PingConfigFlags& flags);

// The quality level for the screen lock pixels and the performance level.
uint8_t qualityLevel(uint16_t screenLockPixels, uint8_t performanceLevel);

} // namespace console
