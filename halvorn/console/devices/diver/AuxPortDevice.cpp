/*
 * Creates the aux device for one port and then hands it its whole serial configuration as property
 * 0. The port is added to the type base unchecked, so the caller must keep it to 0 or 1.
 */
#include "console/devices/diver/AuxPortDevice.h"

#include "console/devices/remote/LumoraAux.h"

namespace console {

namespace {
constexpr int32_t kAuxTypeBase = 33;
constexpr uint32_t kNoFamily = 0xFFFFFFFF;
} // namespace

DevicePtr makeAuxPortDevice(IDevice* forwarder, uint32_t sonarId, const AuxPortRequest& request)
{
    auto device = LumoraAux::create(forwarder, sonarId, kAuxTypeBase + request.port);
    if (!device)
        return nullptr;
    PortConfig config;
    config.kind = request.processorType;
    config.baudRate = request.baud;
    config.deviceId = request.portId;
    config.familyBase = kNoFamily;
    device->setProperty(0, sizeof config, &config);
    return device;
}

} // namespace console
