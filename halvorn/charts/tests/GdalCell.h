#pragma once
// An S-57 cell written by GDAL's ogr2ogr from GeoJSON layers the test writes,
// and what GDAL's ogrinfo reads back from it: the independent reference the
// cell decoding is compared with.

#include "Iso8211FixtureWriter.h"

#include <map>
#include <string>
#include <vector>

namespace chartstest {

struct OgrLayer {
    size_t featureCount = 0;
    std::vector<std::string> geometries; // WKT, one per feature
};

// Writes the cell `name` into `folder` from layer name -> GeoJSON text.
// Fails the calling test when ogr2ogr is missing or fails.
std::string writeCellWithGdal(const TempFolder& folder, const std::map<std::string, std::string>& layers);

// Layer name -> its features as ogrinfo reports them.
std::map<std::string, OgrLayer> readWithOgrinfo(const std::string& cellPath);

// The coordinate lists of a WKT geometry: one list per ring, line or point group.
std::vector<std::vector<double>> wktParts(const std::string& wkt);

} // namespace chartstest
