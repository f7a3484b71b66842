#pragma once
// The device the main window's selected view shows, for the scanning
// sonar's hand controller, and whether any view of the grid shows a device.
// GUI thread only; nothing before the main window exists.

#include "framework/base/ViewDevice.h"

#include <cstdint>
#include <optional>

namespace views {

std::optional<std::uint32_t> focusedViewDeviceID();
bool gridShowsDevice(const ViewDevicePtr& device);

} // namespace views
