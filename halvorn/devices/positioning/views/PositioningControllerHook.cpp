// The positioning system walks the device controller's list for its sources
// and the sensors it follows; the acoustic modem walks it to take the
// positioning systems offline while it is configured.

#include "devices/positioning/views/PositioningControllerHook.h"

#include "framework/controller/ControllerHooks.h"
#include "framework/controller/DeviceController.h"
#include "devices/positioning/model/DeviceZephalNav.h"
#include "devices/positioning/modem/DeviceZephalModem.h"
#include "gui/ClientNode.h"

namespace gui {

void registerPositioningControllerHook()
{
    ControllerHook hook;
    // The callbacks set below hold the controller by reference, so it must outlive every call the
    // device makes to them.
    hook.deviceAdded = [](DeviceController& controller, const DeviceBasePtr& device) {
        if (auto* nav = dynamic_cast<DeviceZephalNav*>(device.get())) {
            // The list is fetched anew at each call and returned by value, so later additions are
            // seen.
            nav->setDeviceSource([&controller] { return controller.deviceList().devices(); });
            nav->setNodeLookup([&controller](const DeviceBasePtr& listed) {
                const ClientNodePtr node = controller.getClientNode(listed);
                // -1 stands for a listed device without a client node.
                return node ? int(node->nodeID()) : -1;
            });
            // Port number 0 means that the name was not found.
            nav->setPortNumberLookup([&controller](const std::string& name) -> unsigned {
                std::uint16_t number = 0;
                return controller.findPortNumber(name, number) ? number : 0u;
            });
            // A unique connection keeps a second run for the same device from delivering each
            // signal twice.
            QObject::connect(&controller, &DeviceController::clientNodeAdded, nav, &DeviceZephalNav::onNodeAdded,
                             Qt::UniqueConnection);
            QObject::connect(&controller.deviceList(), &DeviceList::DeviceAdded, nav, &DeviceZephalNav::onDeviceAdded,
                             Qt::UniqueConnection);
            // Called once by hand, since the signal only reports additions made after connecting.
            // It comes last so that the source and both lookups are already set.
            nav->onDeviceAdded();
        }
        if (auto* modem = dynamic_cast<DeviceZephalModem*>(device.get()))
            modem->setDeviceSource([&controller] { return controller.deviceList().devices(); });
    };
    registerControllerHook("positioning device list", std::move(hook));
}

} // namespace gui
