#include "devices/gps/model/GpsFamily.h"

#include "devices/base/DeviceFactory.h"
#include "devices/gps/model/DeviceGps.h"
#include "devices/gps/node/DeviceGpsNode.h"

namespace gui {

namespace {
constexpr int kGpsType = 34;
}

void registerGpsFamily()
{
    DeviceFamily gps;
    gps.makeDevice = [](const DeviceType& record) { return std::make_shared<DeviceGps>(record); };
    gps.makeNode = [](const DeviceBasePtr& device, rdx::UInt16 nodeID) -> ClientNode* {
        if (!std::dynamic_pointer_cast<DeviceGps>(device))
            return nullptr;
        return new DeviceGpsNode(device, nodeID);
    };
    registerDeviceFamily({kGpsType}, gps);
}

} // namespace gui
