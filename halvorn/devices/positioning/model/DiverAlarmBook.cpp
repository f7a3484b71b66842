/*
 * Keeps one alarm per unit and moves it by the unit's reports: a distress report creates or
 * rewrites it, a later one removes it or leaves it standing. The map holds the alarms and the
 * vector the order of raising, so a unit must be in both or in neither.
 */
#include "devices/positioning/model/DiverAlarmBook.h"

#include "devices/positioning/records/NavRecords.h"

#include <algorithm>

namespace positioning {

DiverAlarmBook::Outcome DiverAlarmBook::onStatus(std::uint16_t unit, std::uint8_t status)
{
    using S = USBLDiverStatusRec;
    if (unit >= kUnitCount || !isKnownDiverStatus(status))
        return Outcome::Ignored;
    const auto found = m_alarms.find(unit);
    if (isDistressStatus(status)) {
        if (found == m_alarms.end()) {
            m_alarms[unit] = DiverAlarm{status, false};
            m_order.push_back(unit);
            return Outcome::Raised;
        }
        // Only the status changes: an earlier acknowledgement stays, and the unit keeps its place
        // in the raised order.
        found->second.status = status;
        return Outcome::Updated;
    }
    if (found == m_alarms.end())
        return Outcome::Ignored;
    switch (status) {
    case S::DistressCleared:
    case S::PingOk:
    case S::LowBattery:
        m_alarms.erase(found);
        m_order.erase(std::remove(m_order.begin(), m_order.end(), unit), m_order.end());
        return Outcome::Cleared;
    case S::PingLost:
        found->second.status = S::DistressPingLost;
        return Outcome::Kept;
    default:
        return Outcome::Kept;
    }
}

bool DiverAlarmBook::acknowledge(std::uint16_t unit)
{
    const auto found = m_alarms.find(unit);
    if (found == m_alarms.end())
        return false;
    found->second.acknowledged = true;
    return true;
}

bool DiverAlarmBook::needsAcknowledgement() const
{
    return std::any_of(m_alarms.begin(), m_alarms.end(), [](const auto& entry) {
        // An alarm with status DistressAcknowledged needs nothing more from the operator, even
        // while its own flag is unset.
        return entry.second.status != USBLDiverStatusRec::DistressAcknowledged && !entry.second.acknowledged;
    });
}

} // namespace positioning
