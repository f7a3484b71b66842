#pragma once
// The heads of an imaging-sonar group and the group's status computed from
// them. The group device owns one for its whole life. GUI thread only.

#include "framework/base/DeviceBase.h"
#include "framework/base/DeviceStatus.h"

#include <vector>

namespace gui {

class DeviceStatusHolder {
public:
    DeviceStatusHolder() = default;
    DeviceStatusHolder(const DeviceStatusHolder&) = delete;
    DeviceStatusHolder& operator=(const DeviceStatusHolder&) = delete;

    bool contains(const DeviceBasePtr& device) const;
    // Appends the device unless it is already a member.
    void addMember(const DeviceBasePtr& device);
    void removeMember(const DeviceBasePtr& device);
    const std::vector<DeviceBasePtr>& members() const { return m_members; }

    // Alive when there is a member and every enabled member is alive; never times out by itself.
    void updateAlive(bool unused = false);
    // Transmitting when there is a member and every enabled member transmits.
    void updateTransmitting(bool unused = false);
    // Makes `alerts` the group's list (unless it is that list) and announces it.
    void setAlerts(const DeviceAlerts& alerts);

    DeviceStatus& status() { return m_status; }

private:
    std::vector<DeviceBasePtr> m_members;
    DeviceStatus m_status;
};

} // namespace gui
