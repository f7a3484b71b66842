#pragma once
// Dragging an edge of the fan on its grid to change the sonar's aperture:
// which edge a point grabs, where a drag may take it, and what is sent to
// the model when the mouse lets go.

#include <QPointF>

namespace opengl {

class LumoraFanSource;
struct GridImageState;

constexpr int kStartEdge = 0;
constexpr int kEndEdge = 2;

// Bearing of a view point about the sonar's origin, degrees, positive to the
// left of straight ahead.
double gridBearingAt(const LumoraFanSource& device, QPointF point);

// True, with state.edge set, when the point is within a degree of an edge
// of the fan (no farther out than its range) and the model lets the user
// change its aperture.
bool hitEdge(GridImageState& state, const LumoraFanSource& device, QPointF point);

// Moves the dragged edge towards the point, keeping the edges 5 degrees
// apart, inside the field of view and on their side of the inner limits;
// the other edge follows for a symmetric aperture. Returns the new start
// and end in the state's fields.
void dragEdge(GridImageState& state, const LumoraFanSource& device, QPointF point);

// Ends a drag: the moved edge (or the whole aperture) goes to the model.
void commitEdge(GridImageState& state, LumoraFanSource& device);

} // namespace opengl
