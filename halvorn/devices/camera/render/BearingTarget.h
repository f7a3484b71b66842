#pragma once
// What the camera's target bearing indicator steers to: the current survey-lane
// waypoint seen from the own position, or else the first chart marker that
// carries a target bearing; and when a lane waypoint counts as passed.

#include "devices/camera/render/CompassOverlayGeometry.h"

#include <QColor>

#include <cstdint>
#include <memory>
#include <vector>

class CLatLong;
class ChartMarker;

namespace devset {
struct AreaDefinitionSettings;
}

namespace gui {
namespace overlay {

struct BearingTarget {
    bool valid = false;
    double bearing = 0.0;   // degrees from grid north, 0..360
    QColor colour;
    bool fromLane = false;
    std::uint32_t laneIndex = 0;   // the waypoint steered to, with fromLane
    double distance = 0.0;         // metres to the waypoint, with fromLane
};

// The waypoint `currentLane` of the lanes while they are displayed: nothing
// for an index beyond the lane points, a waypoint with a zero coordinate, or
// an own position that is invalid or at (0, 0).
BearingTarget laneTarget(const devset::AreaDefinitionSettings& lanes, const CLatLong& own, int ellipsoidIndex);

// The first marker, in list order, whose target bearing is above 0.
BearingTarget markerTarget(const std::vector<std::shared_ptr<ChartMarker>>& markers);

// The lane point after `index`, back to 0 after the last.
std::uint32_t nextLanePoint(const devset::AreaDefinitionSettings& lanes, std::uint32_t index);

// Whether the waypoint at `index` has been passed: it is closer than half the
// spacing of lane points 1 and 2, and has moved abeam or behind (|relative|
// above 90 and growing since `lastRelative`). On an even waypoint the next
// lane must lie within 60 degrees to starboard of the heading. Fewer than
// three lane points never advance.
bool lanePointReached(const devset::AreaDefinitionSettings& lanes, std::uint32_t index, double distance,
                      double relative, double lastRelative, double heading, int ellipsoidIndex);

} // namespace overlay
} // namespace gui
