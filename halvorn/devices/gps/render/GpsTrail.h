#pragma once
// The trail of a GPS on the chart: its fixes, newest first, at most 500. A
// fix older than the newest points cuts them off (a jump back in a replay), a
// repeated fix is dropped, and a trail at its length is thinned so that the
// ten newest points stay dense while older history grows sparser. Also the
// vessel outline the chart draws around the antenna, and the text of a
// trail export.

#include "charts/geodesy/LatLong.h"

#include <QPointF>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace gpsrender {

constexpr int kMaxTrailPoints = 500;

struct TrailPoint {
    CLatLong position;          // unset when the fix was out of range
    double easting = 0.0;       // on the project ellipsoid, in the fix's own UTM zone
    double northing = 0.0;
    std::int64_t time = 0;      // seconds since 1970
};

class GpsTrail {
public:
    // Adds one fix with `limit` trail points (held to 1-500); false when it was a repeat and changed nothing.
    bool add(double latitude, double longitude, double height, std::int64_t time, int limit, int ellipsoid);
    void clear() { m_points.clear(); }
    // Works the grid positions out again on another ellipsoid.
    void regrid(int ellipsoid);
    const std::deque<TrailPoint>& points() const { return m_points; }

    // Thins `points` (newest first): every index k from n-2 down to 10 in steps of 2 goes.
    static void thin(std::deque<TrailPoint>& points);

private:
    std::deque<TrailPoint> m_points;
};

// The vessel outline, metres about the hull's middle, x across the beam and y
// along the length, bow first; empty when the length or the beam is under 0.1 m.
std::vector<QPointF> vesselOutline(int lengthDm, int beamDm, int bowAngleDeg);

// One line per point, newest first: "lat,lon,h" with 6, 6 and 3 decimals, or "E,N,h" with 3.
std::string trailExportText(const std::deque<TrailPoint>& points, bool latLong);

} // namespace gpsrender
