/*
 * Keeps a duplicate-free list of devices and folds their alive and transmitting flags into one
 * group status. The update methods read the members afresh at each call, so they must be called
 * again after a member or the list changes.
 */
#include "framework/base/DeviceStatusHolder.h"

#include <algorithm>

namespace gui {

bool DeviceStatusHolder::contains(const DeviceBasePtr& device) const
{
    return std::find(m_members.begin(), m_members.end(), device) != m_members.end();
}

void DeviceStatusHolder::addMember(const DeviceBasePtr& device)
{
    // Null is refused here because the update loops dereference each member unchecked.
    if (device && !contains(device))
        m_members.push_back(device);
}

void DeviceStatusHolder::removeMember(const DeviceBasePtr& device)
{
    const auto found = std::find(m_members.begin(), m_members.end(), device);
    if (found != m_members.end())
        m_members.erase(found);
}

void DeviceStatusHolder::updateAlive(bool)
{
    bool alive = !m_members.empty();
    for (const DeviceBasePtr& member : m_members) {
        DeviceStatus& status = member->getStatus();
        // Disabled members have no say: one alive and one disabled member give true.
        if (status.isEnabled() && !status.isAlive())
            alive = false;
    }
    m_status.onSetAlive(alive);
    // onSetAlive(true) starts the timeout, which would otherwise declare the group dead although
    // its members still report.
    if (alive)
        m_status.stopAliveTimer();
}

void DeviceStatusHolder::updateTransmitting(bool)
{
    bool transmitting = !m_members.empty();
    for (const DeviceBasePtr& member : m_members) {
        DeviceStatus& status = member->getStatus();
        if (status.isEnabled() && !status.isTransmitting())
            transmitting = false;
    }
    // Takes effect only if m_status is in transmit mode and not inhibited.
    m_status.setTransmitting(transmitting);
}

void DeviceStatusHolder::setAlerts(const DeviceAlerts& alerts)
{
    if (&alerts != &m_status.alerts())
        m_status.alerts().assign(alerts);
    emit m_status.alerts().alertsChanged(m_status.alerts());
}

} // namespace gui
