#pragma once
// A large S-57 cell for the chart benches, written by GDAL's ogr2ogr from
// GeoJSON layers made here: a grid of depth areas (60 across, 0.01 degree
// apart from 10 E, 50 N), each ringed by four edges, and sets of soundings.

#include <string>

namespace chartsbench {

constexpr int Squares = 3000;       // depth areas, each ringed by four edges
constexpr int PointsPerEdge = 20;
constexpr int SoundingSets = 300;
constexpr int SoundingsPerSet = 100;
constexpr double SyntheticWest = 10.0;
constexpr double SyntheticSouth = 50.0;
constexpr double SyntheticEast = 10.0 + 0.01 * 60;
constexpr double SyntheticNorth = 50.0 + 0.01 * (Squares / 60);

// The cell's path in the folder, or empty when ogr2ogr failed.
std::string writeSyntheticCell(const std::string& folder);

} // namespace chartsbench
