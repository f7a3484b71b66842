#pragma once
// The data kind written into a V4 data block for a decoded item type
// (shared by the generic device, the hubs and the network output device).

#include <cstdint>

namespace console {

constexpr uint8_t kUnknownDataKind = 0xFF;

uint8_t dataKindOf(uint32_t decodedType);

} // namespace console
