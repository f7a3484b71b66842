/*
 * Converts between degrees, tile numbers at a given zoom and map pixels, which are fixed at zoom
 * 17, using the Web Mercator projection. Tile Y grows southward from the northern edge, but map
 * pixel Y grows northward from the southern edge, so the two must not be mixed.
 */
#include "charts/geodesy/MapTiles.h"

#include "charts/geodesy/EastingNorthing.h"
#include "charts/geodesy/LatLong.h"

#include <cmath>

namespace {
constexpr double kTilesPi = 3.141592653589793;
constexpr double kTilesRadToDeg = 57.29577951308232;
constexpr double Zoom17 = 131072.0; // 2^17
constexpr double TileSize = 256.0;

// 0 at the northern edge of the Mercator square, 1 at the equator, 2 south.
double mercatorFraction(double latitude)
{
    const double phi = latitude * kTilesPi / 180.0;
    // Latitudes beyond about 85.05 degrees either way fall outside 0 to 2.
    return 1.0 - std::log(std::tan(phi) + 1.0 / std::cos(phi)) / kTilesPi;
}

double latitudeOf(double n)
{
    // The inverse projection, atan(sinh(n)): n = 0 is the equator and n = pi is about 85.05 north.
    return std::atan((std::exp(n) - std::exp(-n)) / 2.0) * kTilesRadToDeg;
}
} // namespace

double longitudeToMapPixelX(double longitude)
{
    return Zoom17 * ((longitude + 180.0) / 360.0) * TileSize;
}

double latitudeToMapPixelY(double latitude)
{
    // The subtraction turns the axis to point north: the equator gives 33554432 - 16777216 =
    // 16777216.
    return Zoom17 * TileSize - mercatorFraction(latitude) * Zoom17 * 0.5 * TileSize;
}

double mapPixelXToLongitude(double x)
{
    return x / TileSize / Zoom17 * 360.0 - 180.0;
}

double mapPixelYToLatitude(double y)
{
    const double n = kTilesPi - ((Zoom17 * TileSize - y) / TileSize) * 2.0 * kTilesPi / Zoom17;
    return latitudeOf(n);
}

double longitudeToMapTileXf(double longitude, int zoom)
{
    return (longitude + 180.0) / 360.0 * std::pow(2.0, zoom);
}

int longitudeToMapTileX(double longitude, int zoom)
{
    // The cast drops the fraction: at zoom 1, longitude 90 gives 1.5 and so tile 1. Longitude 180
    // gives 2, one past the last column.
    return static_cast<int>(longitudeToMapTileXf(longitude, zoom));
}

double latitudeToMapTileYf(double latitude, int zoom)
{
    return mercatorFraction(latitude) * std::pow(2.0, zoom) * 0.5;
}

int latitudeToMapTileY(double latitude, int zoom)
{
    return static_cast<int>(latitudeToMapTileYf(latitude, zoom));
}

double mapTileXToLongitude(double tileX, int zoom)
{
    return tileX / std::pow(2.0, zoom) * 360.0 - 180.0;
}

double mapTileYToLatitude(double tileY, int zoom)
{
    return latitudeOf(kTilesPi - 2.0 * kTilesPi * tileY / std::pow(2.0, zoom));
}

double metresPerMapPixel(double latitude, int zoom)
{
    // The constant is the value at the equator at zoom 0. At latitude 60 and zoom 1 it is halved
    // twice, to about 39135.76.
    return std::cos(latitude * kTilesPi / 180.0) * 156543.03 / std::pow(2.0, zoom);
}

void mapTileSpan(int zoom, double& width, double& height)
{
    // The size is in zoom 17 pixels, so a zoom 16 tile measures 512 each way. Columns are equally
    // wide, so any neighbouring pair would do.
    width = longitudeToMapPixelX(mapTileXToLongitude(181, zoom)) - longitudeToMapPixelX(mapTileXToLongitude(180, zoom));
    // Row -1 lies north of row 0 and pixel Y grows northward, so the difference is positive.
    height = latitudeToMapPixelY(mapTileYToLatitude(-1, zoom)) - latitudeToMapPixelY(mapTileYToLatitude(0, zoom));
}

void adjustUTMAcrossEquator(CUTMEastingNorthing& grid, const CLatLong& from, const CLatLong& reference)
{
    const bool fromSouth = std::signbit(from.latitude);
    const bool referenceSouth = std::signbit(reference.latitude);
    if (fromSouth == referenceSouth)
        return;
    grid.zone = getUTMZone(reference, true);
    // Continues the reference's northing scale across the equator: 500 north of it becomes
    // 10000500 for a southern reference, and 9999500 becomes -500 for a northern one. The field is
    // written directly because setEastingNorthing would reject such values.
    grid.northing += referenceSouth ? 10000000.0 : -10000000.0;
}
