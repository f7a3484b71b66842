#include "devices/kestrelahrs/model/KestrelAhrsFamily.h"

#include "devices/base/DeviceFactory.h"
#include "devices/kestrelahrs/model/DeviceKestrelAHRS.h"
#include "devices/kestrelahrs/node/DeviceKestrelAHRSNode.h"

namespace gui {

void registerKestrelAhrsFamily()
{
    DeviceFamily family;
    family.makeDevice = [](const DeviceType& record) { return std::make_shared<DeviceKestrelAHRS>(record); };
    family.makeNode = [](const DeviceBasePtr& device, rdx::UInt16 nodeID) -> ClientNode* {
        if (!std::dynamic_pointer_cast<DeviceKestrelAHRS>(device))
            return nullptr;
        return new DeviceKestrelAHRSNode(device, nodeID);
    };
    registerDeviceFamily({DeviceKestrelAHRS::kTypeId}, family);
}

} // namespace gui
