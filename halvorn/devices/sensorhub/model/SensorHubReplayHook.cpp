#include "devices/sensorhub/model/SensorHubReplayHook.h"

#include "framework/base/AliveStatusRecord.h"
#include "framework/base/DeviceTypeIds.h"
#include "framework/controller/ReplayHooks.h"
#include "devices/sensorhub/model/DeviceTidewell.h"

namespace gui {

void registerSensorHubReplayHook()
{
    ReplayHook hub;
    hub.v4Status = [](const DeviceBasePtr& device, const sensorhub::AliveStatus& status) {
        if (auto* model = dynamic_cast<DeviceTidewell*>(device.get()))
            model->onSetV4Status(status);
    };
    registerReplayHook({TypeTidewell, TypeVcx5}, hub);
}

} // namespace gui
