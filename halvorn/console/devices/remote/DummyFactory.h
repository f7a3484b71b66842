#pragma once
// Installs the dummy device as the controller's placeholder constructor.

#include "console/DeviceFactories.h"

namespace console {

void installDummyDevice(DeviceFactories& factories);

} // namespace console
