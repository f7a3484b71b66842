#pragma once
// Where the device names a view draws in one frame go: each name hangs below
// its device's place, and a name that would fall on one drawn before it in
// the same frame goes down a row, so two devices at one place both show
// their names. One per render context, filled as the renderers draw.

#include <QMatrix4x4>
#include <QRectF>
#include <QSizeF>

#include <vector>

namespace opengl {

class LabelRows {
public:
    // The row (0: at the place) of a name `size` wide and high in its own
    // plane, centred on the plane's origin and hanging below it, a row down
    // the plane's y axis; `toClip` carries the plane into the view's clip
    // space. The name's box at that row is kept for the names that follow.
    // A place behind the camera takes row 0 and keeps nothing (its box empty).
    struct Place {
        int row = 0;
        QRectF box;   // normalised device coordinates
    };
    Place take(const QMatrix4x4& toClip, QSizeF size);

    // The boxes, in normalised device coordinates, of the names taken so far.
    const std::vector<QRectF>& taken() const { return m_taken; }

    // The box, in normalised device coordinates, a name takes at `row`;
    // empty when the place is behind the camera.
    static QRectF boxAt(const QMatrix4x4& toClip, QSizeF size, int row);

private:
    std::vector<QRectF> m_taken;
};

} // namespace opengl
