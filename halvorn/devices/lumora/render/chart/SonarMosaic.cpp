/*
 * Keeps a queue of image tiles, each a GL texture with its own quad, and paints them on the chart.
 * addTile copies a region of the bound framebuffer into a tile unless an earlier tile covers the
 * spot. draw builds one model matrix per tile and compares the placement with that of the paint
 * before; a changed view is drawn tile by tile, an unchanged one through a composite texture. A
 * generation counter, raised whenever the queue changes, makes the composite stale. initialiseGL
 * must run before draw can show anything, and clear must run with a valid context to release the
 * GL objects, which the destructor leaves alone.
 */
#include "devices/lumora/render/chart/SonarMosaic.h"

#include "devices/lumora/render/chart/SonarGeometry.h"
#include "devices/lumora/render/chart/TexturedQuad.h"
#include "devices/lumora/render/chart/Utm.h"
#include "opengl/render/GLContext.h"
#include "opengl/shaders/ShaderMgr.h"

#include "ECDLogDataTypes/TgtImg.h"

#include <QOpenGLExtraFunctions>
#include <QOpenGLFunctions>
#include <QVector4D>

#include <algorithm>

#include <cmath>

namespace opengl {

namespace {

// The offset is already turned by the heading, so its x and y add straight onto easting and
// northing. The caller names the zone because eastings from different zones cannot be compared.
UtmPoint tileCentre(const app::CLatLong& position, const QVector3D& centreOffset, int zone)
{
    UtmPoint p = latLongToUTM(position, zone);
    p.easting += centreOffset.x();
    p.northing += centreOffset.y();
    return p;
}

// The tile's placement on the chart: display offset from the scene centre,
// height difference, heading, and s display units per metre at the tile's
// latitude (1 on the UTM display, the web-map pixels of a metre on the other).
QMatrix4x4 tileModel(const ChartDisplay& chart, const app::CLatLong& sceneCentre, const MosaicTile& tile)
{
    // The difference is taken before the values are narrowed to float. A northing near 5,000,000
    // held as a float moves in steps of half a metre, while a small offset from the scene centre
    // keeps its detail.
    const QPointF d = chart.toDisplay(tile.position) - chart.toDisplay(sceneCentre);
    const double metresPerUnit = chart.getScaleAt(tile.position.latitude(), 17);
    // A display at 0.5 metres per unit gives s = 2; a scale of zero or less falls back to 1
    // instead of dividing by it.
    const float s = metresPerUnit > 0.0 ? float(1.0 / metresPerUnit) : 1.0f;
    QMatrix4x4 model;
    // A vertex is scaled first, then turned, then moved, so the display offset is itself neither
    // scaled nor turned.
    model.translate(QVector3D(float(d.x()), float(d.y()), float(tile.position.altitude() - sceneCentre.altitude())));
    model.rotate(float(tile.heading), 0.0f, 0.0f, -1.0f);
    model.scale(s);
    return model;
}

} // namespace

// The capacity is at least 1 after this, so a full queue in addTile always has a front tile to
// give up.
SonarMosaic::SonarMosaic(int capacity) : m_capacity(capacity > 0 ? capacity : kDefaultCapacity) {}

SonarMosaic::~SonarMosaic() = default;

void SonarMosaic::initialiseGL(GLContext& gl)
{
    // If a program is missing its locations stay at -1. draw tests the texture program and its
    // position, drawCircles the line program and its position, so without the line program the
    // tiles still appear, only without circles.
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
    const double a = 0.12566371;
    for (int k = 0; k < kMosaicCircleVertices - 1; ++k) {
        circle[k * 3] = float(std::cos(k * a));
        circle[k * 3 + 1] = float(std::sin(k * a));
        circle[k * 3 + 2] = 0.0f;
    }
    circle[(kMosaicCircleVertices - 1) * 3] = 1.0f;
    circle[(kMosaicCircleVertices - 1) * 3 + 1] = 0.0f;
    circle[(kMosaicCircleVertices - 1) * 3 + 2] = 0.0f;
    if (m_circleBuffer == 0)
        gl->glGenBuffers(1, &m_circleBuffer);
    gl->glBindBuffer(GL_ARRAY_BUFFER, m_circleBuffer);
    gl->glBufferData(GL_ARRAY_BUFFER, sizeof(circle), circle, GL_STATIC_DRAW);
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
}

bool SonarMosaic::isCovered(const UtmPoint& centre, double radius, int zone) const
{
    // Beyond the UTM latitudes every centre is the same unset point: none of
    // them may count as covering another, or no tile after the first is taken.
    if (!isSet(centre))
        return false;
    // Each kept centre is worked out again in the new tile's zone. Two tiles of radius 6.5 cover
    // each other at 12 metres apart, but not at 13, since the test is strict.
    for (const MosaicTile& tile : m_tiles) {
        const UtmPoint c = tileCentre(tile.position, tile.centreOffset, zone);
        if (isSet(c) && std::hypot(c.easting - centre.easting, c.northing - centre.northing) < tile.radius + radius)
            return true;
    }
    return false;
}

bool SonarMosaic::addTile(GLContext& gl, const QMatrix4x4& projection, const CTgtImg& image,
                          const app::CLatLong& position, double heading, const QPointF& gpsOffset)
{
    // The checks down to the region test change nothing in the mosaic, so a refused frame leaves
    // the tiles, the generation and the composite as they were.
    if (!m_enabled)
        return false;
    TileRect rect;
    if (!tileRect(image, rect))
        return false;
    const QVector3D centreOffset =
        turnedByHeading(QVector3D(float(rect.xL + rect.halfWidth), float(rect.yB + rect.halfHeight), 0.0f), heading);
    const int zone = utmZoneOf(position.longitude());
    if (isCovered(tileCentre(position, centreOffset, zone), rect.radius, zone))
        return false;

    // The corners go through the projection to -1..1 and from there to pixels. The viewport's own
    // origin is not added, so the image's viewport has to start at (0, 0).
    GLint viewport[4] = {0, 0, 0, 0};
    gl->glGetIntegerv(GL_VIEWPORT, viewport);
    const double w = viewport[2];
    const double h = viewport[3];
    const QVector3D bottom = projection.map(QVector3D(float(rect.xL), float(rect.yB), 0.0f));
    const QVector3D top = projection.map(QVector3D(float(rect.xL), float(rect.yT), 0.0f));
    const int x0 = int((bottom.x() + 1.0) / 2.0 * w);
    const int y0 = int((bottom.y() + 1.0) / 2.0 * h);
    // The width follows from the left margin alone. When the projection's left edge is the
    // sector's edge at full range, xL at half range lands on -0.5: a viewport 800 wide gives x0 =
    // 200 and width 400, so pixels 200 to 600. This relies on a sector that is symmetric about y.
    const int width = 2 * x0;
    const int height = int((top.y() + 1.0) / 2.0 * h) - y0;
    // Only a region inside the image can be copied.
    if (x0 < 0 || y0 < 0 || width <= 0 || height <= 0 || x0 + width > w || y0 + height > h)
        return false;

    GLuint texture = 0;
    GLuint quadBuffer = 0;
    // New tiles go to the back, so the front is the oldest. Its GL names are taken over or deleted
    // before the pop, because a MosaicTile does not free them when it goes out of the queue.
    if (int(m_tiles.size()) >= m_capacity) {
        MosaicTile& oldest = m_tiles.front();
        // The texture's storage was allocated for one size and the copy below does not resize it,
        // so only an exact match can be reused.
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
        // No mipmaps are made, and GL's default minifying filter needs them: without the linear
        // filter the texture would be incomplete. The null data pointer only allocates storage for
        // the copy to fill.
        gl->glGenTextures(1, &texture);
        gl->glBindTexture(GL_TEXTURE_2D, texture);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    } else {
        gl->glBindTexture(GL_TEXTURE_2D, texture);
    }
    // Reads from the framebuffer bound at this moment. Row 0 of the texture receives row y0 of the
    // image, the edge at yB, which is why yB carries v = 0 in the quad below.
    gl->glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, x0, y0, width, height);
    gl->glBindTexture(GL_TEXTURE_2D, 0);
    tile.texture = texture;

