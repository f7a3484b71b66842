#pragma once
// Registers the camera's model and node for device type 36. The wiring gives
// what the cameras need of the devices around them, and connects each new
// camera to the device controller's reports.

#include "devices/camera/model/DeviceCamera.h"

#include <functional>
#include <memory>

namespace gui {

void registerCameraFamily(CameraSurroundings surroundings,
                          std::function<void(const std::shared_ptr<DeviceCamera>&)> made);

} // namespace gui
