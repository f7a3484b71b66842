#pragma once
// The chart display's conversion between geographic positions and display
// coordinates (x east, y north). Mercator: zoom-17 web-map pixels counted
// from longitude -180 and from the southern edge. UTM: easting and northing
// in metres in the zone of the display origin, kept continuous across the
// zone edges, the +-180 meridian and the equator. A position the UTM grid
// cannot express gives the unset point (both coordinates DBL_MAX).

#include "application/geodesy/ChartTypes.h"

#include <QPointF>

namespace gui {

class DisplayProjection {
public:
    static constexpr int kRendererZoom = 17;

    DisplayProjection(int projection, const app::CLatLong& origin, int ellipsoid)
        : m_projection(projection), m_origin(origin), m_ellipsoid(ellipsoid)
    {
    }

    bool isUTM() const { return m_projection == 1; }
    QPointF latLongToDisplay(const app::CLatLong& position) const;
    // Height 0; the unset position when the point lies outside the grid.
    app::CLatLong displayToLatLong(const QPointF& display) const;
    // Metres per display unit at a latitude and web-map zoom.
    double getScaleAt(double latitude, int zoom) const;

    static bool isUnsetDisplay(const QPointF& display);
    // Easting and northing of the position in its own zone (with the
    // Norwegian and Svalbard exceptions); unset outside the UTM grid.
    static QPointF utmInOwnZone(const app::CLatLong& position, int ellipsoid);
    // The same forced into the zone of another position (with the exceptions).
    static QPointF utmInZoneOf(const app::CLatLong& position, const app::CLatLong& zoneOf, int ellipsoid);

private:
    int m_projection;
    app::CLatLong m_origin;
    int m_ellipsoid;
};

} // namespace gui
