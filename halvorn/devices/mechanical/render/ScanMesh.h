#pragma once
// The triangle strips a scanning sonar's images are drawn on, in the sonar's
// plane (metres, head at the origin, +y at bearing 0, bearings clockwise):
// five floats a vertex (x, y, z, s, t), s from the head (0) to the far range
// (1), t along the bearing lines.

#include <QtGui/qopengl.h>

#include <vector>

namespace opengl {

struct ScanMesh {
    GLuint texture = 0;
    std::vector<float> vertices;
    std::size_t vertexCount() const { return vertices.size() / 5; }
};

// The fan of `lines` bearing lines from b0 clockwise to b1 at `range`: a
// rim and a centre vertex a line, the centre's t half a line further on;
// with `continuous` one more pair closes the circle back at b0.
void buildFanMesh(std::vector<float>& vertices, unsigned lines, double range, double b0, double b1, bool continuous);
// The band between the ranges r0 and r1 from b0 clockwise to b1: an outer
// and an inner vertex a line.
void buildBandMesh(std::vector<float>& vertices, unsigned lines, double r0, double r1, double b0, double b1);

} // namespace opengl
