#pragma once
// GDAL's own decode of an S-57 cell through its C API, in this process, so
// that the reference is the decode alone and not a program's start-up.

#include <cstddef>
#include <string>

namespace chartsbench {

struct GdalDecode {
    bool ok = false;
    size_t features = 0;     // every feature of every layer
    size_t withGeometry = 0; // those with a geometry
};

// Whether the bench was built with GDAL's development files.
bool haveGdal();
// GDAL's release, as it reports it.
std::string gdalVersion();
// Registers GDAL's drivers; called once, before any timing.
void prepareGdal();
// Opens the cell read-only and reads every feature with its geometry.
GdalDecode decodeWithGdal(const std::string& cell);

} // namespace chartsbench
