/*
 * Builds a chart mosaic from sonar images: addTile() copies the image from the framebuffer into a
 * texture, and draw() places the stored tiles on the chart with a circle round each. An image is
 * taken only if its bounding circle overlaps no tile already held, and when the store is full the
 * oldest tile makes room. Each tile in m_tiles holds the names of its own texture and vertex
 * buffer, which are released through deleteTile(). initialiseGL() must run before draw(), and
 * clear() needs a valid context to release the GL objects.
 */
#include "opengl/lumora/chart/SonarMosaic.h"

#include "opengl/lumora/chart/SonarGeometry.h"
#include "opengl/lumora/chart/Utm.h"
#include "opengl/render/GLContext.h"
#include "opengl/shaders/ShaderMgr.h"

#include "ECDLogDataTypes/TgtImg.h"

#include <QOpenGLFunctions>

#include <cmath>

namespace opengl {

namespace {

UtmPoint tileCentre(const app::CLatLong& position, const QVector3D& centreOffset, int zone)
{
    // The zone is passed in so that all centres being compared lie in one UTM grid, even when a
    // tile was taken in a neighbouring zone. The offset is in metres and already turned by the
    // heading.
    UtmPoint p = latLongToUTM(position, zone);
    p.easting += centreOffset.x();
    p.northing += centreOffset.y();
    return p;
}

// The tile's placement on the chart: display offset from the scene centre,
// height difference, heading; s display units per metre (display
// coordinates are metres, so 1).
QMatrix4x4 tileModel(const ChartDisplay& chart, const app::CLatLong& sceneCentre, const MosaicTile& tile,
                     const QVector3D& extra)
{
    const QPointF d = chart.toDisplay(tile.position) - chart.toDisplay(sceneCentre);
    QMatrix4x4 model;
    model.translate(QVector3D(float(d.x()), float(d.y()), float(tile.position.altitude() - sceneCentre.altitude())) +
                    extra);
    // Turning about the negative z axis makes a positive heading clockwise: at 90 degrees the
    // tile's y axis points along x. Vertices are turned first and moved afterwards, so `extra` is
    // not turned and must come in chart directions.
    model.rotate(float(tile.heading), 0.0f, 0.0f, -1.0f);
    return model;
}

} // namespace

// A capacity of zero or less falls back to the default, so there is always a front tile to drop
// when the store is full.
SonarMosaic::SonarMosaic(int capacity) : m_capacity(capacity > 0 ? capacity : kDefaultCapacity) {}

// No GL objects are released here, as there is no context to do it with; clear() has to be called
// earlier.
SonarMosaic::~SonarMosaic() = default;

void SonarMosaic::initialiseGL(GLContext& gl)
{
    m_textureProgram = ShaderMgr::getProgram(QStringLiteral("basic_texture_3d"), gl);
    if (m_textureProgram) {
        m_texPosition = gl->glGetAttribLocation(m_textureProgram, "position");
        m_texCoord = gl->glGetAttribLocation(m_textureProgram, "texCoord");
        m_texModelView = gl->glGetUniformLocation(m_textureProgram, "modelViewMatrix");
        m_texProjection = gl->glGetUniformLocation(m_textureProgram, "projMatrix");
        m_texSampler = gl->glGetUniformLocation(m_textureProgram, "tex");
        m_texColour = gl->glGetUniformLocation(m_textureProgram, "colour");
    }
    m_lineProgram = ShaderMgr::getProgram(QStringLiteral("lines_smooth"), gl);
    if (m_lineProgram) {
        m_linePosition = gl->glGetAttribLocation(m_lineProgram, "position");
        m_lineModelView = gl->glGetUniformLocation(m_lineProgram, "modelViewMatrix");
        m_lineProjection = gl->glGetUniformLocation(m_lineProgram, "projMatrix");
        m_lineColour = gl->glGetUniformLocation(m_lineProgram, "color");
    }
    float circle[kMosaicCircleVertices * 3];
    // A fiftieth of a full turn, in radians. The circle has radius 1 and is scaled to each tile's
    // radius when drawn.
    const double a = 0.12566371;
    for (int k = 0; k < kMosaicCircleVertices - 1; ++k) {
        circle[k * 3] = float(std::cos(k * a));
        circle[k * 3 + 1] = float(std::sin(k * a));
        circle[k * 3 + 2] = 0.0f;
    }
    // The last vertex is set to the starting point exactly, so the line strip closes without a
    // rounding gap.
    circle[(kMosaicCircleVertices - 1) * 3] = 1.0f;
    circle[(kMosaicCircleVertices - 1) * 3 + 1] = 0.0f;
    circle[(kMosaicCircleVertices - 1) * 3 + 2] = 0.0f;
    // A repeated initialisation refills the existing buffer instead of making another.
    if (m_circleBuffer == 0)
        gl->glGenBuffers(1, &m_circleBuffer);
    gl->glBindBuffer(GL_ARRAY_BUFFER, m_circleBuffer);
    gl->glBufferData(GL_ARRAY_BUFFER, sizeof(circle), circle, GL_STATIC_DRAW);
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
}

bool SonarMosaic::isCovered(const UtmPoint& centre, double radius, int zone) const
{
    for (const MosaicTile& tile : m_tiles) {
        const UtmPoint c = tileCentre(tile.position, tile.centreOffset, zone);
        // Overlapping bounding circles are enough to count as covered; circles that just touch are
        // not. With two radii of 10 m, centres 19 m apart are covered and centres 20 m apart are
        // free.
        if (std::hypot(c.easting - centre.easting, c.northing - centre.northing) < tile.radius + radius)
            return true;
    }
    return false;
}

bool SonarMosaic::addTile(GLContext& gl, const QMatrix4x4& projection, const CTgtImg& image,
                          const app::CLatLong& position, double heading, const QPointF& gpsOffset)
{
    if (!m_enabled)
        return false;
    TileRect rect;
    if (!tileRect(image, rect))
        return false;
    // The middle of the image rectangle relative to the sonar, turned to the heading. It is stored
    // with the tile for later coverage tests and for placing the circle.
    const QVector3D centreOffset =
        turnedByHeading(QVector3D(float(rect.xL + rect.halfWidth), float(rect.yB + rect.halfHeight), 0.0f), heading);
    const int zone = utmZoneOf(position.longitude());
    // Tested before any GL work, so an image of a covered place costs no copy and pushes out no
    // tile.
    if (isCovered(tileCentre(position, centreOffset, zone), rect.radius, zone))
        return false;

    GLint viewport[4] = {0, 0, 0, 0};
    // The copy reads the current framebuffer, so the image must already be drawn there with the
    // same projection and viewport.
    gl->glGetIntegerv(GL_VIEWPORT, viewport);
    const double w = viewport[2];
    const double h = viewport[3];
    const QVector3D bottom = projection.map(QVector3D(float(rect.xL), float(rect.yB), 0.0f));
    const QVector3D top = projection.map(QVector3D(float(rect.xL), float(rect.yT), 0.0f));
    // Projected coordinates run from -1 to 1 and are scaled to pixels: -0.5 in a viewport 800 wide
    // gives pixel 200.
    const int x0 = int((bottom.x() + 1.0) / 2.0 * w);
    const int y0 = int((bottom.y() + 1.0) / 2.0 * h);
    const int width = 2 * x0;
    const int height = int((top.y() + 1.0) / 2.0 * h) - y0;
    // Only a region inside the image can be copied.
    if (x0 < 0 || y0 < 0 || width <= 0 || height <= 0 || x0 + width > w || y0 + height > h)
        return false;

    GLuint texture = 0;
    GLuint quadBuffer = 0;
    // Room is made only after every check has passed, so a refused image never costs an old tile.
    if (int(m_tiles.size()) >= m_capacity) {
        MosaicTile& oldest = m_tiles.front();
        // A texture of equal size can be used again, as the copy below overwrites all of it. The
        // names are taken over before the tile is removed, and deleteTile() is not called for
        // them.
        if (oldest.width == width && oldest.height == height) {
            texture = oldest.texture;
            quadBuffer = oldest.quadBuffer;
        } else {
            deleteTile(gl, oldest);
        }
        m_tiles.pop_front();
    }

    MosaicTile tile;
    tile.position = position;
    tile.heading = heading;
    tile.centreOffset = centreOffset;
    tile.radius = rect.radius;
    tile.width = width;
    tile.height = height;
    if (texture == 0) {
        gl->glGenTextures(1, &texture);
        gl->glBindTexture(GL_TEXTURE_2D, texture);
        // No mipmaps are made, and GL's default minifying filter needs them; without this setting
        // the texture would be incomplete and could not be sampled.
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Only reserves storage; the copy below fills it.
        gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    } else {
        gl->glBindTexture(GL_TEXTURE_2D, texture);
    }
    gl->glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, x0, y0, width, height);
    gl->glBindTexture(GL_TEXTURE_2D, 0);
    tile.texture = texture;

