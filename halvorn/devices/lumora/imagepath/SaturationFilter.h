#pragma once
// The software saturation filter a passive sonar (replay, remote slave)
// applies to its current image: in every range-line segment that is both
// bright and saturated, the pixels below a share of the segment's maximum
// are dimmed.

#include <cstdint>

class CTgtImg;

namespace lumora {

struct SaturationFilterSettings {
    int sensitivity = 0;   // tenths of the segment maximum below which pixels are dimmed
    int level = 0;         // tenths removed from those pixels
};

struct SaturationReport {
    int largestMaximum = 0;
    float largestMean = 0.0f;
    int segmentsDimmed = 0;
};

// Segments per range line: two halves for 1024 beams in ping mode 4 or 9 and
// for 160 beams in ping mode 10, one otherwise.
int saturationSegments(std::uint32_t beams, int pingMode);

SaturationReport applySaturationFilter(CTgtImg& image, const SaturationFilterSettings& settings, int pingMode);

} // namespace lumora
