#pragma once
// Which device model a replayed sensor record or text line is handed to:
// the device id and device type the recording's node and device id map to.
// Pure decisions over a snapshot of the listed devices, so that the table can
// be checked row by row without a device controller.

#include <cstdint>
#include <optional>
#include <vector>

namespace gui::replay {

struct Target {
    std::uint32_t deviceId = 0;
    int typeId = 0;
    bool operator==(const Target& other) const { return deviceId == other.deviceId && typeId == other.typeId; }
};

// What the dispatch needs to know of one listed device, in list order.
struct ListedDevice {
    int typeId = 0;
    std::uint32_t deviceId = 0;
    bool auxPort = false;              // an auxiliary-port sensor of a sonar
    std::uint32_t parentDeviceId = 0;  // auxiliary-port sensors only
    int parentTypeId = 0;              // auxiliary-port sensors only
};
using DeviceSnapshot = std::vector<ListedDevice>;

// Device ids and types the table names.
constexpr int kTypeAltimeter = 28;
constexpr int kTypeAltimeterMk2 = 61;
constexpr int kTypeCompass = 33;
constexpr int kTypeGps = 34;
constexpr int kTypeAuxCompass = 39;
constexpr int kTypeAuxAltimeter = 40;
constexpr int kTypeAhrsAltimeter = 43;
constexpr int kTypeDepth = 58;
constexpr int kTypeVlbv = 49;
constexpr int kTypeVehicle = 52;
constexpr int kTypeImagingSonarCompass = 38;
constexpr std::uint32_t kAhrsAltimeterId = 45;
constexpr std::uint32_t kNavigationHubId = 90;
constexpr std::uint32_t kAuxPortId = 200;

Target altitudeTarget(std::uint32_t nodeId, std::uint32_t deviceId);

// A compass record goes either to the navigation hub alone, or as generic
// data to one or (in the minified modes) two device models.
struct CompassRoute {
    bool navigationHub = false;
    std::vector<Target> generic;
};
CompassRoute compassRoute(std::uint32_t nodeId, std::uint32_t deviceId, const DeviceSnapshot& devices, bool minified);

// Nothing for a line of a node that carries no text devices.
std::optional<Target> asciiTarget(std::uint32_t nodeId, std::uint32_t deviceId);

} // namespace gui::replay
