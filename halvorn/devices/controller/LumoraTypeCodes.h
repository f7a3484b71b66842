#pragma once
// The device type id of an imaging sonar from the type code and flag word its status reports.

#include <cstdint>

namespace gui {

// 0 when the code names no imaging-sonar type (a code 28 head without a slave bit among them).
int lumoraDeviceTypeFromSonarType(std::int16_t typeCode, std::uint16_t flagWord);
// The slave head's place in its group from the flag word (bits 1-2).
inline std::uint16_t headNumberOf(std::uint16_t flagWord) { return (flagWord >> 1) & 3; }

} // namespace gui
