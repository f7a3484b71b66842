/*
 * Turns pointer positions into bearings and decides from them which sector limit is hit, dragged
 * or adjusted. The functions keep no state: the caller passes the target so far back into
 * draggedLimit() at each move.
 */
#include "devices/mechanical/render/SectorDrag.h"

#include <Qt>

#include <cmath>

namespace opengl {

namespace {
constexpr double kSectorPi = 3.14159265358979323846;
}

double pointBearing(QVector3D point, QVector3D mountingPosition, double mountingHeading)
{
    const double a = kSectorPi / 2.0 - mountingHeading * kSectorPi / 180.0;
    const double hx = std::cos(a), hy = std::sin(a);
    double vx = double(point.x()) - mountingPosition.x();
    double vy = double(point.y()) - mountingPosition.y();
    const double length = std::hypot(vx, vy);
    if (length > 0.0) {
        vx /= length;
        vy /= length;
    }
    // Cross product over dot product, ordered so that clockwise is positive: heading 0 and a point
    // due east give 90. Adding a full turn before fmod keeps the result from being negative.
    const double angle = (std::atan2(hy * vx - hx * vy, hx * vx + hy * vy) + 2.0 * kSectorPi) * 180.0 / kSectorPi;
    return std::fmod(angle, 360.0);
}

SectorLimit limitHit(double bearing, double start, double end)
{
    if (end - 1.0 < bearing && bearing < end + 1.0)
        return SectorLimit::End;
    if (start - 1.0 < bearing && bearing < start + 1.0)
        return SectorLimit::Start;
    return SectorLimit::None;
}

SectorLimit draggedLimit(SectorLimit target, double bearing, double s, double e)
{
    const double width = (e < s ? e + 360.0 : e) - s;
    // Crossing the other limit makes the sector's width jump by more than half a turn. With limits
    // 45 and 135, a start moved to 150 gives 345 against 90, so the end takes over.
    if (target == SectorLimit::Start && std::fabs(((bearing > e ? e + 360.0 : e) - bearing) - width) > 180.0)
        return SectorLimit::End;
    if (target == SectorLimit::End && std::fabs(((bearing < s ? bearing + 360.0 : bearing) - s) - width) > 180.0)
        return SectorLimit::Start;
    return target;
}

int limitCursor(double bearing) { return std::fmod(bearing + 45.0, 180.0) < 90.0 ? Qt::SizeHorCursor : Qt::SizeVerCursor; }

std::optional<double> widenedEnd(double start, double end)
{
    if (end > start && end - start < 2.0)
        return std::fmod(start + 3.0, 360.0);
    return std::nullopt;
}

} // namespace opengl
