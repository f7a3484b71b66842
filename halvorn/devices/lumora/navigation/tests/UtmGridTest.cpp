#include "devices/lumora/navigation/UtmGrid.h"

#include <gtest/gtest.h>

using namespace gui::lumora;

// Reference values from PROJ's cs2cs for the same points and ellipsoids.
TEST(UtmGrid, MatchesAnIndependentProjection)
{
    struct Case {
        double latitude, longitude;
        int ellipsoid;
        int zone;
        double easting, northing;
    };
    const Case cases[] = {
        {51.5, -0.1, app::CEllipsoid::WGS84, 30, 701277.6651, 5709417.1248},
        {-33.9, 151.2, app::CEllipsoid::WGS84, 56, 333568.9410, 6247473.3368},
        {51.5, -0.1, app::CEllipsoid::International1924, 30, 701287.3374, 5709535.0185},
        {45.0, 9.0, app::CEllipsoid::WGS84, 32, 500000.0, 4982950.4002},
    };
    for (const Case& c : cases) {
        const UtmPosition p = latLongToUTM(app::CLatLong(c.latitude, c.longitude, 0.0), c.ellipsoid);
        EXPECT_EQ(p.zone, c.zone);
        EXPECT_NEAR(p.easting, c.easting, 0.01) << c.latitude << "," << c.longitude;
        EXPECT_NEAR(p.northing, c.northing, 0.01) << c.latitude << "," << c.longitude;
    }
}

TEST(UtmGrid, ZonesAtTheEdges)
{
    EXPECT_EQ(getUTMZone(app::CLatLong(0.0, -180.0, 0.0)), 1);
    EXPECT_EQ(getUTMZone(app::CLatLong(0.0, 179.999, 0.0)), 60);
    EXPECT_EQ(getUTMZone(app::CLatLong(0.0, 180.0, 0.0)), 60);
    EXPECT_EQ(getUTMZone(app::CLatLong(0.0, 0.0, 0.0)), 31);
}

// A sonar off south-western Norway or at Svalbard is given the zone the chart and
// its panel show there, with its easting on the matching side of that zone's
// central meridian.
TEST(UtmGrid, NorwayAndSvalbardKeepTheirOwnZones)
{
    struct Case {
        double latitude, longitude;
        int zone;
        bool westOfCentralMeridian;
    };
    const Case cases[] = {
        {52.0, 4.5, 31, false}, // outside the exceptions: by longitude
        {60.0, 5.0, 32, true},  // zone 32 reaches west to 3 E here
        {78.0, 10.0, 33, true}, // Svalbard's zone 33 spans 9-21 E
        {78.0, 8.0, 31, false},
    };
    for (const Case& c : cases) {
        const app::CLatLong position(c.latitude, c.longitude, 0.0);
        EXPECT_EQ(getUTMZone(position), c.zone) << c.latitude << "," << c.longitude;
        const UtmPosition p = latLongToUTM(position, app::CEllipsoid::WGS84);
        EXPECT_EQ(p.zone, c.zone);
        EXPECT_EQ(p.easting < 500000.0, c.westOfCentralMeridian) << c.latitude << "," << c.longitude << " " << p.easting;
    }
}

