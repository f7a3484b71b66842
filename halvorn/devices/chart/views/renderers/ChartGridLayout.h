#pragma once
// Where the chart grid puts its lines, labels and scale bar in the view's own
// frame (origin at the view's centre, x right, y up, half sizes W and H):
// n lines each way for an odd count n (n - 1 for an even one) cutting the
// view into equal bands, one label per line at its bottom or left end plus
// the north mark, and a scale bar half a grid spacing long in the lower left.

#include <QRectF>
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

// Which of the labels' boxes to draw, taken in the order given (the centre
// line's first, then outwards): each is kept when, widened by gap on every
// side, it meets no box kept before it, so that no two labels run together
// in a view too narrow (or too low) for all of them.
std::vector<bool> labelsClearOfEachOther(const std::vector<QRectF>& boxes, qreal gap);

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
