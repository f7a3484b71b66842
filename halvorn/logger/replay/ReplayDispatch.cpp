/*
 * Maps the node and device id of a replayed record to the device id and type of the model that
 * shows it. altitudeTarget and compassRoute check the special device ids first and fall back to
 * the record's own id, while asciiTarget can answer with nothing. The functions keep no state;
 * compass routing also depends on the device snapshot passed in, whose order decides between
 * several matches.
 */
#include "logger/replay/ReplayDispatch.h"

#include "framework/base/DeviceTypeIds.h"

#include <algorithm>

namespace gui::replay {

namespace {

constexpr std::uint32_t kEcdRecorderNode = 243;
constexpr std::uint32_t kAuxAltimeterNode = 231;
constexpr std::uint32_t kAuxCompassNode = 232;
constexpr std::uint32_t kAltimeterTextNode = 226;
constexpr std::uint32_t kCompassTextNode = 246;

// The two sonar ranges overlap: node 115 counts for both altimeter and compass data, node 105 for
// compass data only.
bool sonarAuxAltimeterNode(std::uint32_t node) { return node == kAuxAltimeterNode || (node >= 110 && node <= 129); }
bool sonarAuxCompassNode(std::uint32_t node) { return node == kAuxCompassNode || (node >= 100 && node <= 129); }

bool listed(const DeviceSnapshot& devices, int typeId, std::uint32_t deviceId)
{
    return std::any_of(devices.begin(), devices.end(),
                       [&](const ListedDevice& d) { return d.typeId == typeId && d.deviceId == deviceId; });
}

// The record's own id wins if an auxiliary compass is listed under it; otherwise the first
// suitable auxiliary-port compass in list order, and last the shared port id.
Target auxCompassTarget(std::uint32_t nodeId, std::uint32_t deviceId, const DeviceSnapshot& devices)
{
    if (listed(devices, kTypeAuxCompass, deviceId))
        return {deviceId, kTypeAuxCompass};
    for (const ListedDevice& d : devices) {
        if (d.typeId != kTypeAuxCompass || !d.auxPort)
            continue;
        const bool ownSonar = d.parentDeviceId == deviceId;
        // Node 232 may also use a compass whose parent is not of a Lumora type; nodes 100 to 129
        // need the parent's id to match.
        const bool otherParent = !isLumoraType(d.parentTypeId) && nodeId == kAuxCompassNode;
        if ((ownSonar || otherParent) && listed(devices, kTypeAuxCompass, d.deviceId))
            return {d.deviceId, kTypeAuxCompass};
    }
    return {kAuxPortId, kTypeAuxCompass};
}

} // namespace

Target altitudeTarget(std::uint32_t nodeId, std::uint32_t deviceId)
{
    // Tested before the node, so id 45 keeps its own type even on node 115.
    if (deviceId == kAhrsAltimeterId)
        return {kAhrsAltimeterId, kTypeAhrsAltimeter};
    if (sonarAuxAltimeterNode(nodeId))
        return {kAuxPortId, kTypeAuxAltimeter};
    return {deviceId, kTypeAltimeter};
}

CompassRoute compassRoute(std::uint32_t nodeId, std::uint32_t deviceId, const DeviceSnapshot& devices, bool minified)
{
    CompassRoute route;
    // The hub excludes every other target: generic stays empty.
    if (deviceId == kNavigationHubId) {
        route.navigationHub = true;
    } else if (deviceId == kAhrsAltimeterId) {
        route.generic.push_back({kAhrsAltimeterId, kTypeAhrsAltimeter});
    } else if (sonarAuxCompassNode(nodeId)) {
        route.generic.push_back(auxCompassTarget(nodeId, deviceId, devices));
        // Node 105 in a minified mode gives two targets, the auxiliary compass and the sonar's
        // own; node 232 still gives one.
        if (minified && nodeId >= 100 && nodeId <= 129)
            route.generic.push_back({deviceId, kTypeImagingSonarCompass});
    } else if (nodeId == kEcdRecorderNode && deviceId > 10) {
        // On node 243, id 11 is an auxiliary compass but id 10 falls through to the ordinary one.
        route.generic.push_back({deviceId, kTypeAuxCompass});
    } else {
        route.generic.push_back({deviceId, kTypeCompass});
    }
    return route;
}

std::optional<Target> asciiTarget(std::uint32_t nodeId, std::uint32_t deviceId)
{
    // Unlike altitudeTarget, no device id is special here, and nodes 100 to 109 get no target.
    if (nodeId == kAltimeterTextNode)
        return Target {deviceId, kTypeAltimeter};
    if (sonarAuxAltimeterNode(nodeId))
        return Target {kAuxPortId, kTypeAuxAltimeter};
    if (nodeId == kCompassTextNode)
        return Target {deviceId, kTypeCompass};
    if (nodeId == kAuxCompassNode)
        return Target {kAuxPortId, kTypeAuxCompass};
    return std::nullopt;
}

} // namespace gui::replay
