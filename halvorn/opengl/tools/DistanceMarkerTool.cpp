/*
 * Keeps the marker and set point positions and finds which of them a point in the view touches.
 * Hit tests compare with y as drawn, while stored positions stay unmirrored. A move stores the new
 * position before emitting it, so a slot that reads settings() sees the new value.
 */
#include "opengl/tools/DistanceMarkerTool.h"

#include <cmath>

namespace gui {

DistanceMarkerTool::DistanceMarkerTool(QObject* parent) : ToolBase(parent) {}

void DistanceMarkerTool::onSetDistanceMarkerSettings(DistanceMarkerSettings distanceMarkerSettings)
{
    m_settings = distanceMarkerSettings;
}

void DistanceMarkerTool::moveDistanceMarker(CV3 position)
{
    // In an inverted view a marker dragged to drawn y 3 is stored as -3, and drawnY turns it back
    // into 3.
    if (m_markerDragged && m_settings.inverted)
        position.y = -position.y;
    m_settings.markerPosition = position;
    emit setDistanceMarkerPosition(position);
    emit updateRenderer();
}

void DistanceMarkerTool::moveSetPoint(CV3 position)
{
    if (m_setPointDragged && m_settings.inverted)
        position.y = -position.y;
    m_settings.setPointPosition = position;
    emit setSetPoint(position);
}

bool DistanceMarkerTool::near(const CV3& position, const CV3& point, double radius) const
{
    // The bounds are strict: with radius 0.5 an offset of exactly 0.5 in x or y misses.
    return std::fabs(position.x - point.x) < radius && std::fabs(drawnY(position.y) - point.y) < radius;
}

bool DistanceMarkerTool::hitTest(CV3 point, double radius) const
{
    bool isSetPoint = false;
    return findMarker(point, radius, isSetPoint);
}

bool DistanceMarkerTool::findMarker(CV3 point, double radius, bool& isSetPoint) const
{
    isSetPoint = near(m_settings.setPointPosition, point, radius);
    return isSetPoint || near(m_settings.markerPosition, point, radius);
}

} // namespace gui
