#include "devices/sensorhub/model/SensorHubFamily.h"

#include "framework/base/DeviceFactory.h"
#include "framework/base/DeviceTypeIds.h"
#include "devices/sensorhub/model/DeviceTidewell.h"
#include "devices/sensorhub/model/SensorHubReplayHook.h"
#include "devices/sensorhub/node/DeviceTidewellNode.h"
#include "devices/sensorhub/panel/DeviceTidewellProps.h"

namespace gui {

void registerSensorHubFamily(HubPortLookup portLookup)
{
    DeviceFamily hub;
    hub.makeDevice = [](const DeviceType& record) { return std::make_shared<DeviceTidewell>(record); };
    hub.makeNode = [](const DeviceBasePtr& device, rdx::UInt16 nodeID) -> ClientNode* {
        if (!std::dynamic_pointer_cast<DeviceTidewell>(device))
            return nullptr;
        return new DeviceTidewellNode(device, nodeID);
    };
    hub.makePanel = [portLookup](const DeviceBasePtr& device, QWidget* parent) -> QWidget* {
        auto tidewell = std::dynamic_pointer_cast<DeviceTidewell>(device);
        if (!tidewell)
            return nullptr;
        return new DeviceTidewellProps(tidewell, parent, portLookup);
    };
    registerDeviceFamily({TypeTidewell, TypeVcx5}, hub);
    registerSensorHubReplayHook();
}

} // namespace gui
