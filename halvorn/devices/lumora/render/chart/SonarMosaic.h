#pragma once
// The mosaic of an imaging sonar on the chart: square-ish tiles copied out of
// the off-screen image of successive frames (inside the GPU), each drawn at
// the position and heading where it was taken. A new tile is taken only where
// no tile lies yet; at capacity the oldest goes and its texture is reused when
// the sizes match. GUI thread, inside the chart view's paint.

#include "application/geodesy/ChartTypes.h"
#include "opengl/chart/ChartSources.h"

#include <QMatrix4x4>
#include <QVector3D>
#include <QVector4D>

#include <QtGui/qopengl.h>

#include <deque>
#include <vector>

class CTgtImg;

namespace opengl {

struct GLContext;
struct UtmPoint;

struct MosaicTile {
    GLuint texture = 0;
    GLuint quadBuffer = 0;   // the quad's 4 vertices of (x, y, z, u, v)
    int width = 0;
    int height = 0;
    app::CLatLong position;
    double heading = 0.0;
    QVector3D centreOffset;
    double radius = 0.0;
    float quad[20] = {};
};

class SonarMosaic {
public:
    static constexpr int kDefaultCapacity = 512;

    explicit SonarMosaic(int capacity = kDefaultCapacity);
    ~SonarMosaic();
    SonarMosaic(const SonarMosaic&) = delete;
    SonarMosaic& operator=(const SonarMosaic&) = delete;

    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool enabled() const { return m_enabled; }
    int capacity() const { return m_capacity; }
    const std::deque<MosaicTile>& tiles() const { return m_tiles; }

    void initialiseGL(GLContext& gl);
    // With the off-screen image bound and its viewport set; gpsOffset: the
    // model's GPS antenna offset (x, y) in metres. True when a tile was taken.
    bool addTile(GLContext& gl, const QMatrix4x4& projection, const CTgtImg& image, const app::CLatLong& position,
                 double heading, const QPointF& gpsOffset);
    void draw(GLContext& gl, const ChartDisplay& chart, const app::CLatLong& sceneCentre);
    void clear(GLContext& gl);
    // True when some tile's centre lies closer than its radius plus radius
    // to centre (UTM metres of the zone).
    bool isCovered(const UtmPoint& centre, double radius, int zone) const;

    // Of the last draw: the tiles that lay in the view, and whether the
    // picture came from the kept composite.
    int lastDrawnTiles() const { return m_lastDrawnTiles; }
    bool lastDrawFromComposite() const { return m_lastFromComposite; }

private:
    // What decides the drawn mosaic: while it is the same from one paint to
    // the next, the tiles are composed once into a picture of the view and
    // that picture is laid over the chart instead of every tile.
    struct Placement {
        QMatrix4x4 camera;
        QMatrix4x4 projection;
        int viewport[4] = {0, 0, 0, 0};
        unsigned generation = 0;
        std::vector<QVector3D> offsets;
        bool operator==(const Placement& o) const;
    };
    // The part of the view (normalised device coordinates) the drawn tiles
    // and circles cover.
    struct Extent {
        float x0 = 1.0f, y0 = 1.0f, x1 = -1.0f, y1 = -1.0f;
        bool whole = false;
        void add(const QVector4D& clip);
    };
    void deleteTile(GLContext& gl, MosaicTile& tile);
    // The tiles inside the view and their circles, with the blending given.
    void drawTiles(GLContext& gl, const std::vector<QMatrix4x4>& models);
    void drawCircles(GLContext& gl, const std::vector<QMatrix4x4>& models);
    bool prepareComposite(GLContext& gl, int width, int height);
    void drawComposite(GLContext& gl);
    void deleteComposite(GLContext& gl);

    bool m_enabled = false;
    int m_capacity;
    std::deque<MosaicTile> m_tiles;
    GLuint m_textureProgram = 0;
    GLint m_texPosition = -1, m_texCoord = -1, m_texModelView = -1, m_texProjection = -1, m_texSampler = -1,
          m_texColour = -1;
    GLuint m_lineProgram = 0;
    GLint m_linePosition = -1, m_lineModelView = -1, m_lineProjection = -1, m_lineColour = -1;
    GLuint m_circleBuffer = 0;
    GLuint m_circlesBuffer = 0;   // every tile's circle, as lines
    GLuint m_compositeBuffer = 0;
    GLuint m_compositeTexture = 0;
    GLuint m_compositeFramebuffer = 0;
    int m_compositeWidth = 0;
    int m_compositeHeight = 0;
    bool m_compositeValid = false;
    int m_compositeTiles = 0;
    Extent m_extent;
    Extent m_compositeExtent;
    unsigned m_generation = 0;
    Placement m_lastPlacement;
    int m_lastDrawnTiles = 0;
    bool m_lastFromComposite = false;
};

// The circle of a tile's coverage: 51 vertices of the unit circle, the last
// repeating the first.
constexpr int kMosaicCircleVertices = 51;

} // namespace opengl
