#pragma once
// The positioning system's data-output routing as the hub is sent it: the
// node whose data are routed (one byte, padded to 32 bits), the four outputs
// (72 bytes each, in the back end's slot layout, the port name a fixed
// NUL-terminated text) and the output last edited (32 bits), little-endian.

#include "devicesettings/OutputRouting.h"

#include <array>
#include <cstdint>

namespace positioning {

constexpr std::size_t kOutputRoutingWireSize = 296;

using OutputRoutingWire = std::array<std::uint8_t, kOutputRoutingWireSize>;

OutputRoutingWire outputRoutingWire(const devset::OutputRouting& routing);

// An output's mode as the routing numbers modes ("ASCII" 0, "Hex" 1,
// "Binary" 2, "CSV" 3). The positioning outputs offer only ASCII and binary,
// and their mode combo once stored binary as its item index, 1: that
// reaches the hub as binary too.
std::uint32_t routedOutputMode(int storedMode);

} // namespace positioning
