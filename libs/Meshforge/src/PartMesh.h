#pragma once
// One part of a model between tessellation and output, in plain numbers: the
// faces as the mesher left them, the welded vertices they became, and the
// model's growing output lists. Nothing here knows the CAD kernel.

#include <cstdint>
#include <vector>

namespace meshforge {

// Two positions are the same point when every coordinate differs by less
// than this (millimetres; the single-precision value of 1e-6).
constexpr double kWeldTolerance = 1.0000001111620804e-06;
// Corners of neighbouring faces share a vertex only when their normals are
// closer than 30 degrees (cos 30 in single precision).
constexpr double kSmoothNormalLimit = 0.8660253882408142;
// Millimetres to metres, as the single-precision value 0.001.
constexpr double kMillimetresToMetres = 0.0010000000474974513;
constexpr int kValuesPerVertex = 9;

struct Vec3 {
    double x = 0, y = 0, z = 0;
};

struct Rgb {
    double r = 0, g = 0, b = 0;
};

// One face of a part, in the toolkit's explorer order.
struct FaceInput {
    int orientation = 0;            // the face's orientation flag
    std::vector<Vec3> vertexPoints; // the points of all its topological vertices
    Rgb colour;                     // the colour its triangles take
    // Three corners per triangle, already in output winding and placed.
    std::vector<Vec3> corners;
};

struct WeldedVertex {
    Vec3 position;
    Vec3 normal;
    Rgb colour;
};

// A part's vertices in creation order and its triangles, numbered within it.
struct PartMesh {
    std::vector<WeldedVertex> vertices;
    std::vector<std::uint32_t> indices;
};

// Turns a part's faces into welded vertices and triangles.
using PartWelder = PartMesh (*)(const std::vector<FaceInput>& faces);

// The welder the import uses: neighbour and weld searches through spatial hashes.
PartMesh weldPart(const std::vector<FaceInput>& faces);

// The whole model as it is handed out: 32-bit indices, 9 floats per vertex.
struct ModelLists {
    std::vector<std::uint32_t> indices;
    std::vector<float> values;
};

// The part's vertices in metres with unit normals, its indices moved past the
// vertices already in the lists. False (lists unchanged) when the model would
// outgrow the file's signed 32-bit counts and offsets.
bool appendPart(const PartMesh& part, ModelLists& lists);

} // namespace meshforge
