/*
 * Compares the current and next routing entry by entry. A new port name or address on an enabled
 * output comes before a switch of the enabled flag, and that before a new rate, so an entry yields
 * at most one action.
 */
#include "devices/positioning/model/OutputPortPlan.h"

namespace positioning {

std::vector<PortAction> outputPortPlan(const devset::OutputRouting& current, const devset::OutputRouting& next,
                                       bool force, bool deviceEnabled)
{
    std::vector<PortAction> plan;
    // A rate change passes even without a port name and is stored with a blank one; the other
    // kinds are dropped when the name is empty.
    const auto act = [&](PortAction::Kind kind, const std::string& name, int baud, unsigned instance) {
        if (deviceEnabled && (kind == PortAction::SetBaud || !name.empty()))
            plan.push_back({kind, kind == PortAction::SetBaud ? std::string() : name, baud, instance});
    };
    const auto& c0 = current.entries[0];
    const auto& n0 = next.entries[0];
    // The address is read from entry 0 alone but counts for all entries: a change there sends each
    // enabled output through the port branch below.
    const bool addressChanged = c0.udpHost != n0.udpHost || c0.udpPort != n0.udpPort;
    for (unsigned i = 0; i < next.entries.size(); ++i) {
        const auto& c = current.entries[i];
        const auto& n = next.entries[i];
        const unsigned instance = kFirstOutputInstance + i;
        if (!((c.port == n.port && !addressChanged) || !n.enabled)) {
            if (n.port == kNoPortName)
                act(PortAction::Close, c.port, n.baudRate, instance);
            else if (c.port == kNoPortName)
                act(PortAction::Open, n.port, n.baudRate, instance);
            else
                act(PortAction::Change, n.port, n.baudRate, instance);
            continue;
        }
        // For an output enabled before and after on the same port, 9600 to 19200 gives SetBaud;
        // with force it gives Open, which already carries 19200.
        if (c.enabled != n.enabled || (c.enabled && n.enabled && force))
            act(n.enabled ? PortAction::Open : PortAction::Close, n.port, n.baudRate, instance);
        else if (c.baudRate != n.baudRate)
            act(PortAction::SetBaud, n.port, n.baudRate, instance);
    }
    return plan;
}

} // namespace positioning
