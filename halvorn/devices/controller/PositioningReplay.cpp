// The controller's routing of the navigation hub's replayed records to the
// positioning system, and of its fixes on to the scanning and imaging sonars
// and the vehicles that take them.
#include "devices/controller/DeviceController.h"

#include "devices/base/DeviceFactory.h"
#include "devices/base/DeviceIdRegistry.h"
#include "devices/positioning/model/DeviceZephalNav.h"
#include "devices/positioning/records/NavRecords.h"

#include "vqf/SensorDataRecords.h"

#include <algorithm>

namespace gui {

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
        // The vehicles and imaging sonars, through their families' hooks.
        takeReplayedNavigationFix(device, navDataMsg.bytes.data(), navDataMsg.bytes.size());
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
