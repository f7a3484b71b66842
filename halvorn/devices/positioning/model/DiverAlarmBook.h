#pragma once
// Which units have a diver in distress, as their own reports say. A distress
// status (3, 4 or 7) raises a unit's alarm, whether or not the unit is
// selected for tracking; only the unit's own report that it answers without
// distress (2 distress cleared, 1 ping OK, 6 low battery) clears it. A report
// that says nothing of the diver (0 no status, 5 ping lost) keeps the alarm
// (5 marks it as ping lost), and nothing else ever clears one: no setting,
// no change of selection, no loss of the hub and no hiding of the warning.
// The operator's acknowledgement is kept until the alarm clears.

#include <cstdint>
#include <map>
#include <vector>

namespace positioning {

struct DiverAlarm {
    std::uint8_t status = 0;   // 3, 4 or 7
    bool acknowledged = false; // the operator's acknowledgement has gone to the hub
};

class DiverAlarmBook {
public:
    enum class Outcome { Ignored, Raised, Updated, Kept, Cleared };

    Outcome onStatus(std::uint16_t unit, std::uint8_t status);
    // False when the unit has no alarm.
    bool acknowledge(std::uint16_t unit);

    bool empty() const { return m_alarms.empty(); }
    bool has(std::uint16_t unit) const { return m_alarms.count(unit) != 0; }
    // By unit number.
    const std::map<std::uint16_t, DiverAlarm>& alarms() const { return m_alarms; }
    // In the order the alarms were raised.
    const std::vector<std::uint16_t>& raisedOrder() const { return m_order; }
    // Some alarm waits for the operator's acknowledgement.
    bool needsAcknowledgement() const;

private:
    std::map<std::uint16_t, DiverAlarm> m_alarms;
    std::vector<std::uint16_t> m_order;
};

} // namespace positioning
