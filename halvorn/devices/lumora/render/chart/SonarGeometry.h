#pragma once
// The geometry the imaging sonar's chart and scene renderers share, as pure
// functions of a frame: the extent of the off-screen image, the bearings the
// grid is built for, the grid's rings and radial lines, and a mosaic tile's
// rectangle. Frames come from the wire, so the bearing table is checked
// before any index is used; a frame that fails the check yields nothing.

#include <QVector3D>

#include <functional>
#include <vector>

class CTgtImg;

namespace opengl {

// The bearings (radians) of the frame's beams when its table covers every
// beam with finite values; empty otherwise.
std::vector<double> validBearings(const CTgtImg& image);

// The off-screen image's extent in sonar metres (apex at the origin, y ahead).
struct ImageExtent {
    double left = 0.0;
    double right = 0.0;
    double top = 0.0;
};
bool imageExtent(const CTgtImg& image, double range, ImageExtent& out);

// The bearings (degrees, start >= end) the grid is built for: the frame's
// first and last bearings when its table holds them in that order, else the
// aperture's.
void gridBearings(const CTgtImg* image, double apertureStart, double apertureEnd, double& start, double& end);

struct SectorGrid {
    std::vector<std::vector<QVector3D>> rings;   // each a line strip
    std::vector<QVector3D> radials;              // pairs: apex, range
};

// spacing: the ring spacing in metres for the range (as the fan view's grid
// chooses it). fovMin and fovMax: the sonar's bearing limits in degrees.
constexpr int kGridSegments = 90;
SectorGrid buildSectorGrid(double start, double end, double range, double spacing, double fovMin, double fovMax);

// A mosaic tile's rectangle in sonar metres.
struct TileRect {
    double xL = 0.0, xR = 0.0, yB = 0.0, yT = 0.0;
    double halfWidth = 0.0, halfHeight = 0.0, radius = 0.0;
};
bool tileRect(const CTgtImg& image, TileRect& out);

// v turned by the heading (degrees) about (0, 0, -1): clockwise seen from above.
QVector3D turnedByHeading(const QVector3D& v, double headingDeg);

} // namespace opengl
