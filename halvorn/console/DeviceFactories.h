#pragma once
// Constructors of the device kinds that live outside the controller's core.
// Each family installs its own; a request for a kind whose hook is empty is
// refused (no device, a logged warning).

#include "console/CustomDeviceRequest.h"
#include "console/IDevice.h"

#include <functional>
#include <memory>
#include <string>

namespace console {

class SonarImageInput;

struct DeviceFactories {
    // Imaging sonar on the sonar network (device type 12).
    std::function<DevicePtr(uint16_t id, uint32_t option)> remV4LumoraDevice;
    // Diver-display sonar device, surface or diver side.
    std::function<DevicePtr(uint16_t id, bool surface)> rzdDevice;
    std::function<DevicePtr(uint16_t id)> remoteSonarDevice;
    // Serial and network sensors of the given back-end type.
    std::function<DevicePtr(int32_t type, const CustomDeviceRequest& request)> genericSensorDevice;
    std::function<DevicePtr(uint16_t id, bool simulator)> wayholdHub;
    std::function<DevicePtr(uint16_t id)> tidewellHub;
    std::function<DevicePtr()> networkOutputDevice;
    std::function<DevicePtr(uint16_t id, uint8_t deviceClass, int32_t type, IDevice* owner)> dummyDevice;
    // How the recorders read the imaging sonar's image message; without it
    // they record no images.
    std::function<std::shared_ptr<const SonarImageInput>()> sonarImageInput;
    // Port name of the navigation simulator by key.
    std::function<std::string(int key)> simulatorPortName;
};

} // namespace console
