// The controller's routing of the navigation hub's replayed records to the
// positioning system, and of its fixes on to the scanning and imaging sonars
// and the vehicles that take them.
#include "devices/controller/DeviceController.h"

#include "devices/base/DeviceFactory.h"
#include "devices/base/DeviceIdRegistry.h"
#include "devices/lumora/model/DeviceLumora.h"
#include "devices/lumora/model/DeviceLumoraLinks.h"
#include "devices/positioning/model/DeviceZephalNav.h"
#include "devices/positioning/records/NavRecords.h"

#include "vqf/SensorDataRecords.h"

#include <algorithm>

namespace gui {

namespace {

// The imaging sonar types that take the hub's fixes.
bool takesNavigationFixes(int type)
{
    for (int t : {11, 14, 15, 16, 17, 41, 50, 56, 60, 62, 64, 65})
        if (t == type)
            return true;
    return false;
}

} // namespace

DeviceZephalNav* DeviceController::replayedPositioning(bool create)
{
    const auto id = static_cast<std::uint16_t>(DeviceIdRegistry::baseID(TypeZephalNav));
    return dynamic_cast<DeviceZephalNav*>(findDevice(TypeZephalNav, id, create, true).get());
}

void DeviceController::OnSetNavDataMsg(const positioning::ZeRavQXNavDataMsg& navDataMsg)
{
    if (m_liveData)
        return;
    DeviceZephalNav* nav = replayedPositioning(true);
    if (!nav)
        return;
    nav->onProcessNavDataMsg(navDataMsg);
    // Over a copy of the list: a receiver may change it.
    const std::vector<DeviceBasePtr> devices = m_list.devices();
    routeFixToScanningSonars(devices, navDataMsg.bytes.data(), navDataMsg.bytes.size());
    for (const DeviceBasePtr& device : devices) {
        if (!device)
            continue;
        // The vehicles, through their family's hook.
        takeReplayedNavigationFix(device, navDataMsg.bytes.data(), navDataMsg.bytes.size());
        if (!takesNavigationFixes(device->typeId()))
            continue;
        auto* head = dynamic_cast<DeviceLumora*>(device.get());
        if (head && head->links().navigation)
            head->links().navigation->onSetNavDataMsg(navDataMsg.bytes.data(), navDataMsg.bytes.size());
    }
}

void DeviceController::OnSetZephalNavCompassData(const VQF::CompassDataRecord& compassData)
{
    if (m_liveData)
        return;
    if (DeviceZephalNav* nav = replayedPositioning(true))
        nav->onProcessNavCompassRecord(compassData);
}

void DeviceController::OnSetZephalNavGpsData(const VQF::GpsDataRecord& gpsData)
{
    if (m_liveData)
        return;
    if (DeviceZephalNav* nav = replayedPositioning(false))
        nav->onProcessNavGPSRecord(gpsData);
}

void DeviceController::OnSetDiverStatusRec(uint, const positioning::USBLDiverStatusRec& diverRec)
{
    if (m_liveData)
        return;
    if (DeviceZephalNav* nav = replayedPositioning(true))
        nav->onProcessNavDiverRec(diverRec);
}

} // namespace gui
