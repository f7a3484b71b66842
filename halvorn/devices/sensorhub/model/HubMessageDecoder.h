#pragma once
// Turns one bus message of the hub's node into what the node reports. Runs
// on the delivering thread; reads only inside the message and inside the
// record it points to, never past the byte counts both give, and copies what
// it keeps.

#include "devices/sensorhub/records/HubRecords.h"

#include "gui/ClientTypes.h"

#include <cstdint>

namespace gui {
namespace sensorhub {

// The back-end device type of the hub's generic device, as its status messages give it.
constexpr std::int32_t kHubStatusCode = 29;

struct DecodedHubMessage {
    enum Kind { Nothing, Alive, Version, UserConfig, FpgaVersion, FpgaCalibration, V4Status, Programming, Key };
    Kind kind = Nothing;
    bool alive = false;              // Alive
    VersionMsg version;              // Version
    TidewellBBUserMsg userConfig;    // UserConfig
    FpgaVersionMsg fpgaVersion;      // FpgaVersion
    FpgaCalibrationMsg calibration;  // FpgaCalibration
    AliveStatus status;              // V4Status
    ProgrammingStatus programming;   // Programming
    int key = 0;                     // Key: a Qt::Key
};

// `node` and `msgType` as the client delivers them; `value` holds `size`
// bytes. Messages of another node than `ownNode` give Nothing.
DecodedHubMessage decodeHubMessage(rdx::UInt32 node, rdx::UInt32 msgType, rdx::UInt32 size, const char* value,
                                   rdx::UInt16 ownNode, std::uint16_t deviceId);

} // namespace sensorhub
} // namespace gui
