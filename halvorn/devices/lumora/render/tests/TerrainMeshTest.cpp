// The terrain relief's grid as a table: sizes, where its corners lie and
// which texture coordinates they sample.

#include "devices/lumora/render/TerrainMesh.h"

#include <QPointF>

#include <gtest/gtest.h>

#include <cmath>

namespace opengl {
namespace {

// Checks the mesh built from a bearing table and a range span, without any GL context. Evenly
// spread bearings, running from plus to minus the half angle in radians, go into buildTerrainMesh;
// one test then checks array sizes and index bounds, the other the positions and texture
// coordinates of chosen corners.
std::vector<double> evenBearings(int n, double halfDegrees)
{
    std::vector<double> b(static_cast<std::size_t>(n), 0.0);
    // Dividing by n - 1 puts both ends exactly on the half angle, so n must be at least 2; a
    // single bearing would give 0 / 0.
    for (int i = 0; i < n; ++i)
        b[std::size_t(i)] = (halfDegrees - 2 * halfDegrees * i / (n - 1)) * M_PI / 180;
    return b;
}

TEST(TerrainMesh, SizesFollowTheBearingsUpToTheColumnLimit)
{
    struct Case {
        int bearings;
        double minRange;
        double maxRange;
        int maxColumns;
        int rows;
        int columns;   // 0: no mesh
    };
    // 512 bearings are cut to the limit of 256 columns, and two by two is the smallest mesh. The
    // last five have no area to cover: one bearing, an empty range, a reversed range, one row, one
    // column allowed.
    const Case cases[] = {{64, 0, 20, 256, 16, 64}, {512, 0, 20, 256, 16, 256}, {2, 1, 5, 256, 2, 2},
                          {1, 0, 20, 256, 16, 0},   {64, 5, 5, 256, 16, 0},     {64, 6, 5, 256, 16, 0},
                          {64, 0, 20, 256, 1, 0},   {64, 0, 20, 1, 16, 0}};
    for (const Case& c : cases) {
        const std::vector<double> bearings = c.bearings == 1 ? std::vector<double>{0.0} : evenBearings(c.bearings, 45);
        const TerrainMesh mesh = buildTerrainMesh(bearings, c.minRange, c.maxRange, c.maxColumns, c.rows);
        SCOPED_TRACE(testing::Message() << c.bearings << " bearings, " << c.minRange << ".." << c.maxRange);
        EXPECT_EQ(mesh.columns, c.columns);
        const std::size_t points = c.columns ? std::size_t(c.columns) * std::size_t(c.rows) : 0;
        EXPECT_EQ(mesh.coords.size(), points * 2);
        EXPECT_EQ(mesh.texCoords.size(), points * 2);
        // Two triangles, so six indices, for each cell between neighbouring columns and rows: 64 x
        // 16 points give 63 x 15 x 6 = 5670.
        EXPECT_EQ(mesh.indices.size(), c.columns ? std::size_t(c.columns - 1) * std::size_t(c.rows - 1) * 6 : 0u);
        // An index past the last point would make GL read beyond the vertex arrays.
        for (GLuint index : mesh.indices)
            ASSERT_LT(index, points);
    }
}

TEST(TerrainMesh, CornersLieOnTheFanAndSampleItsEdges)
{
    const std::vector<double> bearings = evenBearings(32, 45);
    const TerrainMesh mesh = buildTerrainMesh(bearings, 2.0, 10.0, 256, 5);
    ASSERT_EQ(mesh.columns, 32);
    const auto point = [&mesh](int column, int row) {
        // Points are stored column by column, near to far, two floats each. Column 31, row 4 of 5
        // starts at (31 x 5 + 4) x 2 = 318, the last pair of 320.
        const std::size_t k = std::size_t(column * mesh.rows + row) * 2;
        return std::make_pair(QPointF(mesh.coords[k], mesh.coords[k + 1]),
                              QPointF(mesh.texCoords[k], mesh.texCoords[k + 1]));
    };
    const double a = 45 * M_PI / 180;
    struct Case {
        int column;
        int row;
        QPointF place;
        QPointF uv;
    };
    // The first bearing (+45, to the left) near and far, the last far; u of
    // bearing index t is t / N as in the flat fan.
    const Case cases[] = {{0, 0, {-2 * std::sin(a), 2 * std::cos(a)}, {0, 0}},
                          {0, 4, {-10 * std::sin(a), 10 * std::cos(a)}, {0, 1}},
                          {31, 4, {10 * std::sin(a), 10 * std::cos(a)}, {31.0 / 32, 1}},
                          {31, 2, {6 * std::sin(a), 6 * std::cos(a)}, {31.0 / 32, 0.5}}};
    for (const Case& c : cases) {
        const auto [place, uv] = point(c.column, c.row);
        EXPECT_NEAR(place.x(), c.place.x(), 1e-5) << c.column << "/" << c.row;
        EXPECT_NEAR(place.y(), c.place.y(), 1e-5) << c.column << "/" << c.row;
        EXPECT_NEAR(uv.x(), c.uv.x(), 1e-6);
        EXPECT_NEAR(uv.y(), c.uv.y(), 1e-6);
    }
}

} // namespace
} // namespace opengl
