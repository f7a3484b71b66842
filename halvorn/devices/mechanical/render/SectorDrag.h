#pragma once
// Dragging a scanning sonar's sector limits in its view: which limit the
// pointer is on, the limit a drag moves (it swaps rather than inverting the
// sector), the cursor over a limit and the widening of a sector left
// narrower than 2 degrees. Bearings in degrees, [0, 360).

#include <QVector3D>

#include <optional>

namespace opengl {

enum class SectorLimit { None = -1, Start = 0, End = 2 };

// The clockwise angle from the mounting's heading direction to the point
// seen from the mounting position.
double pointBearing(QVector3D point, QVector3D mountingPosition, double mountingHeading);
// Within 1 degree of a limit; the end wins when both are.
SectorLimit limitHit(double bearing, double start, double end);
// The limit a move to `bearing` drags, given the one dragged so far.
SectorLimit draggedLimit(SectorLimit target, double bearing, double start, double end);
// Qt::SizeHorCursor or Qt::SizeVerCursor for a limit at `bearing`.
int limitCursor(double bearing);
// The end bearing a released drag leaves, when the sector is narrower than 2 degrees.
std::optional<double> widenedEnd(double start, double end);

} // namespace opengl
