#include "console/devices/netoutput/NetworkOutputFactory.h"

namespace console {

void installNetworkOutputDevice(DeviceFactories& factories, PeerNetwork network)
{
    factories.networkOutputDevice = [network]() -> DevicePtr { return std::make_shared<V4Ethernet>(network); };
}

} // namespace console
