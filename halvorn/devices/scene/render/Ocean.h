#pragma once
// The sea surface of the 3-D scene: a flat, endless plane of 128 m tiles at
// sea level round the camera, out to 400 m, with two drifting normal maps,
// lit by the scene's sun, reflecting and refracting the sky and fading into
// the sea colour between 64 m and 440 m. Only tiles in the view frustum are
// drawn, and of those only the 8 m cells inside it and nearer than 440 m;
// the one tile mesh is shared by all. Seen from below it turns into
// the underwater view of the surface. GUI thread; OpenGL only inside the
// calls that take a GLContext.

#include "devices/scene/render/SceneLighting.h"
#include "devices/scene/render/TileCellRuns.h"
#include "devices/scene/render/TiledPlane.h"

#include <QMatrix4x4>
#include <QRect>
#include <QString>

#include <functional>
#include <vector>

namespace app {
class GeoPosition;
}

namespace opengl {

struct GLContext;

class Ocean {
public:
    static constexpr float kTileSize = 128.0f;
    static constexpr double kRange = 400.0;
    // Vertices drawn per tile (as indices into the tile's shared corners).
    static constexpr int kVertexCount = 128 * 128 * 6;
    // The tile again as 16 x 16 cells of 8 m, drawn where the tile shows.
    static constexpr float kCoarseCellMetres = 8.0f;
    static constexpr int kCoarseIndexCount = 16 * 16 * 6;
    // Surface points this far from the camera or farther are not drawn.
    static constexpr float kFogFar = 440.0f;
    // A steady clock in seconds; the default reads std::chrono::steady_clock.
    using Clock = std::function<double()>;

    Ocean(const SceneLighting& lighting, QString imageFolder, Clock clock = {});
    ~Ocean();

    void initialiseGL(GLContext& gl);
    void draw(GLContext& gl, unsigned int skyCubeMap, const app::GeoPosition& camera, const QMatrix4x4& view,
              const QMatrix4x4& projection, const QRect& viewport);
    void cleanup(GLContext& gl);

    const TiledPlane& plane() const { return m_plane; }
    float elapsedTime() const { return m_elapsed; }
    int normalMapCount() const { return int(m_normalMaps.size()); }
    bool initialised() const { return m_vao != 0; }
    // The tiles the last draw sent to OpenGL.
    int tilesDrawn() const { return m_tilesDrawn; }
    // The indices the last draw sent to OpenGL.
    long long indicesDrawn() const { return m_indicesDrawn; }
    // With it cleared every cell of a tile in the frustum is sent, as the
    // frame drawn without the cell blocks' culling to compare against.
    void setCellCulling(bool on) { m_cellCulling = on; }

    // Whether a tile whose centre lies at that view-space point, with the
    // tile's bounding radius, can be seen through the projection.
    static bool tileVisible(const QVector3D& viewCentre, const QMatrix4x4& projection);
    // Whether a tile whose corner (0, 0, 0) lies at that offset from the
    // camera, in the plane's local frame (east, up, north), lies wholly
    // beyond the sea's 440 m, so that it would draw nothing.
    static bool tileBeyondFog(const QVector3D& localCorner);

private:
    const SceneLighting& m_lighting;
    QString m_imageFolder;
    Clock m_clock;
    double m_lastTime = 0.0;
    float m_elapsed = 0.0f;
    TiledPlane m_plane{kTileSize, kTileSize, 0.0f};
    unsigned int m_vao = 0;
    unsigned int m_vbo = 0;
    unsigned int m_ibo = 0;
    unsigned int m_program = 0;
    std::vector<unsigned int> m_normalMaps;
    int m_tilesDrawn = 0;
    long long m_indicesDrawn = 0;
    bool m_cellCulling = true;
    TileCellRuns m_runs{16, 1, kCoarseCellMetres, std::size_t(kVertexCount)};
    TileCellRuns m_allCells{128, 8};
    TileCellRuns::MultiDraw m_multiDraw = nullptr;
};

} // namespace opengl
