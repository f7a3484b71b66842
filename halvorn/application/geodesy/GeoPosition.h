#pragma once
// A geographic position together with its earth-centred coordinates; each
// setter recomputes the other half.

#include "application/geodesy/ChartTypes.h"

namespace app {

class GeoPosition {
public:
    GeoPosition();
    explicit GeoPosition(const CLatLong& position);

    void setLatLong(const CLatLong& position);
    CLatLong setXYZ(const Vec3& point);

    const CLatLong& position() const { return m_position; }
    Vec3 xyz() const { return {m_x, m_y, m_z}; }

    // The point reached along the great circle leaving at bearing (degrees
    // clockwise from north) after distance metres. The auxiliary vectors have
    // the globe's radius, so for a non-zero altitude the result leaves the
    // sphere of radius R + altitude.
    Vec3 pointAtBearing(double bearing, double distance) const;

private:
    CLatLong m_position;
    double m_x = 0.0;
    double m_y = 0.0;
    double m_z = 0.0;
};

} // namespace app
