#include "devices/profiler/model/SubBottomProfilerFamily.h"

#include "devices/profiler/model/DeviceSubBottomProfiler.h"
#include "devices/profiler/node/DeviceSubBottomProfilerNode.h"

namespace gui {

void registerSubBottomProfilerFamily(DeviceFamily profiler)
{
    profiler.makeDevice = [](const DeviceType& record) { return std::make_shared<DeviceSubBottomProfiler>(record); };
    profiler.makeNode = [](const DeviceBasePtr& device, rdx::UInt16 nodeID) -> ClientNode* {
        if (!std::dynamic_pointer_cast<DeviceSubBottomProfiler>(device))
            return nullptr;
        return new DeviceSubBottomProfilerNode(device, nodeID);
    };
    registerDeviceFamily({DeviceSubBottomProfiler::kTypeId}, profiler);
}

} // namespace gui
