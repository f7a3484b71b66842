/*
 * Delivers replayed images, compass data, status records and navigation fixes to the imaging sonar
 * models. Registration fills one hook with a handler per kind of record, binds it to a list of
 * type ids, then binds a copy with its own image handler to type 50. Each handler casts the device
 * it is given and drops the record if the cast fails; sensor records and navigation fixes must
 * first pass a narrower check on the type id.
 */
#include "devices/lumora/node/LumoraReplayHook.h"

#include "framework/controller/ReplayHooks.h"
#include "devices/lumora/model/DeviceLumoraGroup.h"
#include "devices/lumora/model/DeviceLumoraLinks.h"

#include "vqf/SensorDataRecords.h"

#include <QByteArray>

#include <algorithm>
#include <cstring>

namespace gui {

namespace {

// The imaging sonar types that take position and heading from other sensors
// and the navigation hub's fixes.
bool takesSensorRecords(int type)
{
    // Narrower than the registration list: 12, 13, 18, 38 and 47 are registered for images and
    // status but refused here, while 50 passes.
    for (int t : {11, 14, 15, 16, 17, 41, 50, 56, 60, 64, 65})
        if (t == type)
            return true;
    return false;
}

void takeSensorRecords(const DeviceBasePtr& device, const ReplayedSensorRecords& records)
{
    if (!takesSensorRecords(device->typeId()))
        return;
    auto* head = dynamic_cast<DeviceLumora*>(device.get());
    if (!head)
        return;
    if (records.gps)
        head->onSetGPSRecord(*records.gps);
    if (records.compass)
        head->onSetCompassRecord(*records.compass);
    // The controls arrive as a bare pointer without a length, so the fixed byte count goes with
    // them.
    if (records.vehicleControls && head->links().navigation)
        head->links().navigation->onProcessVLBVRecord(records.vehicleControls,
                                                      ReplayedSensorRecords::kVehicleControlsBytes);
}

void takeNavigationFix(const DeviceBasePtr& device, const std::uint8_t* bytes, std::size_t length)
{
    if (!takesSensorRecords(device->typeId()))
        return;
    auto* head = dynamic_cast<DeviceLumora*>(device.get());
    if (head && head->links().navigation)
        head->links().navigation->onSetNavDataMsg(bytes, length);
}

void takeStatusRecord(const DeviceBasePtr& device, const QByteArray& record)
{
    auto* head = dynamic_cast<DeviceLumora*>(device.get());
    if (!head)
        return;
    VQF::LumoraStatusRecord status;
    // Zeroed first because the copy stops at the shorter of the two sizes: a 100-byte record
    // leaves everything after byte 100 zero, and an overlong one is cut.
    std::memset(static_cast<void*>(&status), 0, sizeof status);
    std::memcpy(static_cast<void*>(&status), record.constData(),
                std::min(sizeof status, static_cast<std::size_t>(record.size())));
    head->onSetLumoraStatus(status);
}

} // namespace

void registerLumoraReplayHook()
{
    ReplayHook heads;
    heads.image = [](const DeviceBasePtr& device, const CTgtImg& image, int) {
        if (auto* head = dynamic_cast<DeviceLumora*>(device.get()))
            head->onSetImage(image);
    };
    // A sonar's own compass.
    heads.ownRecord = [](const DeviceBasePtr& device, const void* record) {
        // The cast is unchecked, so the caller must pass a compass record here.
        if (auto* head = dynamic_cast<DeviceLumora*>(device.get()))
            head->onSetCompassRecord(*static_cast<const VQF::CompassDataRecord*>(record));
    };
    heads.sensorRecords = takeSensorRecords;
    heads.statusRecord = takeStatusRecord;
    heads.navigationFix = takeNavigationFix;
    registerReplayHook({11, 12, 13, 14, 15, 16, 17, 18, 38, 41, 47, 56, 60, 64, 65}, heads);

    // A slave head takes its place in its group from the frame before the frame itself.
    ReplayHook slave = heads;
    // Only the image handler is replaced; the other four handlers come with the copy.
    slave.image = [](const DeviceBasePtr& device, const CTgtImg& image, int groupPosition) {
        if (auto* head = dynamic_cast<DeviceLumoraSlave*>(device.get()))
            head->changeGroupPosition(static_cast<std::uint16_t>(groupPosition));
        if (auto* head = dynamic_cast<DeviceLumora*>(device.get()))
            head->onSetImage(image);
    };
    registerReplayHook({50}, slave);
}

} // namespace gui
