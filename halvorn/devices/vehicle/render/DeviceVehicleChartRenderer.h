#pragma once
// The chart under the vehicle in its 3-D view: the web-map tiles and raster
// charts of the chart device the vehicle follows, laid flat on the seafloor
// plane and clipped to a square around the vehicle. Tiles arrive through the
// chart's web-map service; a tile that failed shows the error picture, one
// refused over the quota the quota picture. GUI thread; GL work only inside
// the calls given a GLContext.

#include <QMatrix4x4>
#include <QObject>
#include <QRect>
#include <QSizeF>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class BaseChartData;
class QOpenGLVertexArrayObject;
class QPixmap;

namespace app {
class GeoPosition;
}
namespace gui {
class DeviceChart;
class GoogleMaps;
class MapRequest;
}
namespace opengl {
class GLWidget;
struct GLContext;
}

namespace vehicle {

struct TileChoice {
    QRect tiles;   // column and row indices, both ends inclusive
    int zoom = 0;
};
// From zoom 19 down, the first zoom at which the square of `size` metres
// around the centre needs at most 36 tiles.
TileChoice chooseTiles(const app::GeoPosition& centre, const QSizeF& size);

class DeviceVehicleChartRenderer : public QObject {
    Q_OBJECT
public:
    using WebMapFactory = std::function<std::unique_ptr<gui::GoogleMaps>(std::shared_ptr<gui::DeviceChart>)>;

    // The chart's web-map service with the program's settings unless a factory is given.
    explicit DeviceVehicleChartRenderer(opengl::GLWidget* glWidget, WebMapFactory factory = {});
    ~DeviceVehicleChartRenderer() override;

    void initialiseGL(opengl::GLContext& gl);
    void cleanupGL(opengl::GLContext& gl);
    void paintChart(const std::shared_ptr<gui::DeviceChart>& chart, opengl::GLContext& gl,
                    const app::GeoPosition& centre, const QSizeF& size, const QMatrix4x4& model,
                    const QMatrix4x4& view, const QMatrix4x4& projection);

    const TileChoice& lastTiles() const { return m_lastTiles; }
    std::size_t cachedTiles() const { return m_tiles.size(); }
    unsigned errorTexture() const { return m_errorTexture; }
    unsigned quotaTexture() const { return m_quotaTexture; }
    std::size_t texturedTiles() const;
    std::size_t erroredTiles() const;
    // The texture the cache holds for a tile; 0 while it has none.
    unsigned textureOf(const gui::MapRequest* request) const;
    gui::GoogleMaps* webMap() const { return m_webMap.get(); }
    // How many raster pictures were made into textures so far.
    std::size_t rasterTexturesMade() const { return m_rasterTexturesMade; }

public slots:
    void onMapRequestCompleted(const gui::MapRequest* request);
    void onMapRequestDestroyed(const gui::MapRequest* request);

private:
    using RequestPtr = std::shared_ptr<gui::MapRequest>;

    void paintMapTiles(opengl::GLContext& gl, const app::GeoPosition& centre, const QSizeF& size,
                       const QMatrix4x4& model, const QMatrix4x4& view, const QMatrix4x4& projection);
    void updateTileTextures(opengl::GLContext& gl, const std::vector<RequestPtr>& requests);
    void paintRasterCharts(opengl::GLContext& gl, const app::GeoPosition& centre, const QSizeF& size,
                           const QMatrix4x4& model, const QMatrix4x4& view, const QMatrix4x4& projection);
    void paintRasterEntry(opengl::GLContext& gl, const BaseChartData& entry, const app::GeoPosition& centre,
                          bool overlay);
    void setUniforms(opengl::GLContext& gl, const QSizeF& size, const QMatrix4x4& model, const QMatrix4x4& view,
                     const QMatrix4x4& projection);
    void drawQuad(opengl::GLContext& gl, const float* vertices);
    void releaseTexture(opengl::GLContext& gl, unsigned texture);

    std::shared_ptr<gui::DeviceChart> m_chart;
    std::unique_ptr<gui::GoogleMaps> m_webMap;
    opengl::GLWidget* m_gl;
    WebMapFactory m_factory;
    std::map<std::shared_ptr<QPixmap>, unsigned> m_rasterTextures;
    std::map<RequestPtr, unsigned> m_tiles;
    std::vector<RequestPtr> m_destroyed;
    unsigned m_program = 0;
    unsigned m_errorTexture = 0;
    unsigned m_quotaTexture = 0;
    std::unique_ptr<QOpenGLVertexArrayObject> m_quad;
    unsigned m_quadBuffer = 0;
    TileChoice m_lastTiles;
    std::size_t m_rasterTexturesMade = 0;
};

} // namespace vehicle
