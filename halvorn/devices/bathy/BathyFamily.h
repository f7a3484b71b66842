#pragma once
// Registers the bathymetric sensor's model and node for its device type (32).

#include "devices/bathy/model/DeviceBathy.h"

namespace gui {

// `deviceIds` lists the project's device IDs in order (the hub lookup; an
// empty one keeps the list given before); `makeView` makes the default view.
void registerBathyFamily(DeviceBathy::DeviceIdList deviceIds,
                         std::function<QWidget*(QWidget* parent)> makeView = {});

} // namespace gui
