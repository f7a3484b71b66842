/*
 * Routes replayed records into the same model methods that handle live input, so a replay changes
 * the model as a live head would. Each hook entry first casts the device to this family's model
 * and does nothing for another kind. Head replies go through takeReplayedReply, while fixes,
 * sensor records and status packets are passed on directly.
 */
#include "devices/mechanical/model/MechanicalSonarReplayHook.h"

#include "framework/base/AliveStatusRecord.h"
#include "framework/base/DeviceTypeIds.h"
#include "framework/controller/ReplayHooks.h"
#include "devices/mechanical/model/DeviceMechanicalSonar.h"
#include "devices/mechanical/model/MechanicalSonarReplayInput.h"
#include "devices/mechanical/records/SourceRecords.h"

#include <algorithm>

namespace gui {

void registerMechanicalSonarReplayHook()
{
    ReplayHook sonar;
    sonar.headReply = [](const DeviceBasePtr& device, const std::uint8_t* bytes, std::size_t length) {
        auto* model = dynamic_cast<DeviceMechanicalSonar*>(device.get());
        return model && takeReplayedReply(*model, bytes, length);
    };
    sonar.navigationFix = [](const DeviceBasePtr& device, const std::uint8_t* fix, std::size_t length) {
        mechsonar::ZeRavQXNavDataMsg message;
        auto* model = dynamic_cast<DeviceMechanicalSonar*>(device.get());
        // The copy fills a buffer of fixed size, so a fix of any other length is dropped whole.
        if (!model || !fix || length != message.bytes.size())
            return;
        std::copy(fix, fix + length, message.bytes.begin());
        model->onProcessNavDataMsg(message);
    };
    sonar.sensorRecords = [](const DeviceBasePtr& device, const ReplayedSensorRecords& records) {
        auto* model = dynamic_cast<DeviceMechanicalSonar*>(device.get());
        if (!model)
            return;
        // Either record may be absent; each is passed on only if present.
        if (records.gps)
            model->onProcessGPSRecord(mechsonar::GpsRecord{*records.gps});
        if (records.compass)
            model->onProcessCompassRecord(mechsonar::CompassRecord{*records.compass});
    };
    sonar.v4Status = [](const DeviceBasePtr& device, const sensorhub::AliveStatus& status) {
        if (auto* model = dynamic_cast<DeviceMechanicalSonar*>(device.get()))
            model->onSetV4Status(status.packet);
    };
    registerReplayHook({TypeCalderwyn, TypeZephal, TypeSnson, TypeSuperBrightgill, TypeSuperDuskfin}, sonar);
}

} // namespace gui
