/*
 * Converts view points into bearings and uses them to grab, move and commit an edge of the fan. A
 * drag goes through hitEdge, which records the edge, then dragEdge, then commitEdge, all on one
 * GridImageState. Only commitEdge tells the model. hitEdge leaves the dragging flag alone, so its
 * caller has to set it or commitEdge does nothing.
 */
#include "devices/lumora/render/GridEdgeDrag.h"

#include "opengl/sonar/GridImageState.h"
#include "devices/lumora/render/LumoraFanSource.h"

#include <algorithm>
#include <cmath>

namespace opengl {

namespace {

constexpr double kDragDegreesPerRadian = 180.0 / M_PI;
constexpr double kGrabDegrees = 1.0;
constexpr double kClosestEdges = 5.0;

} // namespace

double gridBearingAt(const LumoraFanSource& device, QPointF point)
{
    const QPointF d = point - device.origin();
    const double length = std::hypot(d.x(), d.y());
    if (length == 0.0)
        return 0.0;
    const double vx = d.x() / length;
    const double vy = d.y() / length;
    const double heading = (90.0 - device.mountingRotation()) / kDragDegreesPerRadian;
    const double fx = std::cos(heading);
    const double fy = std::sin(heading);
    // The cross and dot products give the signed angle from the heading. With no rotation the
    // heading is (0, 1), so a point on the +x side yields atan2(1, 0) and the result is -90.
    return -std::atan2(fy * vx - fx * vy, fy * vy + fx * vx) * kDragDegreesPerRadian;
}

bool hitEdge(GridImageState& state, const LumoraFanSource& device, QPointF point)
{
    if (!device.apertureAdjustable() || device.minifiedMode())
        return false;
    const QPointF d = point - device.origin();
    if (std::hypot(d.x(), d.y()) > state.range)
        return false;
    const double b = gridBearingAt(device, point);
    const double sign = device.drawInvertX() ? -1.0 : 1.0;
    if (std::fabs(b - sign * state.start) < kGrabDegrees) {
        state.edge = kStartEdge;
        return true;
    }
    if (std::fabs(b - sign * state.end) < kGrabDegrees) {
        state.edge = kEndEdge;
        return true;
    }
    return false;
}

void dragEdge(GridImageState& state, const LumoraFanSource& device, QPointF point)
{
    double b = gridBearingAt(device, point);
    if (device.drawInvertX())
        b = -b;
    if (state.edge == kStartEdge) {
        // fovMax is applied last and so wins. With end -30, fovMax 65 and an inner start of -60, a
        // pointer at -50 gives -25 and one at 80 gives 65.
        state.start = std::min(device.fovMax(), std::max({b, state.end + kClosestEdges, device.apertureInnerStart()}));
        if (state.symmetric)
            state.end = -state.start;
    } else {
        state.end = std::max(device.fovMin(), std::min({b, state.start - kClosestEdges, device.apertureInnerEnd()}));
        if (state.symmetric)
            state.start = -state.end;
    }
}

void commitEdge(GridImageState& state, LumoraFanSource& device)
{
    if (!state.dragging)
        return;
    // Cleared before the model is told, so a repeated call sends nothing.
    state.dragging = false;
    const double moved = state.edge == kStartEdge ? state.start : state.end;
    if (state.symmetric)
        device.changeAperture(std::fabs(2.0 * moved));
    else if (state.edge == kStartEdge)
        device.changeApertureStart(state.start);
    else
        device.changeApertureEnd(state.end);
}

} // namespace opengl
