#pragma once
// What the sonar's model reads of a frame's zoom block (the frame answers
// its bearing limits, range and frequency itself). Every query is
// safe on any frame; those that need geometry answer 0 when it is missing.

#include <cstdint>

class CTgtImg;

namespace lumora {

constexpr double kDegreesPerRadian = 57.29577951308232;

// The frame carries a zoom image: flag set, pixels present, bounds non-zero.
bool hasZoomBlock(const CTgtImg& frame);
// Metres per zoom range line relative to the main image's: the zoom image's
// range-line compression over the main image's (1 when the latter is 0).
double zoomRangeScale(const CTgtImg& frame);

} // namespace lumora
