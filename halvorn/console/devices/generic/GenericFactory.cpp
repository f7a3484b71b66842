#include "console/devices/generic/GenericFactory.h"

#include "console/devices/generic/GenericDevice.h"

namespace console {

void installGenericSensorDevice(DeviceFactories& factories)
{
    factories.genericSensorDevice = [](int32_t type, const CustomDeviceRequest& request) -> DevicePtr {
        return std::make_shared<GenericDevice>(request.deviceId, type);
    };
}

} // namespace console
