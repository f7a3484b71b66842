#pragma once
// The neighbour and weld passes done the plain way, every point compared with
// every point, as the reference the converter's hashed passes must match.

#include "PartMesh.h"

namespace meshforge_test {

meshforge::PartMesh weldPartQuadratic(const std::vector<meshforge::FaceInput>& faces);

} // namespace meshforge_test
