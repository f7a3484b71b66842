/*
 * Checks the vertex lists behind the ground grid and the crosshair by their counts, extents and
 * the position of single vertices, with no graphics context involved.
 */
#include "opengl/scene/MarkerMeshes.h"

#include <gtest/gtest.h>

namespace opengl {
namespace {

TEST(GridLines, CountsAndAxes)
{
    const GridLines ten = buildGridLines(10, 10, 1.0f, 0.0f);
    // Ten cells each way from the centre give 21 lines per direction, 42 in all with two vertices
    // each. The axis lines come last, at vertices 80 and 82.
    EXPECT_EQ(ten.vertices.size() / 3, 84u);   // 42 lines
    EXPECT_EQ(ten.indexXaxis, 80);
    EXPECT_EQ(ten.indexYaxis, 82);

    const GridLines five = buildGridLines(5, 5, 30.0f, -2.0f);
    EXPECT_EQ(five.indexXaxis, 40);
    EXPECT_EQ(five.indexYaxis, 42);
    // Starting at 0 is fine because the grid spans the origin: 5 cells of 30 reach 150 each way.
    float low = 0, high = 0;
    for (std::size_t i = 0; i < five.vertices.size(); i += 3) {
        low = std::min({low, five.vertices[i], five.vertices[i + 2]});
        high = std::max({high, five.vertices[i], five.vertices[i + 2]});
        EXPECT_EQ(five.vertices[i + 1], -2.0f);
    }
    EXPECT_EQ(low, -150.0f);
    EXPECT_EQ(high, 150.0f);
    // The X axis runs along X at z = 0.
    const auto* axis = &five.vertices[static_cast<std::size_t>(five.indexXaxis) * 3];
    // The axis index counts vertices, so it is multiplied by 3 to reach the floats; axis[3] is the
    // x of the line's second end.
    EXPECT_EQ(axis[0], -150.0f);
    EXPECT_EQ(axis[2], 0.0f);
    EXPECT_EQ(axis[3], 150.0f);
}

TEST(CrosshairVertices, FourSegmentsWithAnOpenCentre)
{
    struct Case {
        MeshAxis axis;
        int offsetComponent;
    };
    for (const Case& c : {Case{MeshAxis::Z, 2}, Case{MeshAxis::X, 0}, Case{MeshAxis::Y, 1}}) {
        const std::vector<float> v = crosshairVertices(c.axis, 0.6f, 0.3f, 1.1f);
        // Four segments with two ends of three floats each.
        ASSERT_EQ(v.size(), 24u);
        for (std::size_t i = 0; i < 8; ++i) {
            const QVector3D p(v[3 * i], v[3 * i + 1], v[3 * i + 2]);
            EXPECT_FLOAT_EQ(v[3 * i + static_cast<std::size_t>(c.offsetComponent)], 1.1f);
            // Off the axis, every end lies at least a sixth of the size out.
            const float across = (p - QVector3D(c.offsetComponent == 0 ? 1.1f : 0, c.offsetComponent == 1 ? 1.1f : 0,
                                                c.offsetComponent == 2 ? 1.1f : 0)).length();
            EXPECT_GE(across, 0.3f / 6 - 1e-6f);
        }
    }
    const std::vector<float> z = crosshairVertices(MeshAxis::Z, 0.4f, 0.4f, 1.9f);
    // The first end lies at half the size, 0.2; vertex 5 is an inner end, a sixth of the size from
    // the centre.
    EXPECT_EQ(QVector3D(z[0], z[1], z[2]), QVector3D(0, 0.2f, 1.9f));
    EXPECT_EQ(QVector3D(z[15], z[16], z[17]), QVector3D(0.4f / 6, 0, 1.9f));
}

} // namespace
} // namespace opengl
