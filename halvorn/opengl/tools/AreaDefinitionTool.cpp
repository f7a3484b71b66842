/*
 * Holds the outlined points and derives the survey lanes from them. The add, update and reset
 * slots change the list and announce it with setPointsChanged, but do not compute lanes; that
 * happens when a list arrives through onPointsChanged() in survey mode, when a lane setting
 * changes, or after centring. computeLanes() and onCentreLanesOnChart() both go through
 * orderCorners(), so they can address corners by compass position whatever order the points were
 * placed in.
 */
#include "opengl/tools/AreaDefinitionTool.h"

#include "application/project/ProjectSettings.h"

#include "application/geodesy/UtmGrid.h"

#include "logger/Log.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace gui {

using app::isValidUtm;
using app::latLongToUtm;
using app::UtmPosition;
using app::utmToLatLong;
using app::utmZoneOf;

namespace {

constexpr std::size_t kCorners = 4;

// The test area is a square, not a circle: with radius 5 an offset of (4,4) is near, although it
// is about 5.7 away. Height is ignored.
bool nearTo(const CV3& a, const CV3& b, double radius)
{
    return std::fabs(a.x - b.x) < radius && std::fabs(a.y - b.y) < radius;
}

// Latitudes compared at a millionth of a degree, as the corners are sorted.
long long latitudeKey(double y) { return static_cast<long long>(y * 1000000.0); }

// Height is taken from the start point, not interpolated. With a single lane steps is 0, and the
// early return avoids dividing by zero.
CV3 lerp(const CV3& from, const CV3& to, int step, int steps)
{
    if (steps <= 0)
        return from;
    const double t = double(step) / double(steps);
    return CV3{from.x + t * (to.x - from.x), from.y + t * (to.y - from.y), from.z};
}

} // namespace

AreaDefinitionTool::AreaDefinitionTool(QObject* parent) : ToolBase(parent) {}

bool AreaDefinitionTool::isNearPoint(CV3 point, double radius) const
{
    int index = -1;
    return findPoint(point, radius, index);
}

bool AreaDefinitionTool::findPoint(CV3 point, double radius, int& index) const
{
    return findPointIn(point, radius, index, m_points);
}

bool AreaDefinitionTool::findPointIn(CV3 point, double radius, int& index, const std::vector<CV3>& points)
{
    index = -1;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (nearTo(points[i], point, radius)) {
            index = int(i);
            return true;
        }
    }
    return false;
}

std::vector<CV3> AreaDefinitionTool::orderCorners(const std::vector<CV3>& points)
{
    if (points.size() <= kCorners)
        return points;
    // The two southernmost of the first four points form the south pair and the others the north
    // pair; each pair is then split by longitude. Stable sorting keeps list order for latitudes
    // with equal keys.
    std::array<int, kCorners> bySouth{0, 1, 2, 3};
    std::stable_sort(bySouth.begin(), bySouth.end(),
                     [&points](int a, int b) { return latitudeKey(points[a].y) < latitudeKey(points[b].y); });
    auto westFirst = [&points](int a, int b) { return points[a].x <= points[b].x ? std::pair{a, b} : std::pair{b, a}; };
    const auto [southWest, southEast] = westFirst(bySouth[0], bySouth[1]);
    const auto [northWest, northEast] = westFirst(bySouth[2], bySouth[3]);
    return {points[southWest], points[northWest], points[northEast], points[southEast], points[kCorners]};
}

void AreaDefinitionTool::onAddPoint(CV3 point)
{
    // A rectangle starts with both corners on the same spot, so the list has two points at once
    // and the following updates of the last point stretch it.
    if (m_mode == eAreaRectangle) {
        m_points.clear();
        m_points.push_back(point);
    }
    m_points.push_back(point);
    emit setPointsChanged(m_points);
}

void AreaDefinitionTool::onUpdatePoint(CV3 point, int index)
{
    if (m_points.empty())
        return;
    // An index outside the list, such as the default -1, means the last point, the one just added.
    if (index < 0 || std::size_t(index) >= m_points.size())
        index = int(m_points.size()) - 1;
    m_points[std::size_t(index)] = point;
    emit setPointsChanged(m_points);
}

void AreaDefinitionTool::onReset()
{
    m_points.clear();
    emit setPointsChanged(m_points);
}

// Takes the list without emitting setPointsChanged, so a sender connected to that signal gets no
// echo.
void AreaDefinitionTool::onPointsChanged(std::vector<CV3> points)
{
    m_points = std::move(points);
    if (m_mode == eAreaSurvey)
        computeLanes();
}

void AreaDefinitionTool::onSetMode(EAreaDefintionMode mode)
{
    m_mode = mode;
    emit setButtonsEnabledState(mode != eAreaRectangle);
}

void AreaDefinitionTool::onSetNumLanes(int val)
{
    m_numLanes = val;
    computeLanes();
}

