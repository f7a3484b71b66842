// The imaging sonars' view of the device list when a node joins: each
// listed device's name, node and parent sonar, from which a sonar picks the
// position and heading sources it attaches to; and the device controller's
// services for the sensors on a sonar's auxiliary ports.

#include "devices/lumora/node/LumoraNodeHookup.h"

#include "framework/controller/ControllerHooks.h"
#include "framework/controller/DeviceController.h"
#include "devices/lumora/model/DeviceLumora.h"
#include "devices/lumora/node/DeviceLumoraNode.h"
#include "gui/ClientNode.h"

namespace gui {

namespace {

std::vector<lumora::NodeHookupDevice> hookupDevices(const DeviceController& controller)
{
    std::vector<lumora::NodeHookupDevice> out;
    auto& list = const_cast<DeviceController&>(controller).deviceList();
    for (const DeviceBasePtr& device : list.devices()) {
        lumora::NodeHookupDevice entry;
        entry.displayName = device->displayName(true);
        if (const ClientNodePtr node = controller.getClientNode(device))
            entry.nodeId = node->nodeID();
        entry.deviceId = device->getDeviceID();
        entry.typeId = device->typeId();
        unsigned port = 0;
        if (const DeviceBasePtr parent = controller.findAuxParent(device, port))
            entry.parentDeviceId = parent->getDeviceID();
        out.push_back(std::move(entry));
    }
    return out;
}

} // namespace

void registerLumoraNodeHookup()
{
    ControllerHook hook;
    hook.attach = [](DeviceController& controller, QObject& context) {
        // The sensors on a sonar's auxiliary ports, their nodes, and the AHRS switch.
        setLumoraAuxServices(
            {[&controller](const DeviceBasePtr& sonar, unsigned port) { return controller.findNodeDevice(sonar, port); },
             [&controller](const DeviceBasePtr& device) { return controller.getClientNode(device); },
             [&controller](ushort node, ushort id, bool enabled) { controller.onEnableAhrs(node, id, enabled); }});
        DeviceLumora::setNodeHookupSource([&controller] { return hookupDevices(controller); });
        DeviceLumora::setComPortLookup([&controller](int number) -> std::optional<QString> {
            std::string name;
            if (number < 0 || number > 0xFFFF || !controller.findPortEntry(static_cast<std::uint16_t>(number), name))
                return std::nullopt;
            return QString::fromStdString(name);
        });
        QObject::connect(&controller, &DeviceController::genericNodeConnected, &context, [&controller](ushort nodeID) {
            for (const DeviceBasePtr& device : controller.deviceList().devices())
                if (auto* sonar = dynamic_cast<DeviceLumora*>(device.get()))
                    sonar->onGenericNodeAdded(nodeID);
        });
        // Every sonar looks for its sources again whenever a node joins.
        QObject::connect(&controller, &DeviceController::clientNodeAdded, &context, [&controller] {
            for (const DeviceBasePtr& device : controller.deviceList().devices())
                if (auto* sonar = dynamic_cast<DeviceLumora*>(device.get()))
                    sonar->onNodeAdded();
        });
    };
    // A sonar follows its position and heading sources through their renames.
    hook.deviceAdded = [](DeviceController& controller, const DeviceBasePtr& added) {
        const auto follow = [](const DeviceBasePtr& source, DeviceLumora* sonar) {
            QObject::connect(source.get(), &DeviceBase::deviceLabelChanged, sonar, &DeviceLumora::onDeviceLabelChanged,
                             Qt::UniqueConnection);
        };
        auto* addedSonar = dynamic_cast<DeviceLumora*>(added.get());
        for (const DeviceBasePtr& device : controller.deviceList().devices()) {
            if (device == added)
                continue;
            if (auto* sonar = dynamic_cast<DeviceLumora*>(device.get()))
                follow(added, sonar);
            if (addedSonar)
                follow(device, addedSonar);
        }
    };
    hook.detach = [] {
        setLumoraAuxServices({});
        DeviceLumora::setNodeHookupSource({});
        DeviceLumora::setComPortLookup({});
    };
    registerControllerHook("lumora node hookup", std::move(hook));
}

} // namespace gui
