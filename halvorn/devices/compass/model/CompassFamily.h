#pragma once
// Registers the serial compass (type 33) and the compass on another device's
// port (type 39) with the device factories: their model and their node.

#include <functional>
#include <memory>

namespace gui {

class DeviceBase;

// Has an imaging sonar turn its mounting to a sensor's new vertical (and
// clockwise) or level state; the surface program's answer to a turned sensor.
using SonarMountingSnap = std::function<void(const std::shared_ptr<DeviceBase>& sonar, bool vertical, bool clockwise)>;

void registerCompassFamily(SonarMountingSnap snap = {});

} // namespace gui
