#pragma once
// The CPU side of the scene meshes: plain arrays of positions, normals and one
// per-vertex extra (colour, face colour index or texture coordinates), the
// triangle and line index lists, and the shared building rules (unit circle,
// face normal, orientation remap). Each builder here is a pure function, so
// the geometry of every mesh can be checked without OpenGL.

#include <QVector3D>

#include <cstdint>
#include <vector>

namespace opengl {

struct MeshArrays {
    std::vector<float> positions;   // x, y, z
    std::vector<float> normals;     // nx, ny, nz
    std::vector<float> extras;      // extraComponents per vertex
    std::vector<std::uint32_t> triangles;
    std::vector<std::uint32_t> lines;
    int extraComponents = 0;

    std::size_t vertexCount() const { return positions.size() / 3; }
    std::size_t triangleCount() const { return triangles.size() / 3; }
    void addVertex(const QVector3D& p, const QVector3D& n, std::initializer_list<float> extra);
    void clear();
    QVector3D position(std::size_t vertex) const;
    QVector3D normal(std::size_t vertex) const;
    // Position, normal and extra of every vertex in turn.
    std::vector<float> interleaved() const;
    // True when every index names an existing vertex.
    bool indicesInRange() const;
};

// The enumeration values of the meshes' orientation parameters.
enum class MeshAxis : int { X = 0, Y = 1, Z = 2 };

// n + 1 points (cos t, 0, sin(-t)); the last repeats the first.
std::vector<QVector3D> unitCircle(unsigned sectorCount);
// (q - p) x (r - p), normalised; (0, 0, 0) for a degenerate triangle.
QVector3D computeFaceNormal(const QVector3D& p, const QVector3D& q, const QVector3D& r);
// Y: as built; X: (y, -x, z); Z: (x, -z, y). Positions and normals in place.
void remapOrientation(MeshArrays& arrays, MeshAxis axis);
void offsetY(MeshArrays& arrays, float offset);

struct ConeParams {
    MeshAxis orientation = MeshAxis::Y;
    float radius = 1.0f;
    float height = 2.0f;
    unsigned sectorCount = 32;
    float offset = 0.0f;
    int red = 242, green = 235, blue = 151;
    bool shade = true;
};
MeshArrays buildCone(const ConeParams& params);

struct CylinderParams {
    MeshAxis orientation = MeshAxis::Y;
    float baseRadius = 0.06f;
    float topRadius = 0.06f;
    float height = 0.6f;
    unsigned sectorCount = 16;
    unsigned stackCount = 1;
    bool smooth = true;
    float faceColourIndex = 0.0f;
    float offset = 1.4f;
};
MeshArrays buildCylinder(CylinderParams params);

MeshArrays buildTorus();

struct FrustumParams {
    MeshAxis orientation = MeshAxis::Z;
    float width = 1.5f;
    float height = 1.0f;
    float depth = 2.0f;
    float offset = 0.0f;
    int red = 188, green = 188, blue = 188;
    bool shade = true;
};
MeshArrays buildFrustum(const FrustumParams& params);

// The icosahedron, subdivided; every face has its own three vertices and the
// face colour index 0.
MeshArrays buildIcosphere(unsigned subdivision);

struct FieldOfViewParams {
    MeshAxis orientation = MeshAxis::Z;
    double verticalAperture = 10.0;     // degrees
    double horizontalAperture = 120.0;  // degrees
    double radius = 1.0;
    int red = 100, green = 100, blue = 100;
    float alpha = 1.0f;
    bool shade = true;
};
// Apertures below half a degree are built as half a degree, the smallest
// volume that still has a face each way.
MeshArrays buildFieldOfView(FieldOfViewParams params);

// A box of 24 vertices with texture coordinates; length along Z.
MeshArrays buildVehicleBox(float length, float width, float height);

} // namespace opengl
