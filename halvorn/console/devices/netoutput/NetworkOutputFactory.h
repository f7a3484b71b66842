#pragma once
// Installs the network output device; it learns peers only inside `network`.

#include "console/DeviceFactories.h"
#include "console/devices/netoutput/V4Ethernet.h"

namespace console {

void installNetworkOutputDevice(DeviceFactories& factories, PeerNetwork network = {});

} // namespace console
