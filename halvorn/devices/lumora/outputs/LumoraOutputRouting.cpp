/*
 * Translates the routing request a sonar model keeps to and from the routing of the settings
 * table, pairing entries by index, and tells whether a UDP output is on. The functions hold no
 * state and work on copies, so the caller's records stay untouched. The two entry converters
 * mirror each other: a field handled in one needs its counterpart in the other to survive a round
 * trip.
 */
#include "devices/lumora/outputs/LumoraOutputRouting.h"

namespace gui::lumora {

namespace {

// "Configure nothing now": the table's -1 and any index past the four entries.
constexpr std::uint32_t kNoSlot = 0xFFFFFFFFu;

devset::OutputSlot toTableEntry(const console::RemV4SlotConfig& in)
{
    devset::OutputSlot out;
    out.enabled = in.enabled != 0;
    out.outputMode = int(in.outputMode);
    out.outputFormat = int(in.outputFormat);
    out.commsMode = int(in.commsMode);
    out.flag = in.flag != 0;
    out.setting = int(in.setting);
    out.baudRate = int(in.baudRate);
    out.port = in.name();
    out.udpHost = in.udpAddress;
    out.addressMask = in.mask;
    out.secondUdpPort = in.secondUdpPort;
    out.udpPort = in.udpDestinationPort;
    out.imageCompression = in.imageCompression;
    return out;
}

// Starts from a default entry, so a field not copied here does not keep its earlier value. Flags
// come back as 0 or 1: an enabled of 5 returns as 1.
console::RemV4SlotConfig toModelEntry(const devset::OutputSlot& in)
{
    console::RemV4SlotConfig out;
    out.enabled = in.enabled ? 1u : 0u;
    out.outputMode = std::uint32_t(in.outputMode);
    out.outputFormat = std::uint32_t(in.outputFormat);
    out.commsMode = std::uint32_t(in.commsMode);
    out.flag = in.flag ? 1u : 0u;
    out.setting = std::uint32_t(in.setting);
    out.baudRate = std::uint32_t(in.baudRate);
    out.setName(in.port);
    out.udpAddress = in.udpHost;
    out.mask = in.addressMask;
    out.secondUdpPort = in.secondUdpPort;
    out.udpDestinationPort = in.udpPort;
    out.imageCompression = in.imageCompression;
    return out;
}

} // namespace

devset::OutputRouting toTableRouting(const console::RemV4OutputRequest& request)
{
    // routingEntry reads through a mutable record only.
    console::RemV4OutputRequest copy = request;
    devset::OutputRouting routing;
    for (std::size_t i = 0; i < routing.entries.size(); ++i)
        routing.entries[i] = toTableEntry(console::routingEntry(copy, i));
    // Index 2 stays 2, while 4 or kNoSlot becomes -1; the range is checked unsigned, before the
    // cast.
    routing.activeSlot = request.slotIndex < routing.entries.size() ? std::int32_t(request.slotIndex) : -1;
    return routing;
}

console::RemV4OutputRequest toModelRouting(const devset::OutputRouting& routing,
                                           const console::RemV4OutputRequest& base)
{
    // base supplies whatever the table does not carry; its entries and slotIndex are then
    // overwritten.
    console::RemV4OutputRequest request = base;
    for (std::size_t i = 0; i < routing.entries.size(); ++i)
        console::routingEntry(request, i) = toModelEntry(routing.entries[i]);
    request.slotIndex = routing.activeSlot >= 0 && std::size_t(routing.activeSlot) < routing.entries.size()
                            ? std::uint32_t(routing.activeSlot)
                            : kNoSlot;
    return request;
}

bool udpOutputRunning(const console::RemV4OutputRequest& request)
{
    console::RemV4OutputRequest copy = request;
    // Both conditions must hold for the same entry: a disabled UDP entry beside an enabled one of
    // another commsMode gives false.
    for (std::size_t i = 0; i < 4; ++i) {
        const console::RemV4SlotConfig& entry = console::routingEntry(copy, i);
        if (entry.enabled != 0 && entry.commsMode == kUdpComms)
            return true;
    }
    return false;
}

} // namespace gui::lumora