    // The antenna offset is added in the tile's own axes, before tileModel turns the quad, so it
    // turns with the heading.
    const float gx = float(gpsOffset.x());
    const float gy = float(gpsOffset.y());
    // Lower left, upper left, lower right, upper right: the order a triangle strip needs to fill
    // the rectangle.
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
    m_tiles.push_back(tile);
    // At capacity the tile count stays the same when one replaces another, so the count could not
    // tell the composite that it is out of date.
    ++m_generation;
    return true;
}

bool SonarMosaic::Placement::operator==(const Placement& o) const
{
    // The comparison is exact, so the smallest camera change counts as movement. The offsets also
    // catch a moved scene centre, and a different number of tiles makes the vectors unequal.
    return camera == o.camera && projection == o.projection && std::equal(viewport, viewport + 4, o.viewport) &&
           generation == o.generation && offsets == o.offsets;
}

namespace {

// False when the tile's quad lies wholly outside the view on one side.
bool inView(const QMatrix4x4& clip, const float* quad)
{
    // Counts the corners beyond each side and rejects the quad only when all four are past the
    // same one. A quad with two corners left of the view and two right of it gives left = 2 and
    // right = 2 and is kept, since it may span the view. Comparing with w avoids a division.
    int left = 0, right = 0, below = 0, above = 0;
    for (int k = 0; k < 4; ++k) {
        const QVector4D p = clip * QVector4D(quad[k * 5], quad[k * 5 + 1], quad[k * 5 + 2], 1.0f);
        if (p.w() <= 0.0f)
            return true;   // behind the eye: left to the clipper
        left += p.x() < -p.w();
        right += p.x() > p.w();
        below += p.y() < -p.w();
        above += p.y() > p.w();
    }
    return left < 4 && right < 4 && below < 4 && above < 4;
}

} // namespace

