/*
 * Makes the factory return a new V4Ethernet, whose constructor opens the socket, per call.
 */
#include "console/devices/netoutput/NetworkOutputFactory.h"

#include "console/devices/netoutput/V4Ethernet.h"

namespace console {

void installNetworkOutputDevice(DeviceFactories& factories)
{
    factories.networkOutputDevice = []() -> DevicePtr { return std::make_shared<V4Ethernet>(); };
}

} // namespace console
