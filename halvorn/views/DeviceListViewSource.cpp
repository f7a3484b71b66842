/*
 * Forwards the device list's signals and answers lookups through the controller. The controller is
 * held weakly: once it is destroyed, lookups give null, the device list is empty and liveData
 * answers true.
 */
#include "views/DeviceListViewSource.h"

#include "framework/controller/DeviceController.h"

#include <cstdint>

namespace gui {

DeviceListViewSource::DeviceListViewSource(DeviceController& controller, QObject* parent)
    : views::ViewDeviceSource(parent), m_controller(&controller)
{
    DeviceList* list = &controller.deviceList();
    // Passing this as the context object ends the connections when either side is destroyed, so no
    // lambda runs on a dead source.
    connect(list, &DeviceList::DeviceAdded, this, [this](DeviceBasePtr d) { emit deviceAdded(d); });
    connect(list, &DeviceList::DeviceRemoved, this, [this](DeviceBasePtr d) { emit deviceRemoved(d); });
    connect(list, &DeviceList::DisableDevice, this, [this](DeviceBasePtr d) { emit deviceDisabled(d); });
    connect(list, &DeviceList::RestoreDevice, this, [this](DeviceBasePtr d) { emit deviceRestored(d); });
    connect(&controller, &DeviceController::removingAllDevices, this, &ViewDeviceSource::removingAllDevices);
}

views::ViewDevicePtr DeviceListViewSource::findDevice(int type, unsigned id) const
{
    // Device IDs have 16 significant bits and are compared as such.
    if (!m_controller)
        return {};
    // The cast keeps the low 16 bits, so an id of 65541 (0x10005) looks up device 5.
    return m_controller->findDevice(type, static_cast<std::uint16_t>(id), false);
}

views::ViewDevicePtr DeviceListViewSource::findParentDevice(const views::ViewDevicePtr& device) const
{
    if (!m_controller)
        return {};
    // The lookup also reports a port, which is not needed here and is dropped.
    unsigned port = 0;
    return m_controller->findAuxParent(modelOf(device), port);
}

std::vector<views::ViewDevicePtr> DeviceListViewSource::listedDevices() const
{
    std::vector<views::ViewDevicePtr> result;
    if (m_controller)
        for (const DeviceBasePtr& device : m_controller->deviceList().devices())
            result.push_back(device);
    return result;
}

bool DeviceListViewSource::liveData() const
{
    // Without a controller the short circuit answers true and avoids the null call.
    return !m_controller || m_controller->liveData();
}

} // namespace gui
