#pragma once
// Which parts of a flat tile mesh can show: the tile is a square of n x n
// square cells in its own x-z plane (y = 0), indexed cell by cell with six
// indices each, rows (z) outer and columns (x) inner. Blocks of cells wholly
// outside the view frustum, or whose nearest point lies at or beyond a
// distance past which every fragment is transparent or discarded, are left
// out; what stays is a list of index ranges in the mesh's own order, for one
// multi-draw, so the triangles drawn are the same ones in the same order.

#include <QMatrix4x4>
#include <QVector3D>

#include <cstddef>
#include <vector>

namespace opengl {

struct GLContext;

class TileCellRuns {
public:
    // cellsPerSide must be a multiple of blockCells. The cells' indices
    // start at firstIndex in the index buffer.
    TileCellRuns(int cellsPerSide, int blockCells, float cellMetres = 1.0f, std::size_t firstIndex = 0);

    // Replaces the runs with the tile's cells that may show, given the tile's
    // local-to-clip matrix, the camera's position in the tile's local frame
    // and the distance at which the plane stops showing.
    void select(const QMatrix4x4& clipFromTile, const QVector3D& cameraInTile, float farthest);
    // Every cell of the tile, as one run.
    void selectAll();

    bool empty() const { return m_counts.empty(); }
    int runCount() const { return int(m_counts.size()); }
    // Indices (counts) and their byte offsets into the index buffer, for
    // glMultiDrawElements with 32-bit indices.
    const std::vector<int>& counts() const { return m_counts; }
    const std::vector<const void*>& offsets() const { return m_offsets; }
    long long indexCount() const { return m_indexCount; }

    // The context's glMultiDrawElements, or none where it lacks one.
    using MultiDraw = void (*)(unsigned int mode, const int* counts, unsigned int type, const void* const* offsets,
                               int drawCount);
    static MultiDraw multiDrawOf(GLContext& gl);
    // Draws the runs as triangles from the bound vertex array's indices.
    void draw(GLContext& gl, MultiDraw multiDraw) const;

    // Whether the quad of those four clip-space corners lies wholly outside
    // one of the frustum's six planes.
    static bool outsideFrustum(const QVector4D (&corners)[4]);

private:
    void append(std::size_t firstIndex, int count);

    int m_cells;
    int m_block;
    float m_cellMetres;
    std::size_t m_firstIndex;
    std::vector<char> m_visible;   // per block, rows outer
    std::vector<int> m_counts;
    std::vector<const void*> m_offsets;
    long long m_indexCount = 0;
};

} // namespace opengl
