#pragma once
// Which other devices' nodes an imaging sonar listens to for its position
// and heading, and whether its own built-in compass has joined.

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace gui::lumora {

struct NodeHookupDevice {
    QString displayName;
    std::optional<std::uint16_t> nodeId;   // empty: the device has no node
    unsigned deviceId = 0;
    int typeId = 0;
    unsigned parentDeviceId = 0;
};

struct NodeHookup {
    std::vector<std::uint16_t> attach;     // attachToNode, in device order
    // The display name of the sonar's own compass (built in, or an auxiliary
    // compass on the sonar) when one is listed.
    std::optional<QString> ownCompass;
};

// A node joined: the position and heading sources among `devices` (in the
// main window's order) for the sonar with `deviceId`.
NodeHookup onNodeAdded(const std::vector<NodeHookupDevice>& devices, unsigned deviceId);

} // namespace gui::lumora