    const float gx = float(gpsOffset.x());
    const float gy = float(gpsOffset.y());
    // Four corners of x, y, z and texture u, v, in triangle strip order: bottom left, top left,
    // bottom right, top right. The offset is added in the tile's own frame, so it turns with the
    // heading when drawn.
    const float q[20] = {float(rect.xL) + gx, float(rect.yB) + gy, 0, 0, 0, float(rect.xL) + gx, float(rect.yT) + gy,
                         0, 0, 1, float(rect.xR) + gx, float(rect.yB) + gy, 0, 1, 0, float(rect.xR) + gx,
                         float(rect.yT) + gy, 0, 1, 1};
    std::copy(std::begin(q), std::end(q), tile.quad);
    if (quadBuffer == 0)
        gl->glGenBuffers(1, &quadBuffer);
    gl->glBindBuffer(GL_ARRAY_BUFFER, quadBuffer);
    gl->glBufferData(GL_ARRAY_BUFFER, sizeof(tile.quad), tile.quad, GL_STATIC_DRAW);
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    tile.quadBuffer = quadBuffer;
    // Adding at the back keeps the oldest tile at the front, where the capacity check takes it.
    m_tiles.push_back(tile);
    return true;
}

void SonarMosaic::draw(GLContext& gl, const ChartDisplay& chart, const app::CLatLong& sceneCentre)
{
    if (!m_enabled || m_textureProgram == 0 || m_texPosition < 0 || m_tiles.empty())
        return;
    gl->glActiveTexture(GL_TEXTURE0);
    gl->glEnable(GL_MULTISAMPLE);
    gl->glEnable(GL_BLEND);
    gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl->glUseProgram(m_textureProgram);
    gl->glUniformMatrix4fv(m_texProjection, 1, GL_FALSE, gl.m_projection.constData());
    gl->glUniform1i(m_texSampler, 0);
    gl->glUniform4f(m_texColour, 1.0f, 1.0f, 1.0f, 1.0f);
    gl->glEnableVertexAttribArray(GLuint(m_texPosition));
    // The location is -1 when the program has no such attribute; it must not be cast to an index.
    if (m_texCoord >= 0)
        gl->glEnableVertexAttribArray(GLuint(m_texCoord));
    for (const MosaicTile& tile : m_tiles) {
        // No extra shift here, because the quad's corners are already relative to the sonar
        // position.
        const QMatrix4x4 modelView = gl.m_camera * tileModel(chart, sceneCentre, tile, QVector3D());
        gl->glUniformMatrix4fv(m_texModelView, 1, GL_FALSE, modelView.constData());
        gl->glBindTexture(GL_TEXTURE_2D, tile.texture);
        gl->glBindBuffer(GL_ARRAY_BUFFER, tile.quadBuffer);
        // Set again for each tile, since the pointer refers to the buffer bound at the time of the
        // call. A vertex is 20 bytes: three floats of position, then the texture coordinates from
        // byte 12.
        gl->glVertexAttribPointer(GLuint(m_texPosition), 3, GL_FLOAT, GL_FALSE, 20, nullptr);
        if (m_texCoord >= 0)
            gl->glVertexAttribPointer(GLuint(m_texCoord), 2, GL_FLOAT, GL_FALSE, 20,
                                      reinterpret_cast<const void*>(12));
        gl->glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }
    gl->glDisableVertexAttribArray(GLuint(m_texPosition));
    if (m_texCoord >= 0)
        gl->glDisableVertexAttribArray(GLuint(m_texCoord));
    gl->glBindTexture(GL_TEXTURE_2D, 0);

    if (m_lineProgram != 0 && m_linePosition >= 0) {
        // Thin circles need no smoothing; smoothed lines cost a software
        // rasteriser more than the tiles themselves.
        gl->glDisable(GL_LINE_SMOOTH);
        gl->glLineWidth(1.0f);
        gl->glUseProgram(m_lineProgram);
        gl->glUniformMatrix4fv(m_lineProjection, 1, GL_FALSE, gl.m_projection.constData());
        gl->glUniform4f(m_lineColour, 1.0f, 1.0f, 1.0f, 1.0f);
        gl->glBindBuffer(GL_ARRAY_BUFFER, m_circleBuffer);
        gl->glEnableVertexAttribArray(GLuint(m_linePosition));
        gl->glVertexAttribPointer(GLuint(m_linePosition), 3, GL_FLOAT, GL_FALSE, 0, nullptr);
        for (const MosaicTile& tile : m_tiles) {
            // The circle is centred on its own origin, so it needs the stored centre offset that
            // the quad does without.
            QMatrix4x4 model = tileModel(chart, sceneCentre, tile, tile.centreOffset);
            // Scaling comes last in the model and so acts first on the vertices: the unit circle
            // grows to the tile's radius before it is moved. The result is the bounding circle
            // that isCovered() compares.
            model.scale(float(tile.radius), float(tile.radius), 1.0f);
            const QMatrix4x4 modelView = gl.m_camera * model;
            gl->glUniformMatrix4fv(m_lineModelView, 1, GL_FALSE, modelView.constData());
            gl->glDrawArrays(GL_LINE_STRIP, 0, kMosaicCircleVertices);
        }
        gl->glDisableVertexAttribArray(GLuint(m_linePosition));
    }
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl->glUseProgram(0);
}

void SonarMosaic::deleteTile(GLContext& gl, MosaicTile& tile)
{
    if (tile.texture)
        gl->glDeleteTextures(1, &tile.texture);
    if (tile.quadBuffer)
        gl->glDeleteBuffers(1, &tile.quadBuffer);
    // With the names zeroed, a second call on the same tile deletes nothing.
    tile.texture = 0;
    tile.quadBuffer = 0;
}

void SonarMosaic::clear(GLContext& gl)
{
    // Without a valid context no GL call can be made, so the names are only forgotten.
    if (gl.isValid()) {
        for (MosaicTile& tile : m_tiles)
            deleteTile(gl, tile);
        if (m_circleBuffer)
            gl->glDeleteBuffers(1, &m_circleBuffer);
    }
    // Zero makes the next initialiseGL() create a new circle buffer.
    m_circleBuffer = 0;
    m_tiles.clear();
}

} // namespace opengl
