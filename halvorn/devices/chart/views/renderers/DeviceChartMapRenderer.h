#pragma once
// Web-map imagery under everything else of the chart (while the chart's web
// map is switched on): every frame the tiles that cover the view are asked of
// the renderer's own web map service and filed into a quad-tree that mirrors
// the tile pyramid; the tree is drawn coarse to fine, so tiles already at
// hand fill the view while finer ones arrive. A failed tile shows "Request
// Failed", one refused for the daily quota "Daily quota exceeded". One
// texture per answered tile, freed when its request leaves the tree; beyond
// a bound, the textures of tiles drawn longest ago leave it too, and the
// branches left without a request go with them, so a long run over many
// places does not keep every tile it ever showed. GUI thread only.

#include "devices/chart/views/renderers/DeviceChartRenderer.h"

#include <QSize>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class QImage;

namespace gui {
class GoogleMaps;
class MapRequest;
using MapRequestPtr = std::shared_ptr<MapRequest>;
} // namespace gui

namespace views {

// A texture of a 32-bit ARGB image, with mipmaps; 0 for a missing or empty image.
unsigned int createTexture(opengl::GLContext& gl, const std::shared_ptr<QImage>& image);

struct QuadTreeRequest {
    gui::MapRequestPtr request;
    bool visited = false;
    // 2 x (x bit) + (y bit): 0 north-west, 1 south-west, 2 north-east, 3 south-east.
    std::array<std::shared_ptr<QuadTreeRequest>, 4> children;
};

class DeviceChartMapRenderer : public DeviceChartRenderer {
    Q_OBJECT
public:
    // Some 90 MB of tiles with their mipmaps; a frame's own tiles are never dropped.
    static constexpr std::size_t kTextureLimit = 256;

    explicit DeviceChartMapRenderer(gui::DeviceChart& chart, QObject* parent = nullptr);
    ~DeviceChartMapRenderer() override;

    void initialiseGL(opengl::GLContext& gl) override;
    void paintGL(opengl::GLContext& gl) override;
    void resizeGL(opengl::GLContext& gl, int width, int height) override;
    void cleanup(opengl::GLContext& gl) override;
    QRectF boundingBox() override { return QRectF(); }
    bool hitTest(QVector3D, QVector3D, double, double&) override { return false; }
    QString getLabel() override { return QStringLiteral("chart_webmap"); }

    // The child indices from the root down to a tile.
    static std::vector<int> quadTreePath(int x, int y, int zoom);
    gui::GoogleMaps* webMaps() const { return m_webMaps.get(); }
    std::size_t textureCount() const { return m_textures.size(); }
    void setTextureLimit(std::size_t limit) { m_textureLimit = limit; }
    std::size_t drawnInLastFrame() const { return m_drawn; }
    const std::shared_ptr<QuadTreeRequest>& root() const { return m_root; }

public slots:
    void onMapRequestComplete(const gui::MapRequest* request);
    void onMapRequestDestroyed(const gui::MapRequest* request);
    void onGoogleMapsSettingsUpdated();
    void onRefreshMapRequests();
    void onDownloadOfflineMap();

private:
    void fileRequests(const std::vector<gui::MapRequestPtr>& requests);
    void drawNode(opengl::GLContext& gl, const std::shared_ptr<QuadTreeRequest>& node, bool force, const QPointF& d0);
    bool drawTile(opengl::GLContext& gl, const gui::MapRequest& request, unsigned int texture, const QPointF& d0);
    void release(const gui::MapRequest* request);
    void clearRequests(QuadTreeRequest& node);
    void dropStaleTextures(opengl::GLContext& gl);
    void detachFromTree(const gui::MapRequest* request);
    void pruneTree(QuadTreeRequest& node, bool dropUndrawn);

    std::unique_ptr<gui::GoogleMaps> m_webMaps;
    std::shared_ptr<QuadTreeRequest> m_root;
    std::vector<std::shared_ptr<QuadTreeRequest>> m_visitedNodes;
    QSize m_viewSize{256, 256};
    int m_mapType = 0;
    // By request: the request kept alive while its texture lives.
    struct TileTexture {
        gui::MapRequestPtr request;
        unsigned int texture = 0;
        std::uint64_t lastDrawn = 0;   // frame number
    };
    std::map<const gui::MapRequest*, TileTexture> m_textures;
    std::size_t m_textureLimit = kTextureLimit;
    std::uint64_t m_frame = 0;
    std::vector<const gui::MapRequest*> m_releasedRequests;
    unsigned int m_program = 0;
    int m_position = -1;
    int m_texCoord = -1;
    int m_modelView = -1;
    int m_projection = -1;
    int m_tex = -1;
    int m_colour = -1;
    unsigned int m_errorTexture = 0;
    unsigned int m_quotaTexture = 0;
    std::size_t m_drawn = 0;
};

} // namespace views
