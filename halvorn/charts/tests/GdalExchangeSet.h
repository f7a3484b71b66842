#pragma once
// A small S-57 exchange set for the chart view's tests: one cell written by
// GDAL's ogr2ogr (two depth areas, the shallower with a hole, a land area,
// its coastline and soundings) and a catalogue that names it. The places of
// the features are given so that tests can look at them on the screen.

#include "Iso8211FixtureWriter.h"

#include <string>

namespace chartstest {

struct LonLatBox {
    double west, south, east, north;
    double midLon() const { return (west + east) / 2.0; }
    double midLat() const { return (south + north) / 2.0; }
};

struct GdalExchangeSet {
    std::string catalogue;   // path of CATALOG.031
    std::string cell;        // path of the cell file
    // DEPARE 0 to 10 m with a hole, and DEPARE 10 to 20 m south of it.
    LonLatBox shallow, hole, deep;
    LonLatBox land;          // LNDARE; its west edge is the coastline
    double soundingLon = 0.0, soundingLat = 0.0;   // one sounding inside the hole
};

// Writes the set into the folder about (lon, lat), 250 m or so across.
GdalExchangeSet writeGdalExchangeSet(const TempFolder& folder, double lon, double lat);

} // namespace chartstest
