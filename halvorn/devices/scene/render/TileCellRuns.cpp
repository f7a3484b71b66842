/*
 * Picks the parts of a tile's index buffer worth drawing and sends them to OpenGL. A selection
 * first marks each block of cells as visible or not, by distance and then against the frustum, and
 * then walks the mesh row by row, turning neighbouring visible blocks into index ranges. The
 * ranges are joined where they touch and stay until the next selection, so a draw uses whichever
 * selection came last.
 */
#include "devices/scene/render/TileCellRuns.h"

#include "opengl/render/GLContext.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QVector4D>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace opengl {

namespace {

constexpr int kIndicesPerCell = 6;

// A sliver of the clip volume to spare: the GPU multiplies the matrices in
// its own order, and a block on the edge must not lose a pixel to rounding.
bool beyond(float value, float w)
{
    return value - w > 1e-4f * (std::abs(w) + 1.0f);
}

// Distance from a coordinate to an interval, 0 within it: for 8 to 16, a position of 5 gives 3 and
// one of 20 gives 4.
float outside(float from, float to, float at)
{
    return std::max({0.0f, from - at, at - to});
}

} // namespace

TileCellRuns::TileCellRuns(int cellsPerSide, int blockCells, float cellMetres, std::size_t firstIndex)
    : m_cells(cellsPerSide), m_block(blockCells), m_cellMetres(cellMetres), m_firstIndex(firstIndex)
{
    const int blocks = m_cells / m_block;
    m_visible.resize(std::size_t(blocks) * std::size_t(blocks));
}

// All four corners must be beyond the same plane. A quad that misses the frustum but has corners
// beyond different planes is kept, which costs some drawing but loses no pixel. Comparing with w
// instead of dividing by it keeps the test valid for corners behind the eye.
bool TileCellRuns::outsideFrustum(const QVector4D (&c)[4])
{
    const auto all = [&c](auto test) {
        return test(c[0]) && test(c[1]) && test(c[2]) && test(c[3]);
    };
    return all([](const QVector4D& p) { return beyond(p.x(), p.w()); }) ||
           all([](const QVector4D& p) { return beyond(-p.x(), p.w()); }) ||
           all([](const QVector4D& p) { return beyond(p.y(), p.w()); }) ||
           all([](const QVector4D& p) { return beyond(-p.y(), p.w()); }) ||
           all([](const QVector4D& p) { return beyond(p.z(), p.w()); }) ||
           all([](const QVector4D& p) { return beyond(-p.z(), p.w()); });
}

TileCellRuns::MultiDraw TileCellRuns::multiDrawOf(GLContext& gl)
{
    if (!gl.m_context)
        return nullptr;
    return reinterpret_cast<MultiDraw>(gl.m_context->getProcAddress("glMultiDrawElements"));
}

void TileCellRuns::draw(GLContext& gl, MultiDraw multiDraw) const
{
    if (m_counts.empty())
        return;
    if (multiDraw) {
        multiDraw(GL_TRIANGLES, m_counts.data(), GL_UNSIGNED_INT, m_offsets.data(), GLsizei(m_counts.size()));
        return;
    }
    // Without the multi-draw function the runs go out one by one, in the same order.
    for (std::size_t i = 0; i < m_counts.size(); ++i)
        gl->glDrawElements(GL_TRIANGLES, m_counts[i], GL_UNSIGNED_INT, m_offsets[i]);
}

void TileCellRuns::append(std::size_t firstIndex, int count)
{
    m_indexCount += count;
    const auto offset = reinterpret_cast<const void*>(firstIndex * sizeof(std::uint32_t));
    if (!m_counts.empty()) {
        const std::size_t lastEnd = reinterpret_cast<std::size_t>(m_offsets.back()) / sizeof(std::uint32_t) +
                                    std::size_t(m_counts.back());
        // A run that starts where the last one ends extends it. With 32 cells a side and
        // firstIndex 0, a fully visible row 0 ends at index 192, where row 1 starts, so the two
        // become one run of 384.
        if (lastEnd == firstIndex) {
            m_counts.back() += count;
            return;
        }
    }
    m_counts.push_back(count);
    m_offsets.push_back(offset);
}

void TileCellRuns::selectAll()
{
    m_counts.clear();
    m_offsets.clear();
    m_indexCount = 0;
    append(m_firstIndex, m_cells * m_cells * kIndicesPerCell);
}

void TileCellRuns::select(const QMatrix4x4& clipFromTile, const QVector3D& camera, float farthest)
{
    m_counts.clear();
    m_offsets.clear();
    m_indexCount = 0;
    const int blocks = m_cells / m_block;
    const float blockMetres = float(m_block) * m_cellMetres;
    // The clip-space grid corners, shared by neighbouring blocks.
    std::vector<QVector4D> grid(std::size_t(blocks + 1) * std::size_t(blocks + 1));
    for (int j = 0; j <= blocks; ++j)
        for (int i = 0; i <= blocks; ++i)
            grid[std::size_t(j * (blocks + 1) + i)] =
                clipFromTile * QVector4D(float(i) * blockMetres, 0.0f, float(j) * blockMetres, 1.0f);
    for (int j = 0; j < blocks; ++j) {
        for (int i = 0; i < blocks; ++i) {
            const float x0 = float(i) * blockMetres, x1 = float(i + 1) * blockMetres;
            const float z0 = float(j) * blockMetres, z1 = float(j + 1) * blockMetres;
            // The camera's distance to the nearest point of the block. The tile lies at y = 0, so
            // the camera's y is the whole vertical part.
            const float dx = outside(x0, x1, camera.x());
            const float dz = outside(z0, z1, camera.z());
            bool show = std::sqrt(dx * dx + camera.y() * camera.y() + dz * dz) < farthest;
            if (show) {
                const auto at = [&](int a, int b) { return grid[std::size_t(b * (blocks + 1) + a)]; };
                const QVector4D corners[4] = {at(i, j), at(i + 1, j), at(i, j + 1), at(i + 1, j + 1)};
                show = !outsideFrustum(corners);
            }
            m_visible[std::size_t(j * blocks + i)] = show;
        }
    }
    // Indices run along whole rows of the tile, so a block's cells are not contiguous and each row
    // of flags serves m_block mesh rows. With 256 cells in blocks of 8, row 9 reads flag row 1; if
    // blocks 3 and 4 are visible there, the run starts at cell 9 * 256 + 24 = 2328 and holds 2 * 8
    // * 6 = 96 indices.
    for (int row = 0; row < m_cells; ++row) {
        const char* visible = &m_visible[std::size_t((row / m_block) * blocks)];
        for (int i = 0; i < blocks;) {
            if (!visible[i]) {
                ++i;
                continue;
            }
            int end = i + 1;
            while (end < blocks && visible[end])
                ++end;
            const std::size_t firstCell = std::size_t(row) * std::size_t(m_cells) + std::size_t(i * m_block);
            append(m_firstIndex + firstCell * kIndicesPerCell, (end - i) * m_block * kIndicesPerCell);
            i = end;
        }
    }
}

} // namespace opengl
