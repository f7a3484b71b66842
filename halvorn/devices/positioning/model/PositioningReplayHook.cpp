/*
 * Fills two sets of handlers that pass records on to the device models, and registers each set for
 * its device types. Every handler receives a generic device, casts it to the model it serves and
 * calls that model directly; a null device or one of another class is left untouched. Only hubFix
 * reports back whether its data was taken.
 */
#include "devices/positioning/model/PositioningReplayHook.h"

#include "framework/base/AliveStatusRecord.h"
#include "framework/base/DeviceTypeIds.h"
#include "framework/controller/ReplayHooks.h"
#include "devices/positioning/model/DeviceZephalNav.h"
#include "devices/positioning/modem/DeviceZephalModem.h"
#include "devices/positioning/records/NavRecords.h"

#include "vqf/SensorDataRecords.h"

#include <algorithm>

namespace gui {

namespace {

DeviceZephalNav* positioningOf(const DeviceBasePtr& device) { return dynamic_cast<DeviceZephalNav*>(device.get()); }

} // namespace

void registerPositioningReplayHook()
{
    ReplayHook nav;
    nav.hubFix = [](const DeviceBasePtr& device, const std::uint8_t* fix, std::size_t length) {
        positioning::ZeRavQXNavDataMsg message;
        DeviceZephalNav* model = positioningOf(device);
        // The length must match exactly, because the copy below writes that many bytes into the
        // message without growing it. A shorter or longer fix returns false and never reaches the
        // model.
        if (!model || !fix || length != message.bytes.size())
            return false;
        std::copy(fix, fix + length, message.bytes.begin());
        model->onProcessNavDataMsg(message);
        return true;
    };
    nav.hubCompass = [](const DeviceBasePtr& device, const VQF::CompassDataRecord& record) {
        if (DeviceZephalNav* model = positioningOf(device))
            model->onProcessNavCompassRecord(record);
    };
    nav.hubGps = [](const DeviceBasePtr& device, const VQF::GpsDataRecord& record) {
        if (DeviceZephalNav* model = positioningOf(device))
            model->onProcessNavGPSRecord(record);
    };
    nav.diverStatus = [](const DeviceBasePtr& device, const positioning::USBLDiverStatusRec& record) {
        if (DeviceZephalNav* model = positioningOf(device))
            model->onProcessNavDiverRec(record);
    };
    nav.ahrsRawData = [](const DeviceBasePtr& device, const VQF::AHRSRawDataRecord& record) {
        if (DeviceZephalNav* model = positioningOf(device))
            model->onProcessNavAHRSRawData(record);
    };
    nav.v4Status = [](const DeviceBasePtr& device, const sensorhub::AliveStatus& alive) {
        DeviceZephalNav* model = positioningOf(device);
        if (!model)
            return;
        // The model takes its own status type, so the fields are carried over one by one; a new
        // field has to be copied here as well.
        positioning::V4AliveStatus status;
        status.deviceId = alive.deviceId;
        status.nodeId = alive.nodeId;
        status.kind = alive.kind;
        status.packet = alive.packet;
        model->onSetV4Status(status);
    };
    // Both types share these handlers, so a device of either type must be a DeviceZephalNav for
    // its records to arrive.
    registerReplayHook({TypeZephalNav, TypePipit}, nav);

    ReplayHook modem;
    modem.v4Status = [](const DeviceBasePtr& device, const sensorhub::AliveStatus& alive) {
        // Only the packet is passed on; the ids and the kind stay behind.
        if (auto* model = dynamic_cast<DeviceZephalModem*>(device.get()))
            model->onSetV4Status(positioning::ModemAliveStatus{alive.packet});
    };
    registerReplayHook({TypeZephalModem}, modem);
}

} // namespace gui
