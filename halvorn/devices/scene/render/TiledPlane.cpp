/*
 * Lays a flat grid of tiles around the camera and tests spheres against the view frustum. The grid
 * hangs on an anchor position that stays put while the camera moves near it, so the tiles keep
 * their places on the earth between updates. Origins are earth-centred and in doubles; a caller
 * subtracts the eye before going to floats, as the seafloor does.
 */
#include "devices/scene/render/TiledPlane.h"

#include "application/geodesy/GeoPosition.h"
#include "application/geodesy/Geodesy.h"

#include <cmath>

namespace opengl {

namespace {

// M applied to an earth-centred difference, in doubles: the offsets are far
// too small against the earth's radius for float matrices to hold them.
app::Vec3 apply(const QMatrix4x4& m, const app::Vec3& v)
{
    return {double(m(0, 0)) * v.x + double(m(0, 1)) * v.y + double(m(0, 2)) * v.z,
            double(m(1, 0)) * v.x + double(m(1, 1)) * v.y + double(m(1, 2)) * v.z,
            double(m(2, 0)) * v.x + double(m(2, 1)) * v.y + double(m(2, 2)) * v.z};
}

} // namespace

TiledPlane::TiledPlane(float tileWidth, float tileDepth, float height)
    : m_tileWidth(tileWidth), m_tileDepth(tileDepth), m_height(height)
{
}

void TiledPlane::updateTiles(const app::GeoPosition& camera, double range)
{
    const app::CLatLong& c = camera.position();
    if (m_origins.empty() || !m_anchor.isSet())
        m_anchor = app::CLatLong(c.latitude(), c.longitude(), 0.0);
    QMatrix4x4 frame;
    app::latLongFrameMatrix(m_anchor, 0.0, frame);
    app::Vec3 anchorXyz = app::latLongToXYZ(m_anchor);
    app::Vec3 local = apply(frame, camera.xyz() - anchorXyz);
    // Far from the anchor the grid starts afresh below the camera, which is then at x = z = 0. The
    // frame and the anchor's position have to change together with the anchor.
    if (local.length() > kReanchorDistance) {
        m_anchor = app::CLatLong(c.latitude(), c.longitude(), 0.0);
        local = app::Vec3{0.0, local.y, 0.0};
        app::latLongFrameMatrix(m_anchor, 0.0, frame);
        anchorXyz = app::latLongToXYZ(m_anchor);
    }
    m_localToEarth = frame.transposed();

    const double w = m_tileWidth;
    const double d = m_tileDepth;
    // Tile i spans i * w - w / 2 to i * w + w / 2. With w = 256, range 300 and the camera at x =
    // 0, the columns run from floor(-0.67) = -1 to floor(1.67) = 1. A plain cast would round -0.67
    // to 0 and lose a column.
    const long long firstColumn = static_cast<long long>(std::floor((local.x - range + w / 2) / w));
    const long long lastColumn = static_cast<long long>(std::floor((local.x + range + w / 2) / w));
    const long long firstRow = static_cast<long long>(std::floor((local.z - range + d / 2) / d));
    const long long lastRow = static_cast<long long>(std::floor((local.z + range + d / 2) / d));
    m_origins.clear();
    const QMatrix4x4& r = m_localToEarth;
    for (long long j = firstRow; j <= lastRow; ++j)
        for (long long i = firstColumn; i <= lastColumn; ++i)
            m_origins.push_back(anchorXyz + apply(r, app::Vec3{double(i) * w - w / 2, m_height, double(j) * d - d / 2}));
}

bool sphereInFrustum(const QVector3D& c, float r, const QMatrix4x4& projection, float nearPlane, float farPlane)
{
    // The centre is in view space, looking along -z. A sphere that touches a plane counts as
    // inside.
    if (c.z() + nearPlane > r || -c.z() - farPlane > r)
        return false;
    // Tangents of the half angles of view; this holds for a symmetric perspective projection. With
    // a tangent of 1, a centre at x = 10, z = -4 is (10 - 4) / 1.41 = 4.2 outside the right plane,
    // so a radius of 5 still reaches in.
    const float tanX = 1.0f / projection(0, 0);
    const float tanY = 1.0f / projection(1, 1);
    const float nx = std::sqrt(1.0f + tanX * tanX);
    const float ny = std::sqrt(1.0f + tanY * tanY);
    // The side planes pass through the eye; a point ahead has negative z.
    if ((c.x() + tanX * c.z()) / nx > r || (-c.x() + tanX * c.z()) / nx > r)
        return false;
    return (c.y() + tanY * c.z()) / ny <= r && (-c.y() + tanY * c.z()) / ny <= r;
}

} // namespace opengl
