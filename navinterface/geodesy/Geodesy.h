#pragma once
// Transverse Mercator over a fixed table of ten ellipsoids (UTM and one
// national grid), UTM zones and bands, lever-arm rotation and polar helpers.

#include <cstdint>

namespace zephalnav {

// In-process records: natural layout.
struct GridPoint {
    double x = 0;       // easting
    double y = 0;       // northing
    double z = 0;
    char band = 0;
    int32_t zone = 0;
};

struct PlacedPoint {
    GridPoint grid;
    double roll = 0, pitch = 0, heading = 0;   // degrees
};

struct GeoPoint {
    double latitude = 0;
    double longitude = 0;
    double height = 0;   // carried through
};

struct Ellipsoid {
    double a, b, k0;
    const char* region;
    int32_t originLatitude;
    int32_t centralMeridian;
    double falseEasting, falseNorthingNorth, falseNorthingSouth;
    uint8_t utm;
    double e2() const { return 1 - (b * b) / (a * a); }
};

constexpr int EllipsoidCount = 10;
const Ellipsoid& loadEllipsoid(int index);   // out-of-range index gives entry 9

struct UtmZone {
    char band;
    int32_t zone;
};
// Below -80 degrees (no band letter) the band is 'C', the lowest one.
UtmZone utmZone(double latitude, double longitude);

bool isValidCoord(double value);
// Refused (out untouched, false) for invalid input.
bool llToTm(GridPoint& out, const GeoPoint& in, int ellipsoidIndex);
bool tmToLl(GeoPoint& out, const GridPoint& in, int ellipsoidIndex);

struct Vec3 {
    double x = 0, y = 0, z = 0;
};

void sanitizePoint(GridPoint& p);
GridPoint rotateOffset(const GridPoint& offset, double roll, double pitch, double heading);
GridPoint pointAdd(GridPoint a, GridPoint b);
GridPoint pointSub(GridPoint a, GridPoint b);
PlacedPoint offsetAdd(const PlacedPoint& placed, const GridPoint& offset);
PlacedPoint offsetSub(const PlacedPoint& placed, const GridPoint& offset);
double distance(GridPoint a, GridPoint b);
double vectorLength(GridPoint v);
void xyToPolar(double x, double y, double& range, double& bearing);
void polarToXy(double range, double bearing, double& x, double& y);

// The outside geodesy library is not offered: conversions through it give zeros.
bool openGeodesyLibrary();
void llToGridExt(GridPoint& out, const GeoPoint& in, int datumIndex);
void gridToLlExt(GeoPoint& out, const GridPoint& in, int datumIndex);

} // namespace zephalnav
