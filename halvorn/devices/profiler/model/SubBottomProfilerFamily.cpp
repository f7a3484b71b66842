/*
 * Makes the profiler known to the program under its device type. One registration supplies the
 * functions that build its model and its node, the other a hook that feeds replayed replies to the
 * model. The node maker and the hook both check the class of the device first.
 */
#include "devices/profiler/model/SubBottomProfilerFamily.h"

#include "framework/controller/ReplayHooks.h"

#include "devices/profiler/model/DeviceSubBottomProfiler.h"
#include "devices/profiler/model/ProfilerReplayInput.h"
#include "devices/profiler/node/DeviceSubBottomProfilerNode.h"

namespace gui {

void registerSubBottomProfilerFamily(std::function<void(const std::shared_ptr<DeviceSubBottomProfiler>&)> hookUp,
                                     DeviceFamily profiler)
{
    profiler.makeDevice = [hookUp](const DeviceType& record) -> DeviceBasePtr {
        auto model = std::make_shared<DeviceSubBottomProfiler>(record);
        // The hook-up runs before the model is handed out, so it is connected from the start.
        if (hookUp)
            hookUp(model);
        return model;
    };
    profiler.makeNode = [](const DeviceBasePtr& device, rdx::UInt16 nodeID) -> ClientNode* {
        if (!std::dynamic_pointer_cast<DeviceSubBottomProfiler>(device))
            return nullptr;
        return new DeviceSubBottomProfilerNode(device, nodeID);
    };
    registerDeviceFamily({DeviceSubBottomProfiler::kTypeId}, profiler);

    ReplayHook replayed;
    replayed.headReply = [](const DeviceBasePtr& device, const std::uint8_t* bytes, std::size_t length) {
        auto* model = dynamic_cast<DeviceSubBottomProfiler*>(device.get());
        return model && takeReplayedReply(*model, bytes, length);
    };
    registerReplayHook({DeviceSubBottomProfiler::kTypeId}, replayed);
}

} // namespace gui