void SonarMosaic::Extent::add(const QVector4D& clip)
{
    // A point at or behind the eye has no usable position after division by w, so the whole view
    // counts as covered until the extent is reset.
    if (clip.w() <= 0.0f) {
        whole = true;
        return;
    }
    const float x = clip.x() / clip.w();
    const float y = clip.y() / clip.w();
    // The extent starts inverted, from 1 to -1, so that points inside the view replace both ends.
    // Points outside it are kept as they are; drawComposite clamps the result.
    x0 = std::min(x0, x);
    y0 = std::min(y0, y);
    x1 = std::max(x1, x);
    y1 = std::max(y1, y);
}

namespace {

} // namespace

void SonarMosaic::drawTiles(GLContext& gl, const std::vector<QMatrix4x4>& models)
{
    // models must hold one matrix per tile in queue order, as draw builds them. The blend function
    // is the caller's, which lets the same code serve the chart and the composite. m_extent grows
    // here on direct paints too, but its value is only used after the composite pass has reset it.
    gl->glActiveTexture(GL_TEXTURE0);
    gl->glUseProgram(m_textureProgram);
    gl->glUniformMatrix4fv(m_texProjection, 1, GL_FALSE, gl.m_projection.constData());
    gl->glUniform1i(m_texSampler, 0);
    gl->glUniform4f(m_texColour, 1.0f, 1.0f, 1.0f, 1.0f);
    gl->glEnableVertexAttribArray(GLuint(m_texPosition));
    // A shader without this attribute reports -1, which as a GLuint would be an invalid index. The
    // position needs no such test because draw has already made it.
    if (m_texCoord >= 0)
        gl->glEnableVertexAttribArray(GLuint(m_texCoord));
    m_lastDrawnTiles = 0;
    for (std::size_t i = 0; i < m_tiles.size(); ++i) {
        const MosaicTile& tile = m_tiles[i];
        const QMatrix4x4 modelView = gl.m_camera * models[i];
        if (!inView(gl.m_projection * modelView, tile.quad))
            continue;
        ++m_lastDrawnTiles;
        const QMatrix4x4 clip = gl.m_projection * modelView;
        for (int k = 0; k < 4; ++k)
            m_extent.add(clip * QVector4D(tile.quad[k * 5], tile.quad[k * 5 + 1], tile.quad[k * 5 + 2], 1.0f));
        gl->glUniformMatrix4fv(m_texModelView, 1, GL_FALSE, modelView.constData());
        gl->glBindTexture(GL_TEXTURE_2D, tile.texture);
        gl->glBindBuffer(GL_ARRAY_BUFFER, tile.quadBuffer);
        // A vertex is 5 floats, so the stride is 20 bytes, and the texture coordinates start after
        // x, y and z at byte 12.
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
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl->glUseProgram(0);
}

void SonarMosaic::drawCircles(GLContext& gl, const std::vector<QMatrix4x4>& models)
{
    if (m_lineProgram == 0 || m_linePosition < 0)
        return;
    // One draw for all circles: a software rasteriser pays per draw call
    // more than per line.
    const QMatrix4x4 clip = gl.m_projection * gl.m_camera;
    // The points are transformed here rather than in the shader, because one draw call cannot
    // change matrices between tiles. They end up in scene coordinates, so the shader gets the
    // camera alone as its model view.
    std::vector<float> lines;
    // 50 segments of two points with three floats each make 300 floats per tile.
    lines.reserve(m_tiles.size() * (kMosaicCircleVertices - 1) * 6);
    for (std::size_t i = 0; i < m_tiles.size(); ++i) {
        const MosaicTile& tile = m_tiles[i];
        // The centre offset is already turned by the heading: only the
        // tile's display offset and scale apply to it.
        const float s = models[i].column(0).toVector3D().length();
        // Turning does not change a column's length, so the length of the first column is the
        // tile's scale. With s = 2 a radius of 6.5 metres becomes 13 display units.
        QMatrix4x4 model;
        model.translate(models[i].column(3).toVector3D() + tile.centreOffset * s);
        model.scale(float(tile.radius) * s, float(tile.radius) * s, 1.0f);
        QVector3D previous = model.map(QVector3D(1.0f, 0.0f, 0.0f));
        // Each segment stores both its ends. Separate lines keep one tile's circle from being
        // joined to the next, as a single strip would do.
        for (int k = 1; k < kMosaicCircleVertices; ++k) {
            // The step is a fiftieth of a full turn. The last point uses angle 0 itself, so the
            // circle closes exactly instead of missing by the rounding of 50 steps.
            const double a = k < kMosaicCircleVertices - 1 ? k * 0.12566371 : 0.0;
            const QVector3D next = model.map(QVector3D(float(std::cos(a)), float(std::sin(a)), 0.0f));
            lines.insert(lines.end(), {previous.x(), previous.y(), previous.z(), next.x(), next.y(), next.z()});
            // The starting point need not be added beforehand, since the last step returns to it.
            // Circles are not culled against the view as tiles are.
            m_extent.add(clip * QVector4D(next, 1.0f));
            previous = next;
        }
    }
    if (m_circlesBuffer == 0)
        gl->glGenBuffers(1, &m_circlesBuffer);
    // Thin circles need no smoothing; smoothed lines cost a software
    // rasteriser more than the tiles themselves.
    gl->glDisable(GL_LINE_SMOOTH);
    gl->glLineWidth(1.0f);
    gl->glUseProgram(m_lineProgram);
    gl->glUniformMatrix4fv(m_lineProjection, 1, GL_FALSE, gl.m_projection.constData());
    gl->glUniformMatrix4fv(m_lineModelView, 1, GL_FALSE, gl.m_camera.constData());
    gl->glUniform4f(m_lineColour, 1.0f, 1.0f, 1.0f, 1.0f);
    gl->glBindBuffer(GL_ARRAY_BUFFER, m_circlesBuffer);
    gl->glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(lines.size() * sizeof(float)), lines.data(), GL_STREAM_DRAW);
    gl->glEnableVertexAttribArray(GLuint(m_linePosition));
    gl->glVertexAttribPointer(GLuint(m_linePosition), 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    // Three floats per vertex, so each tile adds 100 vertices.
    gl->glDrawArrays(GL_LINES, 0, GLsizei(lines.size() / 3));
    gl->glDisableVertexAttribArray(GLuint(m_linePosition));
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl->glUseProgram(0);
}

bool SonarMosaic::prepareComposite(GLContext& gl, int width, int height)
{
    // The stored size is set only after the framebuffer proved complete, so a match means it can
    // be used as it is.
    if (m_compositeFramebuffer && width == m_compositeWidth && height == m_compositeHeight)
        return true;
    // Also marks the composite invalid, which makes draw fill the new texture before showing it.
    deleteComposite(gl);
    if (width <= 0 || height <= 0)
        return false;
    // The view's target need not be framebuffer 0, so the binding is read and put back.
    GLint previous = 0;
    gl->glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    gl->glGenTextures(1, &m_compositeTexture);
    gl->glBindTexture(GL_TEXTURE_2D, m_compositeTexture);
    // The composite has one texel per view pixel, so no filtering is wanted.
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    gl->glBindTexture(GL_TEXTURE_2D, 0);
    gl->glGenFramebuffers(1, &m_compositeFramebuffer);
    gl->glBindFramebuffer(GL_FRAMEBUFFER, m_compositeFramebuffer);
    gl->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_compositeTexture, 0);
    const bool complete = gl->glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl->glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    // On failure draw paints the tiles directly, and the next steady paint tries again.
    if (!complete) {
        deleteComposite(gl);
        return false;
    }
    m_compositeWidth = width;
    m_compositeHeight = height;
    if (m_compositeBuffer == 0)
        gl->glGenBuffers(1, &m_compositeBuffer);
    return true;
}

