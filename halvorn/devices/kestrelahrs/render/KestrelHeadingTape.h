#pragma once
// The data side of the unit's heading tape: headings brought into [0, 360),
// the tape's vertices (6 units a degree, 100 degrees), the scale of the
// view's width and the values of the tape's labels.

#include <vector>

namespace gui {

struct KestrelHeadingTape {
    static constexpr int kUnitsPerDegree = 6;
    static constexpr int kTapeUnits = 600;
    static constexpr int kNarrowHalfWidth = 480;

    static double normalised(double heading);
    // Line segments, 3 floats a vertex: the base line and the ticks below it.
    static std::vector<float> vertices();
    // 0.75 when half the view's width is 480 or less, else 1.
    static float scaleFor(int width) { return width / 2 <= kNarrowHalfWidth ? 0.75f : 1.0f; }
    // Label k (0 ... 10) of the tape around the heading, in 0 ... 359.
    static int labelValue(double heading, int k);
    // How far the tape is moved left for the heading's part of its decade, in tape units.
    static float offsetUnits(double heading);
};

} // namespace gui
