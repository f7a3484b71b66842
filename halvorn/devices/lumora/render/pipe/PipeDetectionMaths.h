#pragma once
// The pipe detection display's arithmetic, free of OpenGL: grid snapping,
// the gate's closest point, clearance colours, world rectangles, projections,
// the widget layout and its adaptation of grid step and time divisions.

#include "devices/lumora/render/pipe/GridSnap.h"
#include "devices/lumora/render/pipe/PipeDetectionTypes.h"

#include <QMatrix4x4>

namespace opengl {

// A plan view of no height (a gate that snaps to a line) or no width gets a
// quarter of the other extent about its middle, or one grid step when both
// are nil, so the layout never divides by zero. The extent does not follow
// the grid step otherwise, or the step's adaptation would feed on itself.
void ensureExtent(double& low, double& high, double otherExtent, double step);

// Over the closed gate polygon: the point closest to p and its distance.
// False (outputs untouched) without gate points.
bool findClosestEdgePoint(const app::Vec3& p, const std::vector<app::Vec3>& gate, app::Vec3& closest,
                          double& distance);

QColor clearanceColour(double clearance, double od);

struct GateBox {
    double minX = 0.0, maxY = 0.0, maxX = 0.0, minY = 0.0, width = 0.0, height = 0.0;
};
// False (box untouched) for a gate of 2 points or fewer.
bool gateBoundingBox(const std::vector<app::Vec3>& gate, GateBox& box);

struct WorldRects {
    std::array<WorldRect, 4> rects;
};
// Plan view from the snapped box; the histories share its ranges; the legend
// is the unit square.
WorldRects buildWorldRects(const GateBox& box, double step, double historyLength);
QMatrix4x4 viewportProjection(const WorldRect& rect, double zoom, bool enlarge);

struct PixelRects {
    std::array<PixelRect, 4> rects;
};
PixelRects layoutViewports(int width, int height, const WorldRect& plan, float upperBandFraction, int margin);

struct LabelTransform {
    double scale = 0.0;
    double offset = 0.0;
};
LabelTransform labelTransform(int pixelLow, int pixelSize, double worldLow, double worldSize, double zoom);

// The grid step after one layout pass: doubled when labels crowd, halved when
// sparse, never below kMinGridStep. changed tells whether the value changed:
// a rule that cannot act (halving the finest step, halving one division)
// leaves the layout settled rather than asking for another pass for ever.
double adaptGridStep(double step, double fx, double fy, bool& changed);
unsigned adaptTimeDivisions(unsigned divisions, double ft, bool& changed);

} // namespace opengl