void SonarMosaic::drawComposite(GLContext& gl)
{
    // The composite holds colours already weighted by their coverage.
    gl->glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // The quad lies at a fixed depth and has to cover the chart whatever depth was written there,
    // so the test is off while it is drawn.
    const GLboolean depthTest = gl->glIsEnabled(GL_DEPTH_TEST);
    gl->glDisable(GL_DEPTH_TEST);
    // Both ways out of the method use this. The blend function goes back to the one draw has set,
    // not to a queried value.
    const auto restore = [&gl, depthTest] {
        if (depthTest)
            gl->glEnable(GL_DEPTH_TEST);
        gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    };
    // The quad is given in normalised device coordinates, so neither matrix may move it.
    const QMatrix4x4 identity;
    gl->glUseProgram(m_textureProgram);
    gl->glUniformMatrix4fv(m_texProjection, 1, GL_FALSE, identity.constData());
    gl->glUniformMatrix4fv(m_texModelView, 1, GL_FALSE, identity.constData());
    gl->glUniform1i(m_texSampler, 0);
    gl->glUniform4f(m_texColour, 1.0f, 1.0f, 1.0f, 1.0f);
    gl->glActiveTexture(GL_TEXTURE0);
    gl->glBindTexture(GL_TEXTURE_2D, m_compositeTexture);
    // Only the part of the view the tiles cover: a software rasteriser pays
    // for every pixel of the quad.
    const float pixelX = 2.0f / float(std::max(1, m_compositeWidth));
    const float pixelY = 2.0f / float(std::max(1, m_compositeHeight));
    float x0 = -1.0f, y0 = -1.0f, x1 = 1.0f, y1 = 1.0f;
    if (!m_compositeExtent.whole) {
        // Two spare pixels on each side leave room for line width and rounding. At a width of 800
        // a pixel is 0.0025, so an edge at -0.5 moves to -0.505.
        x0 = std::max(-1.0f, m_compositeExtent.x0 - 2 * pixelX);
        y0 = std::max(-1.0f, m_compositeExtent.y0 - 2 * pixelY);
        x1 = std::min(1.0f, m_compositeExtent.x1 + 2 * pixelX);
        y1 = std::min(1.0f, m_compositeExtent.y1 + 2 * pixelY);
    }
    // Nothing reached the view: an extent still inverted stays inverted after the margins, and one
    // wholly to one side is emptied by the clamping.
    if (x0 >= x1 || y0 >= y1)
        return restore();
    // Texture coordinates follow from the position, so each texel falls on the pixel it was drawn
    // for: x = -0.505 gives u = 0.2475, which is pixel 198 of 800.
    const float u0 = (x0 + 1) / 2, v0 = (y0 + 1) / 2, u1 = (x1 + 1) / 2, v1 = (y1 + 1) / 2;
    const float quad[20] = {x0, y0, 0, u0, v0, x0, y1, 0, u0, v1, x1, y0, 0, u1, v0, x1, y1, 0, u1, v1};
    drawTexturedQuad(gl, m_compositeBuffer, m_texPosition, m_texCoord, quad);
    restore();
}

