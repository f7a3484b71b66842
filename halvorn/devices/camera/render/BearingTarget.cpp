/*
 * Chooses the point the bearing indicator steers to and decides when a lane waypoint has been
 * passed. laneTarget and markerTarget return a target that stays invalid unless their checks
 * succeed. lanePointReached judges a distance and relative bearings supplied by the caller, and
 * nextLanePoint gives the index to go on with. Nothing is stored between calls, so the caller
 * keeps the current index and the previous relative bearing.
 */
#include "devices/camera/render/BearingTarget.h"

#include "charts/geodesy/EastingNorthing.h"
#include "charts/geodesy/LatLong.h"
#include "charts/geodesy/TransverseMercator.h"
#include "charts/geodesy/UTMZone.h"
#include "charts/records/ChartMarker.h"
#include "application/records/AreaDefinitionSettings.h"

#include <cmath>

namespace gui {
namespace overlay {

namespace {

constexpr double kDegrees = 57.29577951308232;

// Does not check the index; callers make sure it is within the lane points.
CLatLong lanePoint(const devset::AreaDefinitionSettings& lanes, std::size_t index)
{
    const devset::CV3& p = lanes.lanePoints[index];
    return CLatLong(p.y, p.x, 0.0);
}

// Only a position with both coordinates at 0 is refused, so an own position on the equator or the
// prime meridian still counts.
bool usable(const CLatLong& position)
{
    return position.isValid() && !(position.latitude == 0.0 && position.longitude == 0.0);
}

// The lane from point a to point b in a's zone, so that a lane across a zone
// edge keeps its length and direction.
bool laneVector(const devset::AreaDefinitionSettings& lanes, std::size_t a, std::size_t b, int ellipsoidIndex,
                double& dE, double& dN)
{
    const CLatLong from = lanePoint(lanes, a), to = lanePoint(lanes, b);
    if (!from.isValid() || !to.isValid())
        return false;
    const CUTMZone zone(from, false);
    const CUTMEastingNorthing ea = latLongToUTM(from, ellipsoidIndex, zone);
    const CUTMEastingNorthing eb = latLongToUTM(to, ellipsoidIndex, zone);
    dE = eb.easting - ea.easting;
    dN = eb.northing - ea.northing;
    return std::isfinite(dE) && std::isfinite(dN);
}

double signedDegrees(double degrees) { return degrees > 180.0 ? degrees - 360.0 : degrees; }

} // namespace

BearingTarget laneTarget(const devset::AreaDefinitionSettings& lanes, const CLatLong& own, int ellipsoidIndex)
{
    BearingTarget target;
    if (!lanes.displayed)
        return target;
    const std::uint32_t index = lanes.word;
    // An empty list ends here too, since even index 0 is then out of range.
    if (index >= lanes.lanePoints.size())
        return target;
    const devset::CV3& point = lanes.lanePoints[index];
    if (point.x == 0.0 || point.y == 0.0)
        return target;
    const CLatLong waypoint = lanePoint(lanes, index);
    if (!usable(waypoint) || !usable(own))
        return target;
    const Bearing b = bearingTo(own, waypoint, ellipsoidIndex);
    if (!b.valid)
        return target;
    target.valid = true;
    target.bearing = b.degrees;
    target.distance = b.distance;
    target.colour = lanes.colour;
    target.fromLane = true;
    target.laneIndex = index;
    return target;
}

// Null entries are skipped. The distance stays 0 and fromLane false, so only the bearing and
// colour carry meaning.
BearingTarget markerTarget(const std::vector<std::shared_ptr<ChartMarker>>& markers)
{
    BearingTarget target;
    for (const std::shared_ptr<ChartMarker>& marker : markers)
        if (marker && marker->getTargetBearing() > 0.0) {
            target.valid = true;
            target.bearing = marker->getTargetBearing();
            target.colour = marker->getDrawColour();
            return target;
        }
    return target;
}

std::uint32_t nextLanePoint(const devset::AreaDefinitionSettings& lanes, std::uint32_t index)
{
    // Widened before adding, so the largest 32-bit index does not wrap where size_t is wider. With
    // four points, 2 gives 3 and 3 gives 0.
    const std::size_t next = std::size_t(index) + 1;
    return next >= lanes.lanePoints.size() ? 0 : static_cast<std::uint32_t>(next);
}

bool lanePointReached(const devset::AreaDefinitionSettings& lanes, std::uint32_t index, double distance,
                      double relative, double lastRelative, double heading, int ellipsoidIndex)
{
    if (lanes.lanePoints.size() < 3 || index >= lanes.lanePoints.size())
        return false;
    double dE = 0.0, dN = 0.0;
    if (!laneVector(lanes, 1, 2, ellipsoidIndex, dE, dN))
        return false;
    const double spacing = std::hypot(dE, dN);
    // With points 1 and 2 lying 50 m apart, the distance must be under 25 m; a relative bearing of
    // 95 after 92 then passes, 92 after 95 does not. A NaN fails as well.
    if (!(distance < spacing * 0.5 && std::fabs(relative) > 90.0 && std::fabs(relative) > std::fabs(lastRelative)))
        return false;
    if (index % 2 == 0) {
        if (!laneVector(lanes, index, nextLanePoint(lanes, index), ellipsoidIndex, dE, dN))
            return false;
        const double direction = signedDegrees(std::atan2(dE, dN) * kDegrees);
        // Both angles are signed, so the difference may need one turn taken off or added:
        // direction -170 and heading 170 give -340, which becomes 20.
        double d = direction - signedDegrees(heading);
        if (d > 180.0)
            d -= 360.0;
        else if (d < -180.0)
            d += 360.0;
        if (d > 60.0)
            return false;
    }
    return true;
}

} // namespace overlay
} // namespace gui
