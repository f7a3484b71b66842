/*
 * These tests pin down the zoom-17 pixel grid, the tile grid at other zoom levels and the shift of
 * UTM northings between hemispheres. Forward conversions are checked against exact grid corners
 * and then fed through their inverses, so a change to one direction alone shows up. The two
 * vertical axes run opposite ways: pixel y grows to the north, tile rows count from the north edge
 * down.
 */
#include "charts/geodesy/EastingNorthing.h"
#include "charts/geodesy/LatLong.h"
#include "charts/geodesy/MapTiles.h"
#include "charts/geodesy/TransverseMercator.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(MapTiles, Zoom17Pixels)
{
    EXPECT_EQ(longitudeToMapPixelX(-180), 0);
    EXPECT_EQ(longitudeToMapPixelX(0), 16777216);
    // The world is 256 * 2^17 = 33554432 pixels wide, so longitude 0 falls on half of that,
    // 16777216.
    EXPECT_EQ(longitudeToMapPixelX(180), 33554432);
    EXPECT_NEAR(latitudeToMapPixelY(0), 16777216, 1e-6);
    EXPECT_NEAR(mapPixelYToLatitude(16777216), 0, 1e-12);
    EXPECT_GT(latitudeToMapPixelY(10), 16777216);
    for (double lat : {-70.0, -12.5, 33.3, 85.0})
        EXPECT_NEAR(mapPixelYToLatitude(latitudeToMapPixelY(lat)), lat, 1e-9);
    for (double lon : {-179.5, 0.25, 123.0})
        EXPECT_NEAR(mapPixelXToLongitude(longitudeToMapPixelX(lon)), lon, 1e-9);
}

TEST(MapTiles, TileIndices)
{
    // Zoom 17 has 2^17 = 131072 columns, so the last index is 131071.
    EXPECT_EQ(longitudeToMapTileX(179.9999, 17), 131071);
    // At zoom 1 the equator is the border between rows 0 and 1 and belongs to the southern one.
    EXPECT_EQ(latitudeToMapTileY(0, 1), 1);
    EXPECT_EQ(latitudeToMapTileY(85.05, 0), 0);
    EXPECT_NEAR(longitudeToMapTileXf(0, 3), 4, 1e-12);
    EXPECT_NEAR(latitudeToMapTileYf(0, 3), 4, 1e-12);
    for (int z : {0, 5, 17, 20})
        EXPECT_EQ(mapTileXToLongitude(0, z), -180);
    EXPECT_NEAR(mapTileYToLatitude(0, 7), 85.0511, 1e-4);
    // A tile's northern edge maps back to its own row.
    EXPECT_NEAR(latitudeToMapTileYf(mapTileYToLatitude(37, 8), 8), 37, 1e-9);
}

TEST(MapTiles, SpansAndGroundResolution)
{
    double w = 0, h = 0;
    mapTileSpan(17, w, h);
    EXPECT_NEAR(w, 256, 1e-6);
    EXPECT_NEAR(h, 256, 1e-6);
    // Spans are in zoom-17 pixels, so each zoom step outwards doubles them: 256, then 512, up to
    // the whole world at zoom 0.
    mapTileSpan(16, w, h);
    EXPECT_NEAR(w, 512, 1e-6);
    EXPECT_NEAR(h, 512, 1e-6);
    mapTileSpan(0, w, h);
    EXPECT_NEAR(w, 33554432, 1e-3);
    EXPECT_NEAR(metresPerMapPixel(0, 17), 1.19432, 1e-5);
    // Ground resolution shrinks with the cosine of the latitude, and cos 60° is one half.
    EXPECT_NEAR(metresPerMapPixel(60, 17), metresPerMapPixel(0, 17) / 2, 1e-12);
}

TEST(MapTiles, AdjustUTMAcrossEquator)
{
    const CLatLong north(0.5, 3, 0);
    CUTMEastingNorthing grid = latLongToUTM(north, CEllipsoid::eWGS84, CUTMZone());
    grid.northing = 100000;
    const CLatLong southRef(-1, 9.5, 0);
    CUTMEastingNorthing adjusted = grid;
    adjustUTMAcrossEquator(adjusted, north, southRef);
    // The reference lies south of the equator, so 10000000 is added to 100000. The zone is the
    // reference's: longitude 9.5 falls in zone 32, latitude -1 in band M. The easting stays as it
    // was, although the zone changes.
    EXPECT_EQ(adjusted.northing, 10100000);
    EXPECT_EQ(adjusted.zone.toString(), "32M");
    EXPECT_EQ(adjusted.easting, grid.easting);

    CUTMEastingNorthing same = grid;
    adjustUTMAcrossEquator(same, north, CLatLong(2, 3, 0));
    EXPECT_EQ(same.northing, 100000);
    EXPECT_EQ(same.zone, grid.zone);

    // -0 counts as southern: a reference on it moves a northern position.
    CUTMEastingNorthing signZero = grid;
    adjustUTMAcrossEquator(signZero, north, CLatLong(-0.0, 3, 0));
    EXPECT_EQ(signZero.northing, 10100000);

    CUTMEastingNorthing south("31M", 500000, 9900000, 0);
    // The opposite direction subtracts the same offset: 9900000 - 10000000 = -100000.
    adjustUTMAcrossEquator(south, CLatLong(-0.9, 3, 0), north);
    EXPECT_EQ(south.northing, -100000); // stored without validation
}
