#pragma once
// The east, up and north unit vectors of a position in earth-centred axes
// (bearing 0), in doubles: turning a local offset into an earth-centred one
// keeps its precision next to the earth-centred origin it is added to.

#include "application/geodesy/ChartTypes.h"

namespace sonar3d {

struct LocalFrame {
    app::Vec3 east;
    app::Vec3 up;
    app::Vec3 north;

    static LocalFrame at(const app::CLatLong& position);
    // east * local.x + up * local.y + north * local.z
    app::Vec3 toEarthCentred(const app::Vec3& local) const;
};

} // namespace sonar3d
