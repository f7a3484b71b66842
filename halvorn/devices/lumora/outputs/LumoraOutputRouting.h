#pragma once
// The sonar's data-output routing in the two shapes that meet in the panel:
// the record the model stores and sends to the back end, and the one the
// routing table edits. Both hold the same four output entries.

#include "devicesettings/OutputRouting.h"
#include "devices/lumora/outputs/RemV4Routing.h"

#include <cstdint>

namespace gui::lumora {

// The entry's line is UDP (the table's "UDP" port).
constexpr std::uint32_t kUdpComms = 1;

devset::OutputRouting toTableRouting(const console::RemV4OutputRequest& request);
// The entries of `routing` over a copy of `base` (its size and spare words kept).
console::RemV4OutputRequest toModelRouting(const devset::OutputRouting& routing,
                                           const console::RemV4OutputRequest& base);

// Some output is switched on and sends over UDP.
bool udpOutputRunning(const console::RemV4OutputRequest& request);

} // namespace gui::lumora