void AreaDefinitionTool::onSetStartPoint(int val)
{
    m_startPoint = val;
    computeLanes();
}

void AreaDefinitionTool::onToggleLaneDirection(bool isNS)
{
    m_isNS = isNS;
    computeLanes();
}

void AreaDefinitionTool::computeLanes()
{
    // Without a first point, or with one at exactly 0/0, the previous lanes stay and no signal
    // goes out.
    if (m_points.empty() || (m_points.front().x == 0.0 && m_points.front().y == 0.0))
        return;
    std::vector<CV3> q = orderCorners(m_points);
    if (q.size() < kCorners)
        return;
    // From here the first lane runs q[0] to q[1] and the last one q[3] to q[2]. North-south that
    // is south-west to north-west; the swap makes it south-west to south-east.
    if (!m_isNS)
        std::swap(q[1], q[3]);
    // The swaps bring the chosen corner to q[0] and keep the lane direction. Start 2 north-south
    // gives north-west, south-west, south-east, north-east, so lane one runs south along the west
    // side. Other values start south-west.
    switch (m_startPoint) {
    case 2:
        if (m_isNS) {
            std::swap(q[0], q[1]);
            std::swap(q[2], q[3]);
        } else {
            std::swap(q[0], q[3]);
            std::swap(q[1], q[2]);
        }
        break;
    case 3:
        std::swap(q[0], q[2]);
        std::swap(q[1], q[3]);
        break;
    case 4:
        if (m_isNS) {
            std::swap(q[0], q[3]);
            std::swap(q[1], q[2]);
        } else {
            std::swap(q[2], q[3]);
            std::swap(q[0], q[1]);
        }
        break;
    default:
        break;
    }
    m_lanePoints.clear();
    const int lanes = std::max(m_numLanes, 0);
    // One lane runs along the start side; more are spread evenly to the far side.
    const int steps = lanes - 1;
    for (int k = 0; k < lanes; ++k) {
        const CV3 a = lerp(q[0], q[3], k, steps);
        const CV3 b = lerp(q[1], q[2], k, steps);
        // Odd lanes are reversed so that one begins on the side where the last ended. Three lanes
        // over a 10 by 10 square: (0,0)-(0,10), (5,10)-(5,0), (10,0)-(10,10).
        if (k % 2 == 0) {
            m_lanePoints.push_back(a);
            m_lanePoints.push_back(b);
        } else {
            m_lanePoints.push_back(b);
            m_lanePoints.push_back(a);
        }
    }
    emit setLanePointsChanged(m_lanePoints);
}

void AreaDefinitionTool::onCentreLanesOnChart(app::CLatLong origin)
{
    if (!origin.isSet())
        return;
    const std::vector<CV3> ordered = orderCorners(m_points);
    if (ordered.size() < kCorners)
        return;
    // The origin's zone and hemisphere serve for all corners, even one beyond the zone border,
    // because eastings from different zones cannot be subtracted.
    const int zone = utmZoneOf(origin.longitude());
    const bool southern = origin.latitude() < 0.0;
    // The ellipsoid of the application's coordinate settings.
    const app::ProjectSettings* project = app::ProjectSettings::instance();
    const app::CEllipsoid::eEllipsoid ellipsoid = project ? project->coordinates.ellipsoid : app::CEllipsoid::WGS84;
    auto toGrid = [&](const CV3& p) { return latLongToUtm(p.y, p.x, zone, southern, ellipsoid); };
    const UtmPosition southWest = toGrid(ordered[0]);
    const UtmPosition northEast = toGrid(ordered[2]);
    // The centre is the middle of the south-west to north-east diagonal, not the handle. Shifting
    // in grid metres keeps the area's size, which a shift in degrees would not at another
    // latitude.
    const UtmPosition centre{(southWest.easting + northEast.easting) / 2.0,
                             (southWest.northing + northEast.northing) / 2.0};
    const UtmPosition target = latLongToUtm(origin.latitude(), origin.longitude(), zone, southern, ellipsoid);
    std::vector<CV3> moved;
    moved.reserve(ordered.size());
    for (const CV3& p : ordered) {
        UtmPosition grid = toGrid(p);
        grid.easting += target.easting - centre.easting;
        grid.northing += target.northing - centre.northing;
        // A corner that leaves the zone's grid would come back distorted: the
        // area is left where it is rather than bent.
        if (!isValidUtm(grid)) {
            SYS_LOG(warning) << "Survey area not centred: a corner falls outside UTM zone " << zone;
            // The shifted corners are still in a local list, so leaving here changes and announces
            // nothing.
            return;
        }
        CV3 back = p;
        utmToLatLong(grid, zone, southern, ellipsoid, back.y, back.x);
        moved.push_back(back);
    }
    // The signal must come before the std::move, which would leave an empty list to send.
    emit setPointsChanged(moved);
    m_points = std::move(moved);
    if (m_mode == eAreaSurvey)
        computeLanes();
}

} // namespace gui
