#pragma once
// The geometry and texture of one drawn sonar fan, and the operations on its
// mesh that need no OpenGL: building the strip from a bearing table, the
// bearing-table check of the zoom view, and which vertex pairs are drawn.

#include <QtGui/qopengl.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace opengl {

struct FanState {
    GLuint texture = 0;
    // Five floats per vertex (x, y, z, u, v); an (outer, inner) pair per step.
    std::vector<float> vertices;
    // A gain-corrected copy of the frame's pixels when one is needed.
    std::vector<std::uint8_t> pixelCopy;
    float gain = 1.0f;
    double minRange = 0.0;
    double maxRange = 20.0;
    std::vector<double> bearings{M_PI / 3, -M_PI / 3};
    int frequencyIndex = 1;
    // Minimum u, minimum v, maximum u, maximum v.
    double discardArea[4] = {0.0, 0.0, 0.0, 0.0};

    // The indices of the vertices drawn (see drawnVertexIndices) and the
    // buffers that hold the mesh on the GPU; remade when the mesh changes.
    std::vector<GLuint> drawnIndices;
    unsigned meshGeneration = 0;
    unsigned uploadedGeneration = 0;
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
    // Size of the texture's storage, so that a frame of the same size only
    // replaces the texels.
    int textureWidth = 0;
    int textureHeight = 0;
    // The ping time of the frame the texture holds; 0 for none or the empty fan.
    double pingTime = 0.0;
};

// Fan resolution as the renderer uses it: values below 2 give 1; at most 256
// steps per beam.
int segmentsPerBeam(int fanResolution);

// Outside the zoom view every table; in it, a table equal to the state's, a
// table of one entry, or one whose bearings but the last are each exactly 0
// or at least 1.0e-4 (single precision) in magnitude, and not NaN.
bool acceptBearings(const FanState& state, const std::vector<double>& bearings, bool zoomView);

// The strip of (N - 1) x n + 1 vertex pairs over N bearings (radians, larger
// first) from minRange to maxRange; false with fewer than two bearings or a
// refused table. Unchanged bearings, ranges and count keep the mesh.
bool buildFan(FanState& state, const std::vector<double>& bearings, int n, double minRange, double maxRange,
              bool zoomView);

// The vertex indices of the strip as drawn. Steps much finer than the screen
// can show only multiply thin triangles at the apex, which software
// rasterisers pay for per triangle: pairs are taken every `stride` steps, the
// stride a divisor or a multiple of n so that beam edges stay vertices, and
// never spanning more than a degree. The first and last pair are always
// drawn.
std::vector<GLuint> drawnVertexIndices(const FanState& state, int n);

} // namespace opengl
