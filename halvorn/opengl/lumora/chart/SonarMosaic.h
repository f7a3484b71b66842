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

#include <QtGui/qopengl.h>

#include <deque>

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

private:
    void deleteTile(GLContext& gl, MosaicTile& tile);

    bool m_enabled = false;
    int m_capacity;
    std::deque<MosaicTile> m_tiles;
    GLuint m_textureProgram = 0;
    GLint m_texPosition = -1, m_texCoord = -1, m_texModelView = -1, m_texProjection = -1, m_texSampler = -1,
          m_texColour = -1;
    GLuint m_lineProgram = 0;
    GLint m_linePosition = -1, m_lineModelView = -1, m_lineProjection = -1, m_lineColour = -1;
    GLuint m_circleBuffer = 0;
};

// The circle of a tile's coverage: 51 vertices of the unit circle, the last
// repeating the first.
constexpr int kMosaicCircleVertices = 51;

} // namespace opengl
