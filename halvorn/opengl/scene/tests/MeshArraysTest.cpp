/*
 * Checks the CPU-side mesh builders before anything reaches the graphics card. A parameterised
 * test compares vertex, triangle and line counts for a table of shapes and requires matching array
 * sizes and indices in range. The remaining tests look at geometry: face normals, the turn from
 * the Y axis to another axis, cap order, the torus gap, and the extents of the field of view and
 * the box.
 */
#include "opengl/scene/MeshArrays.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace opengl {
namespace {

// One row of the table. The builder is stored as a function, so the mesh is built inside the test
// and not while the table is set up.
struct CountCase {
    const char* name;
    std::function<MeshArrays()> build;
    std::size_t vertices, triangles, lineIndices;
};

class MeshCounts : public ::testing::TestWithParam<CountCase> {};

TEST_P(MeshCounts, VerticesTrianglesAndLines)
{
    const MeshArrays a = GetParam().build();
    EXPECT_EQ(a.vertexCount(), GetParam().vertices);
    EXPECT_EQ(a.triangleCount(), GetParam().triangles);
    EXPECT_EQ(a.lines.size(), GetParam().lineIndices);
    // Normals run parallel to positions, and the extras hold extraComponents floats per vertex; a
    // builder that appends to one array and not the others fails here.
    EXPECT_EQ(a.normals.size(), a.positions.size());
    EXPECT_EQ(a.extras.size(), a.vertexCount() * static_cast<std::size_t>(a.extraComponents));
    EXPECT_TRUE(a.indicesInRange());
}

CylinderParams cylinder(unsigned n, unsigned s, bool smooth)
{
    CylinderParams p;
    p.sectorCount = n;
    p.stackCount = s;
    p.smooth = smooth;
    return p;
}

FieldOfViewParams fov(double vertical, double horizontal)
{
    FieldOfViewParams p;
    p.verticalAperture = vertical;
    p.horizontalAperture = horizontal;
    return p;
}

// Some rows pin limits: cone2 gets 3 triangles, so two sectors are raised to three, and stack0
// matches smooth16x1, so zero stacks become one. A horizontal aperture of 120.4 gives the counts
// of 120, while 120.5 adds 6 vertices and 2 triangles. For smooth16x1, two side rings of 17 and
// two caps of 17 make 68 vertices.
INSTANTIATE_TEST_SUITE_P(
    Meshes, MeshCounts,
    ::testing::Values(
        CountCase{"cone32", [] { return buildCone({}); }, 96, 32, 64},
        CountCase{"cone2", [] { ConeParams p; p.sectorCount = 2; return buildCone(p); }, 9, 3, 6},
        CountCase{"smooth16x1", [] { return buildCylinder(cylinder(16, 1, true)); }, 68, 64, 96},
        CountCase{"smooth8x3", [] { return buildCylinder(cylinder(8, 3, true)); }, 54, 64, 112},
        CountCase{"flat48x1", [] { return buildCylinder(cylinder(48, 1, false)); }, 290, 192, 288},
        CountCase{"stack0", [] { return buildCylinder(cylinder(16, 0, true)); }, 68, 64, 96},
        CountCase{"torus", [] { return buildTorus(); }, 1443, 2664, 5256},
        CountCase{"frustum", [] { return buildFrustum({}); }, 12, 4, 16},
        CountCase{"icosphere0", [] { return buildIcosphere(0); }, 60, 20, 60},
        CountCase{"icosphere2", [] { return buildIcosphere(2); }, 960, 320, 80 * 14},
        CountCase{"fov10x120", [] { return buildFieldOfView({}); }, 780, 260, 528},
        CountCase{"fov20x120", [] { return buildFieldOfView(fov(20, 120)); }, 840, 280, 568},
        CountCase{"fov20x120.4", [] { return buildFieldOfView(fov(20, 120.4)); }, 840, 280, 568},
        CountCase{"fov20x120.5", [] { return buildFieldOfView(fov(20, 120.5)); }, 846, 282, 572},
        CountCase{"box", [] { return buildVehicleBox(0.625f, 0.39f, 0.39f); }, 24, 12, 24}),
    [](const ::testing::TestParamInfo<CountCase>& info) {
        // GoogleTest accepts letters, digits and underscores in these names, so fov20x120.4
        // becomes fov20x120_4. The names must also stay distinct after the replacement.
        std::string name = info.param.name;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

TEST(MeshRules, FaceNormalAndRemap)
{
    EXPECT_EQ(computeFaceNormal({0, 0, 0}, {1, 0, 0}, {0, 1, 0}), QVector3D(0, 0, 1));
    // Three points on one line have no normal; the result is the zero vector, not a division by
    // zero.
    EXPECT_EQ(computeFaceNormal({0, 0, 0}, {1, 0, 0}, {2, 0, 0}), QVector3D());
    MeshArrays a;
    a.addVertex({1, 2, 3}, {0, 1, 0}, {});
    MeshArrays x = a, z = a;
    remapOrientation(x, MeshAxis::X);
    remapOrientation(z, MeshAxis::Z);
    // For X, (x, y, z) becomes (y, -x, z); for Z it becomes (x, -z, y). Both are rotations, so
    // triangles keep their winding, and the normals turn along.
    EXPECT_EQ(x.position(0), QVector3D(2, -1, 3));
    EXPECT_EQ(z.position(0), QVector3D(1, -3, 2));
    EXPECT_EQ(z.normal(0), QVector3D(0, 0, 1));
    const std::vector<QVector3D> circle = unitCircle(4);
    // The circle repeats its first point at the end, so four sectors give five points and a seam
    // can be closed without wrapping the index.
    ASSERT_EQ(circle.size(), 5u);
    EXPECT_NEAR(circle[1].z(), -1.0, 1e-6);   // (cos t, 0, sin(-t))
    EXPECT_NEAR((circle[4] - circle[0]).length(), 0.0, 1e-6);
}

TEST(ConeMesh, AlphaOfApexAndRim)
{
    ConeParams p;
    const MeshArrays shaded = buildCone(p);
    // The cone's extras are four floats per vertex, red, green, blue and alpha, so 3 is the alpha
    // of vertex 0 and 7 that of vertex 1.
    EXPECT_FLOAT_EQ(shaded.extras[3], 0.8f);   // apex
    EXPECT_FLOAT_EQ(shaded.extras[7], 0.0f);   // rim
    p.shade = false;
    const MeshArrays plain = buildCone(p);
    EXPECT_FLOAT_EQ(plain.extras[7], 0.8f);
    EXPECT_FLOAT_EQ(plain.extras[0], 242.0f / 255.0f);
    // The frustum's apex is opaque.
    EXPECT_FLOAT_EQ(buildFrustum({}).extras[3], 1.0f);
}

TEST(CylinderMesh, OffsetComesBeforeTheRemap)
{
    CylinderParams p;
    p.orientation = MeshAxis::Z;
    p.offset = 1.4f;
    p.height = 0.6f;
    const MeshArrays a = buildCylinder(p);
    float minZ = 1e9f, maxZ = -1e9f;
    for (std::size_t v = 0; v < a.vertexCount(); ++v) {
        minZ = std::min(minZ, a.position(v).z());
        maxZ = std::max(maxZ, a.position(v).z());
    }
    // The offset is applied along Y and then turned to Z, so the cylinder spans 1.1 to 1.7 there.
    // Applied after the turn it would leave the middle at 0.
    EXPECT_NEAR((minZ + maxZ) / 2.0f, 1.4f, 1e-5);
    // Cap normals point along the axis: the base's first vertex follows the side rings.
    const std::size_t baseCentre = (p.stackCount + 1) * (p.sectorCount + 1);
    EXPECT_EQ(a.normal(baseCentre), QVector3D(0, 0, -1));
    // A cap is its centre plus one rim vertex per sector, so the top's centre lies sectorCount + 1
    // after the base's.
    EXPECT_EQ(a.normal(baseCentre + p.sectorCount + 1), QVector3D(0, 0, 1));
    // The last base triangle closes back to the first rim vertex.
    const std::size_t lastBase = 3 * (2 * p.sectorCount * p.stackCount + p.sectorCount - 1);
    // Side triangles come first, two per sector and stack, then the base. With 16 sectors and one
    // stack the last base triangle is number 47, whose indices start at 141.
    EXPECT_EQ(a.triangles[lastBase + 1], baseCentre + 1);
}

TEST(TorusMesh, NoVertexInTheGap)
{
    const MeshArrays a = buildTorus();
    for (std::size_t v = 0; v < a.vertexCount(); ++v) {
        const QVector3D p = a.position(v);
        const double angle = std::atan2(p.x(), p.z()) * 180.0 / M_PI;   // around Y, from +Z
        // The ring is open for 10 degrees on either side of +Z, where this angle is 0.
        EXPECT_GE(std::fabs(angle), 10.0 - 1e-3) << v;
    }
}

TEST(FieldOfViewMesh, ArcsLieOnTheRangeAndTheApexAtTheOrigin)
{
    FieldOfViewParams p = fov(20, 120);
    p.radius = 5.0;
    const MeshArrays a = buildFieldOfView(p);
    for (std::size_t v = 0; v < a.vertexCount(); ++v) {
        const float length = a.position(v).length();
        // Each vertex is either the apex or at the full radius of 5; nothing lies in between.
        EXPECT_TRUE(std::fabs(length) < 1e-6f || std::fabs(length - 5.0f) < 1e-4f) << v;
    }
    // Along Z: the axis points along +Z after the remap.
    QVector3D centre;
    for (std::size_t v = 0; v < a.vertexCount(); ++v)
        centre += a.position(v);
    // The sum is enough, since just its sign matters.
    EXPECT_GT(centre.z(), 0.0f);
    // A zero aperture still gives a volume with a face each way.
    EXPECT_GT(buildFieldOfView(fov(0, 0)).triangleCount(), 0u);
}

TEST(VehicleBox, SpansHalfItsSizesEachWay)
{
    const MeshArrays a = buildVehicleBox(0.625f, 0.39f, 0.39f);
    QVector3D low(1e9f, 1e9f, 1e9f), high(-1e9f, -1e9f, -1e9f);
    for (std::size_t v = 0; v < a.vertexCount(); ++v) {
        const QVector3D p = a.position(v);
        low = QVector3D(std::min(low.x(), p.x()), std::min(low.y(), p.y()), std::min(low.z(), p.z()));
        high = QVector3D(std::max(high.x(), p.x()), std::max(high.y(), p.y()), std::max(high.z(), p.z()));
    }
    // The length runs along Z: 0.625 / 2 = 0.3125, and 0.39 / 2 = 0.195 for the other two.
    EXPECT_EQ(high, QVector3D(0.195f, 0.195f, 0.3125f));
    EXPECT_EQ(low, -high);
}

TEST(MeshRules, IndexBeyondTheVerticesIsDetected)
{
    MeshArrays a = buildFrustum({});
    EXPECT_TRUE(a.indicesInRange());
    // The last valid index is one less than the vertex count. The line indices are checked as well
    // as the triangles.
    a.lines.push_back(static_cast<std::uint32_t>(a.vertexCount()));
    EXPECT_FALSE(a.indicesInRange());
}

} // namespace
} // namespace opengl