void SonarMosaic::deleteComposite(GLContext& gl)
{
    if (m_compositeFramebuffer)
        gl->glDeleteFramebuffers(1, &m_compositeFramebuffer);
    if (m_compositeTexture)
        gl->glDeleteTextures(1, &m_compositeTexture);
    // m_compositeBuffer is kept, since its quad does not depend on the view's size; clear releases
    // it.
    m_compositeFramebuffer = m_compositeTexture = 0;
    m_compositeWidth = m_compositeHeight = 0;
    m_compositeValid = false;
}

void SonarMosaic::draw(GLContext& gl, const ChartDisplay& chart, const app::CLatLong& sceneCentre)
{
    // Three paints of an unchanged view take three routes: the first draws the tiles directly and
    // records the placement, the second fills the composite and shows it, the third only shows it.
    m_lastDrawnTiles = 0;
    m_lastFromComposite = false;
    if (!m_enabled || m_textureProgram == 0 || m_texPosition < 0 || m_tiles.empty())
        return;
    Placement placement;
    placement.camera = gl.m_camera;
    placement.projection = gl.m_projection;
    gl->glGetIntegerv(GL_VIEWPORT, placement.viewport);
    placement.generation = m_generation;
    std::vector<QMatrix4x4> models;
    models.reserve(m_tiles.size());
    placement.offsets.reserve(m_tiles.size());
    for (const MosaicTile& tile : m_tiles) {
        models.push_back(tileModel(chart, sceneCentre, tile));
        // The fourth column is the tile's offset from the scene centre, so panning the chart
        // changes it even when the camera stays the same.
        placement.offsets.push_back(models.back().column(3).toVector3D());
    }
    const bool steady = placement == m_lastPlacement;
    if (!steady)
        m_compositeValid = false;
    // Moved only after the comparison above. placement is spent from here on, so the viewport is
    // read from m_lastPlacement.
    m_lastPlacement = std::move(placement);

    gl->glEnable(GL_MULTISAMPLE);
    gl->glEnable(GL_BLEND);
    gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // While the view moves every paint draws the tiles; once it holds
    // still, the tiles are drawn once more into the composite, which the
    // following paints lay down in one draw.
    const int* viewport = m_lastPlacement.viewport;
    // The order of the tests matters: while the view moves or is being resized, prepareComposite
    // is not called and no texture is allocated for sizes that last one paint.
    if (!steady || !prepareComposite(gl, viewport[2], viewport[3])) {
        drawTiles(gl, models);
        drawCircles(gl, models);
        return;
    }
    if (!m_compositeValid) {
        GLint previous = 0;
        gl->glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
        gl->glBindFramebuffer(GL_FRAMEBUFFER, m_compositeFramebuffer);
        // The composite is only as large as the view, so it is drawn from its own corner; the
        // view's real origin returns with the viewport call below.
        gl->glViewport(0, 0, viewport[2], viewport[3]);
        // Transparent black leaves the chart unchanged wherever no tile or circle is drawn.
        gl->glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        gl->glClear(GL_COLOR_BUFFER_BIT);
        // Colours weighted by their alpha, coverage accumulated: the
        // composite laid over the chart then gives what the tiles drawn
        // straight onto it give.
        gl->glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Both draw calls below add to this extent. As an example of the blending, white at alpha
        // 0.5 is stored as colour 0.5 and alpha 0.5; over a chart value of 0.2 it gives 0.5 + 0.2
        // * 0.5 = 0.6, the same as drawing it directly.
        m_extent = Extent();
        drawTiles(gl, models);
        drawCircles(gl, models);
        m_compositeTiles = m_lastDrawnTiles;
        m_compositeExtent = m_extent;
        gl->glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
        gl->glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
        m_compositeValid = true;
    }
    drawComposite(gl);
    // No tile is drawn on a paint that reuses the composite, so the count from the pass that
    // filled it is reported.
    m_lastDrawnTiles = m_compositeTiles;
    m_lastFromComposite = true;
}

