#include "devices/altimeter/model/AltimeterFamily.h"

#include "devices/altimeter/model/DeviceAltimeter.h"
#include "devices/altimeter/node/DeviceAltimeterNode.h"
#include "devices/altimeter/model/DeviceAuxAltimeter.h"
#include "devices/base/DeviceFactory.h"

namespace gui {

void registerAltimeterFamily()
{
    DeviceFamily altimeter;
    altimeter.makeDevice = [](const DeviceType& record) { return std::make_shared<DeviceAltimeter>(record); };
    altimeter.makeNode = [](const DeviceBasePtr& device, rdx::UInt16 nodeID) -> ClientNode* {
        if (!std::dynamic_pointer_cast<DeviceAltimeter>(device))
            return nullptr;
        return new DeviceAltimeterNode(device, nodeID);
    };
    registerDeviceFamily({DeviceAltimeter::kTypeId}, altimeter);

    DeviceFamily auxAltimeter = altimeter;
    auxAltimeter.makeDevice = [](const DeviceType& record) { return std::make_shared<DeviceAuxAltimeter>(record); };
    registerDeviceFamily({DeviceAuxAltimeter::kTypeId}, auxAltimeter);
}

} // namespace gui
