/*
 * Keeps a GPS trail as a deque with the newest fix at the front, and turns it into export text; it
 * also builds the vessel outline. An added fix is first checked against the times already held,
 * then room is made by thinning, and only then is it gridded and pushed. Grid positions are stored
 * with each point, so a change of ellipsoid needs a regrid.
 */
#include "devices/gps/render/GpsTrail.h"

#include "charts/geodesy/TransverseMercator.h"
#include "charts/geodesy/UTMZone.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace gpsrender {

namespace {

constexpr std::size_t kDenseNewest = 10;

void grid(TrailPoint& point, int ellipsoid)
{
    // An unset position gets grid 0, 0 instead of going through the projection, and still takes
    // its place in the trail.
    if (!point.position.isValid()) {
        point.easting = point.northing = 0.0;
        return;
    }
    const CUTMEastingNorthing en = latLongToUTM(point.position, ellipsoid, getUTMZone(point.position, true));
    point.easting = en.easting;
    point.northing = en.northing;
}

} // namespace

void GpsTrail::thin(std::deque<TrailPoint>& points)
{
    const std::size_t n = points.size();
    // With 11 points or fewer no index lies between 10 and n - 2, so nothing could go.
    if (n < kDenseNewest + 2)
        return;
    std::deque<TrailPoint> kept;
    for (std::size_t k = 0; k < n; ++k) {
        // Indices whose distance to the oldest is odd, from the eleventh on, go.
        const bool goes = k >= kDenseNewest && k <= n - 2 && (n - 1 - k) % 2 == 1;
        if (!goes)
            kept.push_back(points[k]);
    }
    points.swap(kept);
}

bool GpsTrail::add(double latitude, double longitude, double height, std::int64_t time, int limit, int ellipsoid)
{
    for (std::size_t i = 0; i < m_points.size(); ++i) {
        const TrailPoint& p = m_points[i];
        // Times never rise from front to back, so a later point, if there is one, is found at
        // index 0 and the whole trail goes.
        if (p.time > time) {
            m_points.erase(m_points.begin() + static_cast<std::ptrdiff_t>(i), m_points.end());
            break;
        }
        if (p.time == time && p.position.latitude == latitude && p.position.longitude == longitude)
            return false;
    }
    // A limit of 0 or less counts as 1, which leaves just the new fix.
    const std::size_t n = static_cast<std::size_t>(std::clamp(limit, 1, kMaxTrailPoints));
    if (m_points.size() >= n)
        thin(m_points);
    // Thinning leaves at least eleven points; a shorter limit keeps only the newest.
    while (m_points.size() >= n)
        m_points.pop_back();
    TrailPoint point;
    point.position.set(latitude, longitude, height);
    point.time = time;
    grid(point, ellipsoid);
    m_points.push_front(point);
    return true;
}

void GpsTrail::regrid(int ellipsoid)
{
    for (TrailPoint& p : m_points)
        grid(p, ellipsoid);
}

std::vector<QPointF> vesselOutline(int lengthDm, int beamDm, int bowAngleDeg)
{
    const double L = lengthDm / 10.0;
    const double B = beamDm / 10.0;
    if (L < 0.1 || B < 0.1)
        return {};
    // Half the bow angle in radians. At 4 m by 2 m with a 90 degree bow the shoulders lie at 2 - 1
    // / tan(45 degrees) = 1 m.
    const float half = static_cast<float>(bowAngleDeg) / 2.0f * 3.14159265f / 180.0f;
    float shoulder = static_cast<float>(L / 2) - static_cast<float>(B / 2) / std::tan(half);
    shoulder = std::max(shoulder, static_cast<float>(-L / 2));
    return {{0, L / 2}, {B / 2, shoulder}, {B / 2, -L / 2}, {-B / 2, -L / 2}, {-B / 2, shoulder}};
}

std::string trailExportText(const std::deque<TrailPoint>& points, bool latLong)
{
    std::string text;
    char line[128];
    for (const TrailPoint& p : points) {
        if (latLong)
            std::snprintf(line, sizeof line, "%.6f,%.6f,%.3f\n", p.position.latitude, p.position.longitude,
                          p.position.height);
        else
            std::snprintf(line, sizeof line, "%.3f,%.3f,%.3f\n", p.easting, p.northing, p.position.height);
        text += line;
    }
    return text;
}

} // namespace gpsrender
