/*
 * Picks source devices by words in their display names, collects their nodes, and notes the
 * sonar's own compass.
 */
#include "devices/lumora/navigation/NodeHookup.h"

namespace gui::lumora {

namespace {
constexpr std::uint16_t kNoNode = 255;
constexpr int kAuxiliaryCompassType = 39;
const char* const kSourceKinds[] = {"GPS", "Compass", "ZephalNav", "SeaBotix", "Tidewell", "VCX5", "Vehicle"};
} // namespace

NodeHookup onNodeAdded(const std::vector<NodeHookupDevice>& devices, unsigned deviceId)
{
    NodeHookup out;
    for (const NodeHookupDevice& device : devices) {
        bool source = false;
        for (const char* kind : kSourceKinds)
            source = source || device.displayName.contains(QLatin1String(kind));
        // This test comes before the compass check, so even an auxiliary compass needs a matching
        // name and a node to be noted.
        if (!source || !device.nodeId)
            continue;
        // Node 255 is not attached, but its device can still be named as the compass. If several
        // qualify, the last one listed wins.
        if (*device.nodeId != kNoNode)
            out.attach.push_back(*device.nodeId);
        const bool builtIn = device.displayName.contains(QLatin1String("Compass")) && device.deviceId == deviceId;
        const bool auxiliary = device.typeId == kAuxiliaryCompassType && device.parentDeviceId == deviceId;
        if (builtIn || auxiliary)
            out.ownCompass = device.displayName;
    }
    return out;
}

} // namespace gui::lumora
