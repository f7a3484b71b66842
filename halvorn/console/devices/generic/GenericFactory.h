#pragma once
// Installs the generic sensor device as the controller's constructor of
// serial and network sensors.

#include "console/DeviceFactories.h"

namespace console {

void installGenericSensorDevice(DeviceFactories& factories);

} // namespace console
