/*
 * Samples the bearing table into columns, places `rows` points along each one from near to far,
 * and joins neighbouring columns with two triangles per cell. Points are stored column after
 * column, and the index arithmetic at the end relies on that order.
 */
#include "devices/lumora/render/TerrainMesh.h"

#include <algorithm>
#include <cmath>

namespace opengl {

TerrainMesh buildTerrainMesh(const std::vector<double>& bearings, double minRange, double maxRange, int maxColumns,
                             int rows)
{
    TerrainMesh mesh;
    const std::size_t n = bearings.size();
    // Written as a negated comparison so that a NaN range is refused too. The count tests also
    // keep the divisions by columns - 1 and rows - 1 from dividing by zero.
    if (n < 2 || rows < 2 || maxColumns < 2 || !(maxRange > minRange))
        return mesh;
    const int columns = int(std::min<std::size_t>(n, std::size_t(maxColumns)));
    mesh.columns = columns;
    mesh.rows = rows;
    const std::size_t points = std::size_t(columns) * std::size_t(rows);
    mesh.coords.reserve(points * 2);
    mesh.texCoords.reserve(points * 2);
    for (int c = 0; c < columns; ++c) {
        // The column's place along the bearing table, by index.
        const double t = double(c) * double(n - 1) / double(columns - 1);
        // The last column has t = n - 1; capping i at n - 2 gives f = 1, which lands on the last
        // bearing without reading past the table.
        const std::size_t i = std::min(std::size_t(t), n - 2);
        const double f = t - double(i);
        const double angle = bearings[i] + (bearings[i + 1] - bearings[i]) * f + M_PI / 2;
        const float u = float(t / double(n));
        for (int r = 0; r < rows; ++r) {
            const double v = double(r) / double(rows - 1);
            const double range = minRange + (maxRange - minRange) * v;
            mesh.coords.push_back(float(range * std::cos(angle)));
            mesh.coords.push_back(float(range * std::sin(angle)));
            mesh.texCoords.push_back(u);
            mesh.texCoords.push_back(float(v));
        }
    }
    mesh.indices.reserve(std::size_t(columns - 1) * std::size_t(rows - 1) * 6);
    for (int c = 0; c + 1 < columns; ++c)
        for (int r = 0; r + 1 < rows; ++r) {
            // With 128 rows, column 1 and row 0 give a = 128 and b = 256, so the cell becomes
            // (128, 256, 129) and (129, 256, 257).
            const GLuint a = GLuint(c * rows + r);
            const GLuint b = GLuint((c + 1) * rows + r);
            mesh.indices.insert(mesh.indices.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
    return mesh;
}

} // namespace opengl
