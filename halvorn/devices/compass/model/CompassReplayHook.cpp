/*
 * Registers a replay handler that passes raw attitude records to the compass model. The cast
 * accepts both compass classes; a null pointer or another kind of device is skipped.
 */
#include "devices/compass/model/CompassReplayHook.h"

#include "framework/base/DeviceTypeIds.h"
#include "devices/compass/model/DeviceCompass.h"
#include "framework/controller/ReplayHooks.h"

#include "vqf/SensorDataRecords.h"

namespace gui {

void registerCompassReplayHook()
{
    ReplayHook compass;
    compass.ahrsRawData = [](const DeviceBasePtr& device, const VQF::AHRSRawDataRecord& record) {
        if (auto* model = dynamic_cast<DeviceCompass*>(device.get()))
            model->onProcessNavAHRSRawData(record);
    };
    registerReplayHook({TypeAuxCompass}, compass);
}

} // namespace gui
