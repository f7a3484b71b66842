// A compass scanning for its attitude sensor names the port by its number in
// the device controller's port table.

#include "devices/compass/model/CompassControllerHook.h"

#include "devices/compass/model/DeviceCompass.h"
#include "framework/controller/ControllerHooks.h"
#include "framework/controller/DeviceController.h"

namespace gui {

void registerCompassControllerHook()
{
    ControllerHook hook;
    hook.deviceAdded = [](DeviceController& controller, const DeviceBasePtr& device) {
        auto* compass = dynamic_cast<DeviceCompass*>(device.get());
        if (!compass)
            return;
        compass->setPortNumberLookup([&controller](const std::string& name) -> unsigned {
            std::uint16_t number = 0;
            return controller.findPortNumber(name, number) ? number : 0u;
        });
    };
    registerControllerHook("compass port numbers", std::move(hook));
}

} // namespace gui
