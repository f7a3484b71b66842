#pragma once
// The back end's data-output routing record, includable after Qt's headers:
// the record names its outputs `slots`, which Qt's keyword macro would eat.

#pragma push_macro("slots")
#undef slots
#include "console/devices/remv4/RemV4OutputRequest.h"

namespace console {
// Output `index` (0-3) of the routing, for code that sees Qt's keywords.
inline RemV4SlotConfig& routingEntry(RemV4OutputRequest& routing, std::size_t index) { return routing.slots.at(index); }
} // namespace console
#pragma pop_macro("slots")
