#pragma once
// Installs the scanning-sonar device for back-end type 3; other serial
// sensors keep the factory installed before.

#include "console/DeviceFactories.h"

namespace console {

void installScanningSonarDevice(DeviceFactories& factories);

} // namespace console
