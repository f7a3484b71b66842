#pragma once
// OpenCASCADE alone on a STEP file: the plain reader, its transfer and one
// incremental mesh of the whole shape, as a user of the toolkit would do it.

#include <string>

namespace meshforge_test {

// The number of triangles over all faces; -1 when the file could not be read.
long referenceTriangleCount(const std::string& path, double deflection);

} // namespace meshforge_test
