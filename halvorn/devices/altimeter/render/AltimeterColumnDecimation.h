#pragma once
// One waterfall column cut to the pixel rows it covers on the screen. A scan
// of 1024 samples drawn over a few hundred rows is mostly sub-pixel
// triangles, which a software rasteriser pays for one by one; a column of one
// point per row looks the same. Each sample goes to its nearest point and a
// point keeps the highest of its samples, so no echo is lost, only moved by
// at most half a row. The waterfall's drawing program follows the same rule
// on the GPU.

#include <cstdint>

namespace gui::altimeter {

// Points a column of `samples` samples needs when it spans `rows` pixel rows:
// one per row boundary, at least 2 and never more than the samples; 0 for
// fewer than two samples.
int columnPointCount(int samples, double rows);

// Levels of `points` evenly spaced points from `samples` evenly spaced
// samples (points <= samples): each point the peak of the samples nearest it.
void peakLevels(const std::uint8_t* samples, int count, int points, std::uint8_t* levels);

} // namespace gui::altimeter
