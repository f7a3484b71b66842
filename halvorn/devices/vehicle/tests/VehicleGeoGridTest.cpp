// The vehicle view's geographic grid and its origin, and the named sensor
// models' extra placements.
#include "devices/vehicle/render/DeviceVehicleRenderer.h"

#include "application/geodesy/GeoPosition.h"
#include "charts/geodesy/MapTiles.h"

#include <gtest/gtest.h>

using namespace vehicle;

namespace {

app::GeoPosition moved(const app::GeoPosition& from, double bearing, double metres)
{
    app::GeoPosition to;
    const app::CLatLong at = to.setXYZ(from.pointAtBearing(bearing, metres));
    return app::GeoPosition(app::CLatLong(at.latitude(), at.longitude(), 0.0));
}

} // namespace

TEST(VehicleGeoGrid, TheOriginMovesToTheTileCornerOnlyBeyondTenKilometres)
{
    const app::GeoPosition origin(app::CLatLong(57.0, -2.0, 0.0));
    // Along a great circle the straight line is a little shorter than the arc.
    double near = 10000.0;
    while ((moved(origin, 90.0, near).xyz() - origin.xyz()).length() < 10000.0)
        near += 0.01;
    const app::GeoPosition at10k = moved(origin, 90.0, near - 0.02);
    EXPECT_EQ(anchoredGeoOrigin(origin, at10k).xyz().x, origin.xyz().x);
    const app::GeoPosition beyond = moved(origin, 90.0, near + 0.5);
    const app::GeoPosition anchored = anchoredGeoOrigin(origin, beyond);
    const app::CLatLong v = beyond.position();
    EXPECT_NEAR(anchored.position().latitude(), mapTileYToLatitude(latitudeToMapTileY(v.latitude(), 21), 21), 1e-12);
    EXPECT_NEAR(anchored.position().longitude(), mapTileXToLongitude(longitudeToMapTileX(v.longitude(), 21), 21), 1e-12);
    EXPECT_EQ(anchored.position().altitude(), 0.0);
}

TEST(VehicleGeoGrid, ThirteenLinesEachWayStayOnTheGroundAsTheVehicleMoves)
{
    const app::GeoPosition origin(app::CLatLong(57.0, -2.0, 0.0));
    const app::GeoPosition vehicle = moved(origin, 0.0, 5.0);
    const std::vector<QVector3D> first = geoGridVertices(origin, vehicle);
    ASSERT_EQ(first.size(), 52u);
    const app::GeoPosition on = moved(vehicle, 0.0, 31.0);
    const std::vector<QVector3D> second = geoGridVertices(origin, on);
    ASSERT_EQ(second.size(), 52u);
    // The east-west lines (the first 13) sit at whole 30 m steps north of the
    // origin; 31 m on, each is one step further along the list and 31 m nearer.
    for (int i = 0; i + 1 < 13; ++i)
        EXPECT_NEAR(second[std::size_t(2 * i)].z(), first[std::size_t(2 * (i + 1))].z() - 31.0f, 0.05f) << i;
    // The lines lie within 180 m of the vehicle, the square's clip keeps 150.
    for (const QVector3D& p : first) {
        EXPECT_LE(std::abs(p.x()), 185.0f);
        EXPECT_LE(std::abs(p.z()), 185.0f);
        EXPECT_EQ(p.y(), 0.0f);
    }
}

TEST(VehicleSensorModels, NamedModelsAddTheirPlacementExactlyByName)
{
    struct Case {
        QVector3D (*offset)(const std::string&);
        const char* name;
        QVector3D want;
    };
    const Case cases[] = {
        {&beamModelOffset, "KA Altimeter", {0.0f, -0.13f, 0.0f}},
        {&beamModelOffset, "ka altimeter", {}},
        {&beamModelOffset, "Zephal Echosounder", {0.0f, -0.04f, 0.025f}},
        {&sonarModelOffset, "Lumora R130", {0.002f, 0.016f, 0.016f}},
        {&sonarModelOffset, "Lumora R260", {0.0f, 0.009f, 0.047f}},
        {&cameraModelOffset, "Super Glimmerfin Camera", {0.0f, 0.0f, 0.01f}},
        {&cameraModelOffset, "", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.offset(c.name), c.want) << c.name;
}
