/*
 * Describes to the device factories how a type 34 device gets its model, its client node and the
 * name shown in pickers. The lookups and the hookup are captured by value, so they outlive this
 * call and serve each model made later.
 */
#include "devices/gps/model/GpsFamily.h"

#include "framework/base/DeviceFactory.h"
#include "devices/gps/model/DeviceGps.h"
#include "devices/gps/node/DeviceGpsNode.h"

namespace gui {

namespace {
constexpr int kGpsFamilyType = 34;
}

void registerGpsFamily(DeviceGps::DeviceListLookup devices, DeviceGps::NodeIdLookup nodes,
                       std::function<void(const std::shared_ptr<DeviceGps>&)> hookup)
{
    DeviceFamily gps;
    gps.makeDevice = [devices, nodes, hookup](const DeviceType& record) {
        auto model = std::make_shared<DeviceGps>(record);
        model->setDeviceListLookup(devices);
        model->setNodeIdLookup(nodes);
        // Runs last, so the hookup receives a model that can already look up other devices and
        // nodes.
        if (hookup)
            hookup(model);
        return model;
    };
    gps.makeNode = [](const DeviceBasePtr& device, rdx::UInt16 nodeID) -> ClientNode* {
        // A device of another class gets no node, so the caller must accept null.
        if (!std::dynamic_pointer_cast<DeviceGps>(device))
            return nullptr;
        return new DeviceGpsNode(device, nodeID);
    };
    // Pickers tell GPS units apart by the names their users gave them.
    gps.pickerSuffix = [](const DeviceBasePtr& device) {
        const auto* model = dynamic_cast<const DeviceGps*>(device.get());
        return model ? QString::fromStdString(model->settings().name) : QString();
    };
    registerDeviceFamily({kGpsFamilyType}, gps);
}

} // namespace gui
