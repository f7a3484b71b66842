/*
 * Fills one DeviceFamily record with the makers of the default view, the model and the node, and
 * registers it for types 31 and 32 alike.
 */
#include "devices/bathy/BathyFamily.h"

#include "devices/bathy/node/DeviceBathyNode.h"
#include "framework/base/DeviceFactory.h"

namespace gui {

void registerBathyFamily(DeviceBathy::DeviceIdList deviceIds, std::function<QWidget*(QWidget* parent)> makeView)
{
    if (deviceIds)
        DeviceBathy::setDeviceIdList(std::move(deviceIds));
    DeviceFamily bathy;
    bathy.makeDefaultView = std::move(makeView);
    bathy.makeDevice = [](const DeviceType& record) { return std::make_shared<DeviceBathy>(record); };
    bathy.makeNode = [](const DeviceBasePtr& device, rdx::UInt16 nodeID) -> ClientNode* {
        // A device that is not a DeviceBathy gets no node; the cast also fails on a null device.
        if (!std::dynamic_pointer_cast<DeviceBathy>(device))
            return nullptr;
        return new DeviceBathyNode(device, nodeID);
    };
    registerDeviceFamily({DeviceBathy::kVariantTypeId, DeviceBathy::kTypeId}, bathy);
}

} // namespace gui
