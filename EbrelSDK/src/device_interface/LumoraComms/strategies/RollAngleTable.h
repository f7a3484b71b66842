#pragma once
// The fixed fan that roll correction lays a detection record's beams on:
// beam k of n at atan(tan 65° × (2k − (n − 1)) / (n − 1)), radians, which for
// 256 beams runs from −65° to +65°.

#include <cstdint>
#include <vector>

namespace lmr {

// The fan of n beams; fewer than two beams have none.
std::vector<float> rollAngleTable(uint32_t beamCount);

} // namespace lmr