void SonarMosaic::deleteTile(GLContext& gl, MosaicTile& tile)
{
    if (tile.texture)
        gl->glDeleteTextures(1, &tile.texture);
    if (tile.quadBuffer)
        gl->glDeleteBuffers(1, &tile.quadBuffer);
    // With the names at 0 a second call does nothing.
    tile.texture = 0;
    tile.quadBuffer = 0;
}

void SonarMosaic::clear(GLContext& gl)
{
    // Without a valid context no GL call is made and the names are only forgotten. Shader programs
    // and the enabled flag are kept; the circle and composite buffers are created again when next
    // needed.
    if (gl.isValid()) {
        for (MosaicTile& tile : m_tiles)
            deleteTile(gl, tile);
        for (GLuint* buffer : {&m_circleBuffer, &m_circlesBuffer, &m_compositeBuffer})
            if (*buffer)
                gl->glDeleteBuffers(1, buffer);
        deleteComposite(gl);
    }
    m_circleBuffer = m_circlesBuffer = m_compositeBuffer = 0;
    m_compositeFramebuffer = m_compositeTexture = 0;
    m_compositeValid = false;
    m_tiles.clear();
    // Tiles added later at the same places must not match the placement of the cleared ones.
    ++m_generation;
}

} // namespace opengl
