#pragma once
// Where the chart grid puts its lines, labels and scale bar in the view's own
// frame (origin at the view's centre, x right, y up, half sizes W and H):
// n lines each way for an odd count n (n - 1 for an even one) cutting the
// view into equal bands, one label per line at its bottom or left end plus
// the north mark, and a scale bar half a grid spacing long in the lower left.

#include <QSizeF>
#include <QVector3D>

#include <vector>

namespace views {

// x, y, z of two vertices per line: the centre lines first, then the pairs
// further out.
std::vector<float> chartGridLines(int lineCount, float halfWidth, float halfHeight);

struct GridLabelSlot {
    enum Kind { North, Bottom, Left };
    Kind kind = North;
    QVector3D anchor;
    // Bottom: the view x of its vertical line; Left: the view y of its
    // horizontal line.
    float offset = 0.0f;
};
// The north mark first, then per band outwards: bottom +, bottom -, left +,
// left - (the centre lines once).
std::vector<GridLabelSlot> chartGridLabelSlots(int lineCount, float halfWidth, float halfHeight);

struct ScaleBar {
    float length = 0.0f;   // view units: half a grid spacing
    float height = 0.0f;   // half a grid spacing up
    QVector3D centre;
};
// From the line count as stored (not made odd).
ScaleBar chartScaleBar(int lineCount, const QSizeF& viewSize);
// The unit bar: a base line and 11 ticks, two vertices each.
std::vector<float> chartScaleBarVertices();

} // namespace views
