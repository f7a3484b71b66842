/*
 * Puts a factory for types 3 and 5 in front of the one already installed, so it must run after the
 * installer whose factory it should fall back on.
 */
#include "console/devices/mechanical/ScanningSonarFactory.h"

#include "console/devices/mechanical/ScanningSonarDevice.h"

namespace console {

void installScanningSonarDevice(DeviceFactories& factories)
{
    // Copied first, since the assignment below replaces it.
    auto others = factories.genericSensorDevice;
    factories.genericSensorDevice = [others](int32_t type, const CustomDeviceRequest& request) -> DevicePtr {
        if (type == ScanningSonarDevice::kDeviceType || type == ScanningSonarDevice::kProfilerDeviceType)
            return std::make_shared<ScanningSonarDevice>(request.deviceId, type);
        return others ? others(type, request) : nullptr;
    };
}

} // namespace console
