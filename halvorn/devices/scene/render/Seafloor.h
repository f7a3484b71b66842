#pragma once
// The scene's built-in seafloor: a flat, sand-coloured plane of 256 m tiles
// at the scene's default depth (as set when the view was made), lit by the
// sun through a normal map and fading out between 2.5 m and 200 m. Tiles out
// of the view frustum are not drawn, and of the others only the 8 m cells
// inside it and nearer than 200 m. GUI thread; OpenGL only
// inside the calls that take a GLContext.

#include "devices/scene/render/SceneLighting.h"
#include "devices/scene/render/TileCellRuns.h"
#include "devices/scene/render/TiledPlane.h"

#include <QColor>
#include <QMatrix4x4>
#include <QString>

namespace app {
class GeoPosition;
}

namespace opengl {

struct GLContext;

class Seafloor {
public:
    static constexpr float kTileSize = 256.0f;
    static constexpr double kRange = 300.0;
    static constexpr int kIndexCount = 256 * 256 * 6;
    // The tile again as 32 x 32 cells of 8 m, drawn where the tile shows.
    static constexpr float kCoarseCellMetres = 8.0f;
    static constexpr int kCoarseIndexCount = 32 * 32 * 6;
    static constexpr float kFogNear = 2.5f;
    static constexpr float kFogFar = 200.0f;
    static QColor colour() { return QColor(174, 143, 96); }

    Seafloor(const SceneLighting& lighting, QString imageFolder, double depth);
    ~Seafloor();

    void initialiseGL(GLContext& gl);
    void draw(GLContext& gl, const app::GeoPosition& camera, const QMatrix4x4& view, const QMatrix4x4& projection);
    void cleanup(GLContext& gl);

    const TiledPlane& plane() const { return m_plane; }
    bool initialised() const { return m_vao != 0; }
    bool hasNormalMap() const { return m_normalMap != 0; }
    int tilesDrawn() const { return m_tilesDrawn; }
    // Indices sent to OpenGL by the last draw.
    long long indicesDrawn() const { return m_indicesDrawn; }
    // With it cleared every cell of a tile in the frustum is sent, as the
    // frame drawn without the cell blocks' culling to compare against.
    void setCellCulling(bool on) { m_cellCulling = on; }

private:
    const SceneLighting& m_lighting;
    QString m_imageFolder;
    TiledPlane m_plane;
    unsigned int m_vao = 0;
    unsigned int m_vbo = 0;
    unsigned int m_ibo = 0;
    unsigned int m_program = 0;
    unsigned int m_normalMap = 0;
    int m_tilesDrawn = 0;
    long long m_indicesDrawn = 0;
    bool m_cellCulling = true;
    TileCellRuns m_runs{32, 1, kCoarseCellMetres, std::size_t(kIndexCount)};
    TileCellRuns m_allCells{256, 8};
    TileCellRuns::MultiDraw m_multiDraw = nullptr;
};

} // namespace opengl
