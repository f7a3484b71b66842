#pragma once
// The unit cube the voxels and the pick markers are drawn with: 36 vertices
// of position, normal and colour (9 floats each), every face a shade of grey.

#include <vector>

namespace sonar3d {

constexpr int kCubeVertexCount = 36;
constexpr int kCubeFloatsPerVertex = 9;

std::vector<float> cubeVertices();

} // namespace sonar3d
