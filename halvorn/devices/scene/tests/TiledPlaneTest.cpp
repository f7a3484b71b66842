// The tiling of the sea and the seafloor: the anchor, the 5 km re-anchoring
// and the tiles laid out round the camera.

#include "devices/scene/render/TiledPlane.h"

#include "application/geodesy/GeoPosition.h"
#include "application/geodesy/Geodesy.h"

#include <gtest/gtest.h>

namespace opengl {
namespace {

const app::CLatLong kAnchor(57.1, -2.1, 0.0);

// The frame turns earth axes into local east, up and north, so its transpose turns a local
// direction back into earth axes. The direction is normalised first, which makes metres the
// straight-line distance from the anchor, not one along the ground: 5000 m east ends about 2 m
// above the ellipsoid.
app::GeoPosition awayFromAnchor(const QVector3D& localDirection, double metres)
{
    QMatrix4x4 frame;
    app::latLongFrameMatrix(kAnchor, 0.0, frame);
    const QVector3D d = frame.transposed().map(localDirection.normalized());
    const app::Vec3 base = app::latLongToXYZ(kAnchor);
    app::GeoPosition p;
    p.setXYZ(base + app::Vec3{double(d.x()), double(d.y()), double(d.z())} * metres);
    return p;
}

TEST(TiledPlane, TheFirstUpdateAnchorsUnderTheCamera)
{
    TiledPlane plane(128.0f, 128.0f, 0.0f);
    // The camera's 12 m of altitude must not reach the anchor. 400 / 128 = 3.125 gives three whole
    // tiles on each side of the middle one, hence 7 x 7 = 49.
    plane.updateTiles(app::GeoPosition(app::CLatLong(57.1, -2.1, 12.0)), 400.0);
    EXPECT_DOUBLE_EQ(plane.anchor().latitude(), 57.1);
    EXPECT_DOUBLE_EQ(plane.anchor().longitude(), -2.1);
    EXPECT_EQ(plane.anchor().altitude(), 0.0);
    // 400 m each way with 128 m tiles: columns and rows -3..3.
    EXPECT_EQ(plane.tileOrigins().size(), 49u);
}

struct AnchorCase {
    const char* name;
    QVector3D direction;   // local east, up, north
    double metres;
    bool reanchors;
};

class TiledPlaneAnchor : public ::testing::TestWithParam<AnchorCase> {};

TEST_P(TiledPlaneAnchor, MovesOnlyBeyondFiveKilometres)
{
    const AnchorCase& c = GetParam();
    TiledPlane plane(128.0f, 128.0f, 0.0f);
    // The first update puts the anchor at kAnchor; the second is then measured from there.
    plane.updateTiles(app::GeoPosition(kAnchor), 400.0);
    const app::GeoPosition camera = awayFromAnchor(c.direction, c.metres);
    plane.updateTiles(camera, 400.0);
    if (c.reanchors) {
        EXPECT_NEAR(plane.anchor().latitude(), camera.position().latitude(), 1e-9);
        EXPECT_NEAR(plane.anchor().longitude(), camera.position().longitude(), 1e-9);
    } else {
        EXPECT_DOUBLE_EQ(plane.anchor().latitude(), kAnchor.latitude());
        EXPECT_DOUBLE_EQ(plane.anchor().longitude(), kAnchor.longitude());
    }
}

// The distances lie one metre either side of the limit. NorthEast5001 is only about 3536 m along
// each axis, so it passes only if the whole distance is compared, not each axis by itself.
INSTANTIATE_TEST_SUITE_P(Cases, TiledPlaneAnchor,
                         ::testing::Values(AnchorCase{"East4999", {1, 0, 0}, 4999.0, false},
                                           AnchorCase{"East5001", {1, 0, 0}, 5001.0, true},
                                           AnchorCase{"NorthEast5001", {1, 0, 1}, 5001.0, true},
                                           AnchorCase{"Above4999", {0, 1, 0}, 4999.0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TiledPlane, TilesSurroundTheCameraOnThePlane)
{
    TiledPlane plane(256.0f, 256.0f, -50.0f);
    plane.updateTiles(app::GeoPosition(kAnchor), 300.0);
    QMatrix4x4 frame;
    app::latLongFrameMatrix(kAnchor, 0.0, frame);
    const app::Vec3 anchor = app::latLongToXYZ(kAnchor);
    ASSERT_EQ(plane.tileOrigins().size(), 9u);   // -1..1 each way
    // Subtract before narrowing to float: earth-centred coordinates run to millions of metres,
    // where floats are up to 0.5 m apart, far too coarse for the 0.01 m tolerance.
    const app::Vec3 d = plane.tileOrigins().front() - anchor;
    // With tile 0 centred on the anchor, the low corner of tile -1 lies at -256 - 128 = -384 m.
    const QVector3D local = frame.map(QVector3D(float(d.x), float(d.y), float(d.z)));
    // The first tile: row -1, column -1, at the plane's height.
    EXPECT_NEAR(local.x(), -256.0f - 128.0f, 0.01f);
    EXPECT_NEAR(local.y(), -50.0f, 0.01f);
    EXPECT_NEAR(local.z(), -256.0f - 128.0f, 0.01f);
}

// Centres are in eye space, looking down -z. Half of 70 degrees puts the side plane at x = 70 for
// z = -100, so a centre at x = 75 is about 4 m outside it and a radius of 10 still reaches in. At
// z = -520 the sphere stops 10 m short of the far plane.
TEST(SphereInFrustum, CullsWhatLiesOutsideThePlanes)
{
    QMatrix4x4 projection;
    projection.perspective(70.0f, 1.0f, 0.1f, 500.0f);
    const float r = 10.0f;
    EXPECT_TRUE(sphereInFrustum(QVector3D(0, 0, -100), r, projection, 0.1f, 500.0f));
    EXPECT_TRUE(sphereInFrustum(QVector3D(0, 0, 5), r, projection, 0.1f, 500.0f));     // the eye inside it
    EXPECT_FALSE(sphereInFrustum(QVector3D(0, 0, 20), r, projection, 0.1f, 500.0f));   // behind
    EXPECT_FALSE(sphereInFrustum(QVector3D(0, 0, -520), r, projection, 0.1f, 500.0f));
    EXPECT_FALSE(sphereInFrustum(QVector3D(200, 0, -100), r, projection, 0.1f, 500.0f));
    EXPECT_FALSE(sphereInFrustum(QVector3D(0, -200, -100), r, projection, 0.1f, 500.0f));
    EXPECT_TRUE(sphereInFrustum(QVector3D(75, 0, -100), r, projection, 0.1f, 500.0f));   // overlaps the edge
}

} // namespace
} // namespace opengl
