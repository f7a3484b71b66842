#pragma once
// The device type id of an imaging sonar from the type code and flag word its
// status reports comes from the model tables; the head number is read here.

#include <cstdint>

#include "framework/base/LumoraModelTables.h"

namespace gui {

// The slave head's place in its group from the flag word (bits 1-2).
inline std::uint16_t headNumberOf(std::uint16_t flagWord) { return (flagWord >> 1) & 3; }

} // namespace gui
