#pragma once
// A family's part in the device controller, registered by the family so that
// the controller names no family: `attach` runs when a controller is made (or
// at once for the current one when the hook comes later), `detach` when the
// current controller goes, `deviceAdded` for each device the controller adds. What `attach` connects to the controller or its
// list it connects with `context` as receiver: the context is deleted with
// the controller, or when the hook is registered again. GUI thread only.

#include <functional>
#include <memory>
#include <string>

class QObject;

namespace gui {

class DeviceBase;
class DeviceController;

struct ControllerHook {
    std::function<void(DeviceController& controller, QObject& context)> attach;
    std::function<void()> detach;
    // Each device a controller the hook is attached to adds, once it is listed.
    std::function<void(DeviceController& controller, const std::shared_ptr<DeviceBase>& device)> deviceAdded;
};

// Replaces the hook registered under `name`; hooks attach in the order first registered.
void registerControllerHook(const std::string& name, ControllerHook hook);

} // namespace gui
