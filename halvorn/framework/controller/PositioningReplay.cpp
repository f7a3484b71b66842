// The controller's routing of the navigation hub's replayed records to the
// positioning system, and of its fixes on to the scanning and imaging sonars
// and the vehicles that take them.
#include "framework/controller/DeviceController.h"
#include "framework/controller/ReplayHooks.h"

#include "framework/base/DeviceFactory.h"
#include "framework/base/DeviceIdRegistry.h"

#include "vqf/SensorDataRecords.h"

namespace gui {

DeviceBasePtr DeviceController::replayedPositioning(bool create)
{
    const auto id = static_cast<std::uint16_t>(DeviceIdRegistry::baseID(TypeZephalNav));
    return findDevice(TypeZephalNav, id, create, true);
}

void DeviceController::OnSetNavDataMsg(const std::uint8_t* fix, std::size_t length)
{
    if (m_liveData)
        return;
    // Only a fix the positioning system's model took goes on.
    const DeviceBasePtr nav = replayedPositioning(true);
    const ReplayHook::Take& take = replayHookOf(nav).hubFix;
    if (!take || !take(nav, fix, length))
        return;
    // Over a copy of the list: a receiver may change it.
    const std::vector<DeviceBasePtr> devices = m_list.devices();
    // The scanning sonars, vehicles and imaging sonars take it through their families' hooks.
    for (const DeviceBasePtr& device : devices)
        if (const ReplayHook& hook = replayHookOf(device); device && hook.navigationFix)
            hook.navigationFix(device, fix, length);
}

void DeviceController::OnSetZephalNavCompassData(const VQF::CompassDataRecord& compassData)
{
    if (m_liveData)
        return;
    if (const DeviceBasePtr nav = replayedPositioning(true); replayHookOf(nav).hubCompass)
        replayHookOf(nav).hubCompass(nav, compassData);
}

void DeviceController::OnSetZephalNavGpsData(const VQF::GpsDataRecord& gpsData)
{
    if (m_liveData)
        return;
    if (const DeviceBasePtr nav = replayedPositioning(false); replayHookOf(nav).hubGps)
        replayHookOf(nav).hubGps(nav, gpsData);
}

void DeviceController::OnSetDiverStatusRec(uint, const positioning::USBLDiverStatusRec& diverRec)
{
    if (m_liveData)
        return;
    if (const DeviceBasePtr nav = replayedPositioning(true); replayHookOf(nav).diverStatus)
        replayHookOf(nav).diverStatus(nav, diverRec);
}

} // namespace gui
