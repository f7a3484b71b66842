#pragma once
// Installs the navigation and sensor hubs as the controller's constructors.

#include "console/DeviceFactories.h"

namespace console {

void installHubDevices(DeviceFactories& factories);

} // namespace console
