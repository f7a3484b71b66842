#pragma once
// Installs the network output device; it learns peers on the networks of
// this computer's adapters.

#include "console/DeviceFactories.h"

namespace console {

void installNetworkOutputDevice(DeviceFactories& factories);

} // namespace console
