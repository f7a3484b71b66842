/*
 * Builds the 296-byte routing block sent to the hub. Each stored output is first converted to the
 * back end's slot structure, its mode corrected on the way, and the slot is then copied whole into
 * its place. The lead byte and the active output are written around the four slots.
 */
#include "devices/positioning/records/OutputRoutingWire.h"

#include "console/devices/remote/RemV4SlotConfig.h"

#include <cstring>

namespace positioning {

namespace {

constexpr std::size_t kSlotsAt = 4;
constexpr std::size_t kActiveSlotAt = 292;
constexpr std::uint32_t kModeHex = 1;
constexpr std::uint32_t kModeBinary = 2;

// Four slots of 72 bytes after the 4-byte lead give 4 + 288 = 292. A slot structure that grows or
// gains padding stops the build here instead of moving the active slot.
static_assert(kSlotsAt + 4 * sizeof(console::RemV4SlotConfig) == kActiveSlotAt, "routing layout");

console::RemV4SlotConfig slotOf(const RuzI4Viz::RemV4OutputConfig& entry)
{
    console::RemV4SlotConfig slot;
    slot.enabled = entry.enabled ? 1 : 0;
    slot.outputMode = routedOutputMode(entry.outputMode);
    slot.outputFormat = static_cast<std::uint32_t>(entry.outputFormat);
    slot.commsMode = static_cast<std::uint32_t>(entry.commsMode);
    slot.flag = entry.flag ? 1 : 0;
    slot.setting = static_cast<std::uint32_t>(entry.setting);
    slot.baudRate = static_cast<std::uint32_t>(entry.baudRate);
    slot.setName(entry.port);
    slot.udpAddress = entry.udpHost;
    slot.mask = entry.addressMask;
    slot.secondUdpPort = entry.secondUdpPort;
    slot.udpDestinationPort = entry.udpPort;
    slot.imageCompression = entry.imageCompression;
    return slot;
}

} // namespace

std::uint32_t routedOutputMode(int storedMode)
{
    const auto mode = static_cast<std::uint32_t>(storedMode);
    // Only 1 is changed, to 2; 0, 2 and 3 pass through as stored.
    return mode == kModeHex ? kModeBinary : mode;
}

OutputRoutingWire outputRoutingWire(const devset::OutputRouting& routing)
{
    // Zeroed first, so the three padding bytes after the lead byte go out as 0.
    OutputRoutingWire wire {};
    wire[0] = routing.leadByte;
    for (std::size_t i = 0; i < routing.entries.size(); ++i) {
        const console::RemV4SlotConfig slot = slotOf(routing.entries[i]);
        // The slot's memory layout is the wire layout here. Entry i starts at 4 + 72 * i, so entry
        // 3 fills bytes 220 to 291.
        std::memcpy(wire.data() + kSlotsAt + i * sizeof(slot), &slot, sizeof(slot));
    }
    // Written byte by byte, lowest first, so this field's order does not depend on the host.
    const auto active = static_cast<std::uint32_t>(routing.activeSlot);
    for (std::size_t i = 0; i < 4; ++i)
        wire[kActiveSlotAt + i] = static_cast<std::uint8_t>(active >> (8 * i));
    return wire;
}

} // namespace positioning
