#pragma once
// Synthetic S-57 cells for the chart benches and the window's tests, written
// by GDAL's ogr2ogr from GeoJSON layers made here: a grid of depth areas,
// each ringed by four edges of its own, sets of soundings, and on request a
// land area north of the grid whose south edge is the coastline. The layout
// as it comes is the benches' large cell: 3,000 depth areas, 60 across and
// 0.01 degree apart from 10 E, 50 N, and 300 sets of 100 soundings.

#include <cstddef>
#include <string>

namespace chartstest {

struct CellBox {
    double west = 0, south = 0, east = 0, north = 0;
    double midLon() const { return (west + east) / 2.0; }
    double midLat() const { return (south + north) / 2.0; }
};

struct SyntheticCellLayout {
    std::string name = "BENCH";   // written as NAME.000
    double west = 10.0;           // the first depth area's south-west corner
    double south = 50.0;
    // From one depth area's corner to the next; each area covers 0.8 of it,
    // the rest is open between them.
    double spacingLon = 0.01;
    double spacingLat = 0.01;
    int across = 60;
    int squares = 3000;
    int pointsPerEdge = 20;
    // Area q reaches from shoalest + (q % 30) * depthStep; bounded, also down
    // to one step deeper.
    double shoalest = 0.5;
    double depthStep = 1.0;
    bool bounded = false;
    // Set s runs north from the grid's south edge, a tenth of a spacing east
    // of set s - 1; its soundings a twentieth of a spacing apart.
    int soundingSets = 300;
    int soundingsPerSet = 100;
    bool land = false;

    int rows() const { return (squares + across - 1) / across; }
    double east() const { return west + spacingLon * across; }
    double north() const { return south + spacingLat * (rows() + (land ? 1 : 0)); }
    CellBox depthArea(int q) const;
    CellBox landArea() const;
    double shoalDepth(int q) const { return shoalest + (q % 30) * depthStep; }
    // DRVAL2 of the area; 0 when the areas are not bounded.
    double deepDepth(int q) const { return bounded ? shoalDepth(q) + depthStep : 0.0; }
    // Depth areas, sounding sets, and the land area and coastline.
    std::size_t featureCount() const { return std::size_t(squares + soundingSets + (land ? 2 : 0)); }
};

// The cell's path in the folder, or empty when ogr2ogr is missing or failed
// (why, in `error` when given).
std::string writeSyntheticCell(const std::string& folder, const SyntheticCellLayout& layout = {},
                               std::string* error = nullptr);

struct SyntheticExchangeSet {
    std::string catalogue;   // CATALOG.031, naming the cell with the layout's bounds
    std::string cell;
    std::string error;       // empty when both were written
};

SyntheticExchangeSet writeSyntheticExchangeSet(const std::string& folder, const SyntheticCellLayout& layout = {});

} // namespace chartstest
