#pragma once
// The property blocks the imaging sonar's node sends to the back end and the
// records its messages carry, with the layouts the back end reads. Records
// the back end already defines are taken from there under the names the
// model and node use.

#include "console/devices/lumora/LumoraAuxConfig.h"
#include "console/devices/lumora/LumoraConfig.h"

#include <cstddef>
#include <cstdint>

namespace console {

#pragma pack(push, 1)
// The aperture edges in degrees (property 24); start is the positive side.
struct ApertureConfig {
    double startAngle = 0.0;
    double endAngle = 0.0;
};

// One gain curve.
struct LumoraGainConfig {
    double start = 0.0;
    double longRange = 0.0;
    double shortRange = 0.0;
    double clamp = 0.0;
};

// Ten gain curves and a closing word (property 25), 328 bytes like the
// record's slot.
struct LumoraGainConfigArray {
    // The ten default curves {start, long range, short range, clamp}.
    LumoraGainConfigArray()
        : sets {{15, 21, 39, 90}, {15, 21, 39, 90}, {24, 30, 48, 90}, {24, 30, 48, 90}, {6, 12, 30, 95},
                {6, 12, 30, 95},  {6, 12, 30, 89},  {6, 12, 30, 83},  {6, 12, 30, 91},  {6, 12, 30, 95}}
    {
    }
    LumoraGainConfig sets[10];
    uint32_t closing = 0;
    uint8_t padding[4] = {};
};

// A measurement position on a diver's display (property 47, message 36).
struct LumoraMeasurementPos {
    double values[9] = {};
};
#pragma pack(pop)

static_assert(sizeof(ApertureConfig) == 16, "aperture record");
static_assert(sizeof(LumoraGainConfig) == 32, "gain curve record");
static_assert(sizeof(LumoraGainConfigArray) == sizeof(LumoraConfig::gainBoost), "gain curves fill their slot");
static_assert(sizeof(LumoraMeasurementPos) == 72, "measurement position record");

// Buttons of a diver's display (message 23).
enum ELumoraDiverButton : uint32_t { DiverButtonNone = 0, DiverButton1 = 1, DiverButton2 = 2, DiverButton3 = 3 };

// The sonar's pinging pace (property 7).
enum PING_RUN_MODE : uint32_t { PingFreeRunning = 0, PingAuto = 1, PingTriggered = 2 };

} // namespace console

namespace gui {

// Speed-of-sound modes of the model.
enum ESosMode : int {
    SosFixed = 0,
    SosSonarSensor = 1,
    SosSonarSensorAlternative = 2,
    SosEnvironment = 3,
    SosFreshWater = 4,
    SosSeaWater = 5,
};

namespace lumoranode {

// The node ids that mean "not bound".
constexpr uint16_t kStatusNodeId = 255;
constexpr uint16_t kNoNodeId = 0xFFFF;
inline bool isBoundNode(uint16_t id) { return id != kStatusNodeId && id != kNoNodeId; }

// Property 4/14/48 block: address and mask least significant byte first.
#pragma pack(push, 1)
struct SonarAddressBlock {
    uint8_t address[4] = {};
    uint8_t subnet[4] = {};
    uint32_t deviceId = 0;
    uint8_t broadcastStatus = 0;
    uint8_t broadcastPing = 0;
    uint8_t unused[2] = {};
};

// Property 43: a sub-command then its value; only the value's width is sent as the count.
struct DisplayCommandBlock {
    uint16_t subCommand = 0;
    uint8_t value[8] = {};
};
#pragma pack(pop)
static_assert(sizeof(SonarAddressBlock) == 16, "sonar address block");
static_assert(offsetof(DisplayCommandBlock, value) == 2, "display command block");

// Display sub-commands of property 43.
enum DisplayCommand : uint16_t {
    DisplayBrightness = 3,
    DisplaySonarPower = 4,
    DisplayShutdownSubSeaComputer = 6,
    DisplayUnitSystem = 7,
    DisplayDrawLabels = 8,
    DisplayDrawGrid = 9,
    DisplaySosMode = 10,
};

} // namespace lumoranode
} // namespace gui
