#pragma once
// The chart drawn as the 3-D scene's seafloor: a 7 x 7 block of 64 m cells
// around the scene camera, each a 65 x 65 grid one metre apart, textured with
// the chart's web-map tiles and lowered to the depth the scene's seafloor
// settings (and, localised, the vehicles' soundings) give. The block moves
// cell by cell with the camera and is re-centred beyond 5000 m. A tile that
// failed shows the "Request Failed" picture, one refused for the daily quota
// the "Daily quota exceeded" one, as on the chart's view. Tiles that no cell
// uses any more and the block no longer asks for are let go with their
// textures. GUI thread; OpenGL only inside the calls that take a GLContext.

#include "views/scene/DeviceSceneRendererBase.h"

#include "devices/scene/model/SceneTerrainData.h"

#include "application/geodesy/GeoPosition.h"

#include <QMatrix4x4>

#include <array>
#include <deque>
#include <map>
#include <memory>
#include <vector>

namespace gui {
class DeviceChart;
class DeviceScene;
class GoogleMaps;
class MapRequest;
} // namespace gui

namespace views {

class DeviceChartSceneRenderer : public DeviceSceneRendererBase {
    Q_OBJECT
public:
    static constexpr double kRecentreDistance = 5000.0;
    static constexpr float kFogNear = 2.5f;
    static constexpr float kFogFar = 200.0f;

    // One cell of the block; its GL buffers are made once and rewritten in place.
    struct Cell {
        int cellX = -1;
        int cellZ = -1;
        std::vector<unsigned int> textures;
        std::vector<std::shared_ptr<gui::MapRequest>> requests;
        std::map<int, float> pendingDepths;
        unsigned int vao = 0;
        unsigned int vbo = 0;
    };

    explicit DeviceChartSceneRenderer(std::shared_ptr<gui::DeviceChart> chart);
    ~DeviceChartSceneRenderer() override;

    void setScene(const gui::DeviceBasePtr& scene) override;
    void initialiseGL(opengl::GLContext& gl) override;
    void cleanup(opengl::GLContext& gl) override;
    void prepare(opengl::GLContext& gl, const app::GeoPosition& camera) override;
    void draw(opengl::GLContext& gl, const app::GeoPosition& camera, const QMatrix4x4& view,
              const QMatrix4x4& projection) override;
    int sceneLayer() const override { return 2; }

    // What the tests read back.
    const app::GeoPosition& centre() const { return m_centre; }
    QPoint centreCell() const { return {m_centreCellX, m_centreCellZ}; }
    const std::deque<std::shared_ptr<Cell>>& activeCells() const { return m_activeCells; }
    std::size_t freeCellCount() const { return m_freeCells.size(); }
    std::size_t tileCount() const { return m_tileTextures.size(); }
    float maxDepthRegistered() const { return m_maxDepthRegistered; }
    int lastZoom() const { return m_zoom; }
    bool hasProgram() const { return m_program != 0; }
    unsigned int errorTexture() const { return m_errorTexture; }
    unsigned int quotaTexture() const { return m_quotaTexture; }
    gui::GoogleMaps& webMaps() const { return *m_webMaps; }
    // The local east-up-north point of an earth-centred one.
    app::Vec3 toLocal(const app::Vec3& earth) const;

public slots:
    void onTerrainSample(gui::SceneTerrainData terrainData);

private:
    void setCentre(const app::GeoPosition& position);
    int updateCells(const app::GeoPosition& camera, std::vector<std::shared_ptr<gui::MapRequest>>& out);
    void updateTileTextures(opengl::GLContext& gl, const std::vector<std::shared_ptr<gui::MapRequest>>& tiles);
    void buildCells(opengl::GLContext& gl, int zoom);
    void freeCell(const std::shared_ptr<Cell>& cell);
    void releaseUnusedTiles(opengl::GLContext& gl, const std::vector<std::shared_ptr<gui::MapRequest>>& asked);
    bool isPicture(unsigned int texture) const { return texture == m_errorTexture || texture == m_quotaTexture; }
    std::shared_ptr<gui::MapRequest> findTile(const app::Vec3& earth, int zoom) const;
    app::CLatLong localToLatLong(double x, double z) const;
    void onMapRequestDestroyed(const gui::MapRequest* request);
    std::shared_ptr<gui::DeviceScene> scene() const;
    void drawCell(opengl::GLContext& gl, Cell& cell);

    std::shared_ptr<gui::DeviceChart> m_chart;
    std::unique_ptr<gui::GoogleMaps> m_webMaps;
    float m_maxDepthRegistered = 1.0f;
    std::map<std::shared_ptr<gui::MapRequest>, unsigned int> m_tileTextures;
    std::vector<std::shared_ptr<gui::MapRequest>> m_destroyedRequests;
    app::GeoPosition m_centre;
    QMatrix4x4 m_frame;   // earth-centred offsets to local east, up, north
    int m_centreCellX = 0;
    int m_centreCellZ = 0;
    int m_zoom = -1;
    std::deque<std::shared_ptr<Cell>> m_freeCells;
    std::deque<std::shared_ptr<Cell>> m_activeCells;
    unsigned int m_program = 0;
    unsigned int m_errorTexture = 0;
    unsigned int m_quotaTexture = 0;
    unsigned int m_ibo = 0;
    int m_indexCount = 0;
};

} // namespace views
