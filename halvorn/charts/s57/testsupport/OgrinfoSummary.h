#pragma once
// GDAL's ogrinfo as an independent reader of a cell: the feature count of
// each of its layers, from `ogrinfo -ro -so -al`.

#include <cstddef>
#include <map>
#include <optional>
#include <string>

namespace chartstest {

struct OgrinfoSummary {
    std::map<std::string, std::size_t> featureCounts;   // by layer name
    std::string error;                                  // why ogrinfo gave nothing
};

// Nothing when ogrinfo is not installed.
std::optional<OgrinfoSummary> summariseWithOgrinfo(const std::string& cellPath);

} // namespace chartstest
