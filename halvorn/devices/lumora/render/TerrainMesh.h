#pragma once
// The relief mesh of a sonar fan: a grid of points over the fan's bearings
// and ranges, each with its place in the plane and its texture coordinate in
// the frame's pixels, and the triangles between them. The vertex stage
// lifts each point by the echo level it samples.

#include <QtGui/qopengl.h>

#include <vector>

namespace opengl {

struct TerrainMesh {
    std::vector<float> coords;      // x, y per point
    std::vector<float> texCoords;   // u, v per point
    std::vector<GLuint> indices;    // three per triangle
    int columns = 0;
    int rows = 0;
};

// Columns follow the bearings (radians, larger first; at most maxColumns,
// at least one per bearing pair), rows run from minRange (v = 0) to
// maxRange (v = 1). u of bearing index t is t / N, as in the flat fan, so
// that both sample a frame's beams alike. Fewer than two bearings, fewer
// than two rows or columns, or a range interval that is not positive give
// an empty mesh.
TerrainMesh buildTerrainMesh(const std::vector<double>& bearings, double minRange, double maxRange, int maxColumns,
                             int rows);

} // namespace opengl
