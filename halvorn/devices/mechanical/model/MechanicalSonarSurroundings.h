#pragma once
// What a scanning-sonar model asks of the program around it: the listed
// devices with the nodes their client nodes are bound to, the chart that
// shows it, and which device the focused view shows. Installed by the
// device controller; every query answers nothing while none is installed.
// Asked on the GUI thread only.

#include "framework/base/DeviceBase.h"

#include "application/geodesy/ChartTypes.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace gui {

struct ListedDevice {
    DeviceBasePtr device;
    std::uint16_t nodeId = 255;   // 255: no bound client node
};

struct MechanicalSonarSurroundings {
    std::function<std::vector<ListedDevice>()> listedDevices;
    // The origin of the first chart that shows the sonar; nothing when none does.
    std::function<std::optional<app::CLatLong>(const DeviceBase* sonar)> chartOriginOf;
    // The device ID of the device the focused view shows; nothing without a focused view.
    std::function<std::optional<std::uint32_t>()> focusedDeviceID;
};

void setMechanicalSonarSurroundings(MechanicalSonarSurroundings surroundings);
MechanicalSonarSurroundings mechanicalSonarSurroundings();

} // namespace gui
