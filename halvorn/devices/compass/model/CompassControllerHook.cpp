// A compass scanning for its attitude sensor names the port by its number in
// the device controller's port table; in the diver, surface and untethered
// programs it listens to the imaging sonars' nodes as they are bound.

#include "devices/compass/model/CompassControllerHook.h"

#include "devices/compass/model/DeviceCompass.h"
#include "framework/controller/ControllerHooks.h"
#include "framework/controller/DeviceController.h"
#include "framework/controller/DeviceList.h"
#include "gui/ClientNode.h"

#include "application/cmdline/RunModes.h"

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
        compass->setListedNodes([&controller] {
            std::vector<DeviceCompass::ListedNode> listed;
            for (const DeviceBasePtr& listedDevice : controller.deviceList().devices()) {
                DeviceCompass::ListedNode entry;
                entry.device = listedDevice;
                if (const ClientNodePtr node = controller.getClientNode(listedDevice))
                    entry.nodeId = node->nodeID();
                listed.push_back(entry);
            }
            return listed;
        });
        if (app::isMinifiedMode())
            QObject::connect(&controller, &DeviceController::clientNodeAdded, compass, &DeviceCompass::onNodeAdded);
    };
    registerControllerHook("compass port numbers", std::move(hook));
}

} // namespace gui
