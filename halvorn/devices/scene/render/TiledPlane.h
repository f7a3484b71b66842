#pragma once
// A flat plane of square tiles laid out on the tangent plane of an anchor
// near the camera, covering a range round it. The tiles stay on that one
// plane (they do not follow the earth's curvature) until the camera is more
// than 5 km from the anchor, when the plane is re-anchored under it.

#include "application/geodesy/ChartTypes.h"

#include <QMatrix4x4>

#include <vector>

namespace app {
class GeoPosition;
}

namespace opengl {

class TiledPlane {
public:
    static constexpr double kReanchorDistance = 5000.0;

    TiledPlane(float tileWidth, float tileDepth, float height);

    void updateTiles(const app::GeoPosition& camera, double range);

    const std::vector<app::Vec3>& tileOrigins() const { return m_origins; }
    const app::CLatLong& anchor() const { return m_anchor; }
    // The transpose of the anchor's tangent frame.
    const QMatrix4x4& localToEarth() const { return m_localToEarth; }
    float height() const { return m_height; }
    float tileWidth() const { return m_tileWidth; }
    float tileDepth() const { return m_tileDepth; }

private:
    float m_tileWidth;
    float m_tileDepth;
    float m_height;
    std::vector<app::Vec3> m_origins;
    app::CLatLong m_anchor;
    QMatrix4x4 m_localToEarth;
};

// Whether a sphere at that view-space centre can be seen through the
// perspective projection between the near and far distances.
bool sphereInFrustum(const QVector3D& centre, float radius, const QMatrix4x4& projection, float nearPlane,
                     float farPlane);

} // namespace opengl
