/*
 * Builds the axes from the sines and cosines of latitude and longitude, and rotates local offsets
 * with them.
 */
#include "devices/sonar3d/render/LocalFrame.h"

#include "application/geodesy/Geodesy.h"

#include <cmath>

namespace sonar3d {

LocalFrame LocalFrame::at(const app::CLatLong& position)
{
    const double lat = position.latitude() * app::pi / 180.0;
    const double lon = position.longitude() * app::pi / 180.0;
    const double sLat = std::sin(lat), cLat = std::cos(lat);
    const double sLon = std::sin(lon), cLon = std::cos(lon);
    LocalFrame f;
    // The y axis runs through the north pole: at latitude 0, longitude 0, up is (0, 0, -1) and
    // north (0, 1, 0).
    f.up = {cLat * sLon, sLat, -cLat * cLon};
    f.north = {-sLat * sLon, cLat, sLat * cLon};
    f.east = {cLon, 0.0, sLon};
    return f;
}

app::Vec3 LocalFrame::toEarthCentred(const app::Vec3& local) const
{
    return east * local.x + up * local.y + north * local.z;
}

} // namespace sonar3d
