/*
 * Draws a square of web-map tiles and raster chart pictures as textured quads on one flat plane
 * around a given centre. paintChart is the way in: it renews the web-map client when the chart
 * changes, then paints the tiles and lays the raster charts over them. Both paths turn geographic
 * corners into local metres with flat, share the uniforms of setUniforms and send each quad
 * through drawQuad's single buffer. Request signals only note what happened and ask for a repaint,
 * because textures can be made or deleted only in a call that brings a GLContext. initialiseGL has
 * to run before anything is drawn, and cleanupGL empties the caches so that it can run again.
 */
#include "devices/vehicle/render/DeviceVehicleChartRenderer.h"

#include "devices/vehicle/render/VehicleTextures.h"

#include "application/geodesy/GeoPosition.h"
#include "application/geodesy/Geodesy.h"
#include "charts/geodesy/MapTiles.h"
#include "charts/records/ChartData.h"
#include "devices/chart/model/DeviceChart.h"
#include "devices/chart/webmap/GoogleMaps.h"
#include "opengl/render/GLContext.h"
#include "opengl/shaders/ShaderMgr.h"
#include "opengl/widget/GLWidget.h"

#include <QOpenGLContext>
#include <QOpenGLVertexArrayObject>
#include <QOpenGLExtraFunctions>
#include <QOpenGLFunctions>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

namespace vehicle {

namespace {

// A rectangle of 6 by 6 tiles just fits; 7 by 6 makes 42 and sends chooseTiles one zoom level
// further out.
constexpr int kMaxTiles = 36;
constexpr int kFinestZoom = 19;
// drawQuad feeds positions to location 0 and texture coordinates to this one, so the shader's
// attribute locations have to agree with both.
constexpr GLuint kTexCoordAttribute = 1;

// The status picture, or where the program carries none a grey square with a
// coloured cross, so a failed tile never looks like a missing one.
QImage picture(const QString& resource, QColor cross)
{
    const QImage image(resource);
    if (!image.isNull())
        return image.convertToFormat(QImage::Format_ARGB32);
    QImage drawn(64, 64, QImage::Format_ARGB32);
    drawn.fill(QColor(128, 128, 128));
    QPainter painter(&drawn);
    painter.setPen(QPen(cross, 6));
    painter.drawLine(12, 12, 52, 52);
    painter.drawLine(52, 12, 12, 52);
    return drawn;
}

// (-side, 0, forward) of an earth-centred point around the centre.
QVector3D flat(const QMatrix4x4& frame, const app::GeoPosition& centre, const app::Vec3& point)
{
    // The subtraction comes before the cast to float. Some 6.4 million metres from the earth's
    // centre neighbouring floats lie 0.5 m apart, whereas the short difference keeps its detail.
    const app::Vec3 d = point - centre.xyz();
    const QVector3D local = frame.map(QVector3D(float(d.x), float(d.y), float(d.z)));
    // The vertical part is dropped, so earth curvature and corner heights vanish and all quads
    // share one plane. Depth values therefore cannot tell a chart from the one beneath it;
    // paintRasterEntry relies on drawing order instead.
    return QVector3D(-local.x(), 0.0f, local.z());
}

} // namespace

// Finds the square's corners in the local frame, converts them to latitude and longitude, and
// tries zooms from fine to coarse. Each step out roughly halves both sides of the tile rectangle:
// about 20 by 20 tiles become 10 by 10, then 5 by 5, which is 25 and fits.
TileChoice chooseTiles(const app::GeoPosition& centre, const QSizeF& size)
{
    QMatrix4x4 frame;
    app::latLongFrameMatrix(centre.position(), 0.0, frame);
    // The frame maps earth-centred offsets to local ones, so its rows are the local axes written
    // in earth-centred coordinates. Row 0 points sideways and row 2 forward, which lets the
    // corners be built without inverting the matrix.
    const app::Vec3 side{frame(0, 0), frame(0, 1), frame(0, 2)};
    const app::Vec3 forward{frame(2, 0), frame(2, 1), frame(2, 2)};
    // Half sides, because the corners are measured from the centre: a 200 m square reaches 100 m
    // each way.
    const double w = size.width() / 2.0;
    const double h = size.height() / 2.0;
    // North-west, north-east, south-east, south-west.
    const double along[4][2] = {{-w, h}, {w, h}, {w, -h}, {-w, -h}};
    app::CLatLong corner[4];
    for (int i = 0; i < 4; ++i)
        corner[i] = app::xyzToLatLong(centre.xyz() + side * along[i][0] + forward * along[i][1]);
    TileChoice choice;
    for (int zoom = kFinestZoom; zoom >= 0; --zoom) {
        const int left = longitudeToMapTileX(std::min(corner[0].longitude(), corner[3].longitude()), zoom);
        const int right = longitudeToMapTileX(std::max(corner[1].longitude(), corner[2].longitude()), zoom);
        const int top = latitudeToMapTileY(std::min(corner[0].latitude(), corner[1].latitude()), zoom);
        const int bottom = latitudeToMapTileY(std::max(corner[2].latitude(), corner[3].latitude()), zoom);
        // Rows count down the map: the larger latitude has the smaller row.
        const int y0 = std::min(top, bottom);
        const int y1 = std::max(top, bottom);
        // A QRect made from two points includes both, so columns 10 to 14 give a width of 5. It is
        // stored before the test below, so the zoom that passes is the one returned.
        choice.tiles = QRect(QPoint(left, y0), QPoint(right, y1));
        choice.zoom = zoom;
        // The product is taken in 64 bits: zoom 19 has 524288 columns and as many rows, and a very
        // large square could overflow an int.
        if (std::int64_t(right - left + 1) * std::int64_t(y1 - y0 + 1) <= kMaxTiles)
            break;
    }
    return choice;
}

DeviceVehicleChartRenderer::DeviceVehicleChartRenderer(opengl::GLWidget* glWidget, WebMapFactory factory)
    : m_gl(glWidget), m_factory(std::move(factory)), m_quad(std::make_unique<QOpenGLVertexArrayObject>())
{
    // Calling an empty std::function throws, so the default is put in here and paintChart can call
    // m_factory without a test.
    if (!m_factory)
        m_factory = [](std::shared_ptr<gui::DeviceChart> chart) { return std::make_unique<gui::GoogleMaps>(chart); };
}

// Defined here because the header only forward-declares the types held by unique_ptr. It deletes
// no textures and no vertex buffer; cleanupGL has to do that while the context still exists.
DeviceVehicleChartRenderer::~DeviceVehicleChartRenderer() = default;

void DeviceVehicleChartRenderer::initialiseGL(opengl::GLContext& gl)
{
    // An id of 0 makes paintChart return before it touches any GL state.
    m_program = opengl::ShaderMgr::getProgram(QStringLiteral("vehicle_chart_texture"), gl);
    m_errorTexture = uploadTexture(gl, picture(QStringLiteral(":/images/googlemapserror.png"), Qt::red),
                                   TextureFilter::Mipmapped);
    m_quotaTexture = uploadTexture(gl, picture(QStringLiteral(":/images/googlemapsquota.png"), QColor(255, 160, 0)),
                                   TextureFilter::Mipmapped);
    // The vertex array and its buffer are made and destroyed as a pair, so this one test guards
    // both against being created twice.
    if (!m_quad->isCreated()) {
        m_quad->create();
        gl->glGenBuffers(1, &m_quadBuffer);
    }
}

// Several tiles may hold the id of the same status picture, and deleting it for one would take it
// from the others. Only a texture that belongs to a single entry is deleted here; 0 means there is
// none.
void DeviceVehicleChartRenderer::releaseTexture(opengl::GLContext& gl, unsigned texture)
{
    if (texture != 0 && texture != m_errorTexture && texture != m_quotaTexture)
        gl->glDeleteTextures(1, &texture);
}

void DeviceVehicleChartRenderer::cleanupGL(opengl::GLContext& gl)
{
    // The id came from ShaderMgr and is only forgotten here. With 0 in place paintChart draws
    // nothing until initialiseGL has run again.
    m_program = 0;
    // Tiles go before the status textures. releaseTexture recognises the shared ids by comparing
    // with the two members, and once those are 0 it would take a shared id for a tile's own.
    for (auto& entry : m_tiles)
        releaseTexture(gl, entry.second);
    m_tiles.clear();
    m_destroyed.clear();
    // Emptied here as well, so a new context makes the raster textures afresh.
    for (auto& entry : m_rasterTextures)
        releaseTexture(gl, entry.second);
    m_rasterTextures.clear();
    for (unsigned* t : {&m_errorTexture, &m_quotaTexture}) {
        if (*t != 0)
            gl->glDeleteTextures(1, t);
        *t = 0;
    }
    if (m_quad->isCreated()) {
        m_quad->destroy();
        gl->glDeleteBuffers(1, &m_quadBuffer);
        m_quadBuffer = 0;
    }
}

// A linear search, since the map is keyed by shared pointers and the caller has only the raw one.
unsigned DeviceVehicleChartRenderer::textureOf(const gui::MapRequest* request) const
{
    for (const auto& entry : m_tiles)
        if (entry.first.get() == request)
            return entry.second;
    return 0;
}

std::size_t DeviceVehicleChartRenderer::texturedTiles() const
{
    // Tiles showing a status picture count as textured too; only those still waiting are left out.
    return std::size_t(std::count_if(m_tiles.begin(), m_tiles.end(), [](const auto& e) { return e.second != 0; }));
}

std::size_t DeviceVehicleChartRenderer::erroredTiles() const
{
    // The test for 0 matters while no error texture exists: m_errorTexture is then 0 as well, and
    // each waiting tile would count as failed. Tiles refused over the quota are not counted.
    return std::size_t(std::count_if(m_tiles.begin(), m_tiles.end(),
                                     [this](const auto& e) { return e.second != 0 && e.second == m_errorTexture; }));
}

// Only schedules a paint. updateTileTextures then finds the finished state itself, with a context
// at hand for the upload.
void DeviceVehicleChartRenderer::onMapRequestCompleted(const gui::MapRequest*)
{
    if (m_gl)
        m_gl->requestUpdate();
}

// The texture cannot be deleted without a context, so the request is queued for the next
// updateTileTextures. The queued shared pointer also keeps it a valid map key until then. A
// request no longer in m_tiles is ignored.
void DeviceVehicleChartRenderer::onMapRequestDestroyed(const gui::MapRequest* request)
{
    for (const auto& entry : m_tiles)
        if (entry.first.get() == request)
            m_destroyed.push_back(entry.first);
    if (m_gl)
        m_gl->requestUpdate();
}

void DeviceVehicleChartRenderer::paintChart(const std::shared_ptr<gui::DeviceChart>& chart, opengl::GLContext& gl,
                                            const app::GeoPosition& centre, const QSizeF& size,
                                            const QMatrix4x4& model, const QMatrix4x4& view,
                                            const QMatrix4x4& projection)
{
    if (!chart || m_program == 0 || !m_quad->isCreated())
        return;
    // Comparing pointers is enough because m_chart keeps the former chart alive, so a new one
    // cannot turn up at the same address.
    if (chart != m_chart) {
        m_chart = chart;
        m_webMap = m_factory(chart);
        // The former client's tiles are never asked for again and would
        // otherwise hold their textures for as long as the view lives.
        for (auto& entry : m_tiles)
            releaseTexture(gl, entry.second);
        m_tiles.clear();
        m_destroyed.clear();
    }
    // Tiles are painted first, as the raster charts are blended over them. The second test covers
    // a factory that returned no client.
    if (chart->settings.googleMaps.enabled && m_webMap)
        paintMapTiles(gl, centre, size, model, view, projection);
    if (chart->settings.rasterOn) {
        // Nested entries' pictures are kept too: each would otherwise be
        // uploaded again at every paint.
        std::set<const QPixmap*> shown;
        // A std::function rather than a plain lambda, because it has to call itself for the nested
        // entries.
        const std::function<void(const std::vector<std::shared_ptr<BaseChartData>>&)> collect =
            [&](const std::vector<std::shared_ptr<BaseChartData>>& entries) {
                for (const std::shared_ptr<BaseChartData>& c : entries) {
                    if (!c)
                        continue;
                    // An entry without a picture adds a null pointer, which does no harm: the
                    // texture cache holds no null keys.
                    shown.insert(c->pixmap.get());
                    collect(c->children);
                }
            };
        collect(chart->settings.charts);
        // The cache shares ownership of its pixmaps, so a cached address cannot pass to another
        // picture. What no chart entry refers to any more is freed here.
        for (auto it = m_rasterTextures.begin(); it != m_rasterTextures.end();) {
            if (shown.count(it->first.get())) {
                ++it;
                continue;
            }
            releaseTexture(gl, it->second);
            it = m_rasterTextures.erase(it);
        }
        paintRasterCharts(gl, centre, size, model, view, projection);
    }
}

// Works in a fixed order: take in new requests, drop the destroyed ones, drop those outside the
// square, then make textures for what is left. A request can be in the list and destroyed at once;
// it then ends without an entry, which paintMapTiles allows for.
void DeviceVehicleChartRenderer::updateTileTextures(opengl::GLContext& gl, const std::vector<RequestPtr>& requests)
{
    for (const RequestPtr& r : requests) {
        // A known request is skipped, which also keeps its signals from being connected a second
        // time.
        if (!r || m_tiles.count(r))
            continue;
        m_tiles.emplace(r, 0u);
        connect(r.get(), &gui::MapRequest::requestComplete, this, &DeviceVehicleChartRenderer::onMapRequestCompleted);
        connect(r.get(), &gui::MapRequest::requestDestroyed, this, &DeviceVehicleChartRenderer::onMapRequestDestroyed);
    }
    for (const RequestPtr& r : m_destroyed) {
        const auto found = m_tiles.find(r);
        // A request may have been queued twice, so a missing entry is normal here.
        if (found == m_tiles.end())
            continue;
        releaseTexture(gl, found->second);
        m_tiles.erase(found);
    }
    m_destroyed.clear();
    // Tiles the square has left are let go: held here, neither their
    // textures nor the client's pictures of them would ever be freed while
    // the vehicle travels. A tile the square comes back to is asked for
    // again, from the client's picture cache where it has one.
    const std::set<const gui::MapRequest*> wanted = [&] {
        std::set<const gui::MapRequest*> set;
        for (const RequestPtr& r : requests)
            set.insert(r.get());
        return set;
    }();
    for (auto it = m_tiles.begin(); it != m_tiles.end();) {
        if (wanted.count(it->first.get())) {
            ++it;
            continue;
        }
        // Without this a dropped request would go on asking for repaints, and one that came back
        // would be connected twice.
        disconnect(it->first.get(), nullptr, this, nullptr);
        releaseTexture(gl, it->second);
        it = m_tiles.erase(it);
    }
    // The state is read here rather than remembered from the signal, so a request that had
    // finished before it was connected still gets its texture. An entry with a texture is settled:
    // a failed tile keeps the error picture for as long as its entry lives.
    for (auto& entry : m_tiles) {
        if (entry.second != 0)
            continue;
        const gui::MapRequest& r = *entry.first;
        if (r.state() == gui::MapRequest::Complete) {
            const std::shared_ptr<QImage> image = r.takeResult();
            entry.second = image ? uploadTexture(gl, *image, TextureFilter::Mipmapped) : 0u;
            // Covers a missing image as well as a failed upload. Left at 0, the entry would have
            // its result taken again at each paint.
            if (entry.second == 0)
                entry.second = m_errorTexture;
        } else if (r.state() == gui::MapRequest::Failed) {
            entry.second = m_errorTexture;
        } else if (r.state() == gui::MapRequest::QuotaExceeded) {
            entry.second = m_quotaTexture;
        }
    }
}

// Makes the program current, which glUniform calls depend on, and leaves it so; the callers unbind
// it when done. The "colour" uniform is left to them, since it differs between tiles and raster
// charts.
void DeviceVehicleChartRenderer::setUniforms(opengl::GLContext& gl, const QSizeF& size, const QMatrix4x4& model,
                                             const QMatrix4x4& view, const QMatrix4x4& projection)
{
    const auto at = [&](const char* name) { return gl->glGetUniformLocation(m_program, name); };
    gl->glUseProgram(m_program);
    gl->glActiveTexture(GL_TEXTURE0);
    gl->glUniform1i(at("theTexture"), 0);
    gl->glUniform2f(at("gridSize"), float(size.width()), float(size.height()));
    // QMatrix4x4 stores its data by columns, as OpenGL expects, hence no transposing.
    gl->glUniformMatrix4fv(at("model"), 1, GL_FALSE, model.constData());
    gl->glUniformMatrix4fv(at("view"), 1, GL_FALSE, view.constData());
    gl->glUniformMatrix4fv(at("projection"), 1, GL_FALSE, projection.constData());
}

// Expects four corners of five floats each, x, y, z, u, v, in order around the edge. The fan then
// makes triangles 0-1-2 and 0-2-3; corners given crosswise would fold the quad.
void DeviceVehicleChartRenderer::drawQuad(opengl::GLContext& gl, const float* vertices)
{
    m_quad->bind();
    gl->glBindBuffer(GL_ARRAY_BUFFER, m_quadBuffer);
    // Fresh storage for each quad lets one buffer serve them all, without overwriting data an
    // earlier draw may still be reading.
    gl->glBufferData(GL_ARRAY_BUFFER, 4 * 5 * sizeof(float), vertices, GL_STREAM_DRAW);
    gl->glEnableVertexAttribArray(0);
    gl->glEnableVertexAttribArray(kTexCoordAttribute);
    // The stride of 20 bytes is five floats, and texture coordinates start at byte 12, after
    // three. Both must change together with the vertex layout.
    gl->glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 20, nullptr);
    gl->glVertexAttribPointer(kTexCoordAttribute, 2, GL_FLOAT, GL_FALSE, 20, reinterpret_cast<const void*>(12));
    gl->glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    gl->glDisableVertexAttribArray(0);
    gl->glDisableVertexAttribArray(kTexCoordAttribute);
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    m_quad->release();
}

void DeviceVehicleChartRenderer::paintMapTiles(opengl::GLContext& gl, const app::GeoPosition& centre,
                                               const QSizeF& size, const QMatrix4x4& model, const QMatrix4x4& view,
                                               const QMatrix4x4& projection)
{
    m_lastTiles = chooseTiles(centre, size);
    std::vector<RequestPtr> requests;
    m_webMap->requestTilesInRect(m_lastTiles.tiles, m_lastTiles.zoom, requests);
    updateTileTextures(gl, requests);

    gl->glDisable(GL_BLEND);
    gl->glDisable(GL_CULL_FACE);
    gl->glEnable(GL_DEPTH_TEST);
    setUniforms(gl, size, model, view, projection);
    // Full opacity and no grey: the same two slots that paintRasterEntry fills from an entry's
    // transparency and greyScale.
    gl->glUniform2f(gl->glGetUniformLocation(m_program, "colour"), 1.0f, 0.0f);
    QMatrix4x4 frame;
    app::latLongFrameMatrix(centre.position(), 0.0, frame);
    for (const RequestPtr& r : requests) {
        const auto found = m_tiles.find(r);
        // A tile still loading is left out until its picture is in.
        if (found == m_tiles.end() || found->second == 0)
            continue;
        gl->glBindTexture(GL_TEXTURE_2D, found->second);
        // The corners follow from the tile's own indices: a request served
        // from a neighbour's block may carry that block's corners.
        const auto corner = [&](int dx, int dy) {
            // The far edge is the near edge of the next index: the south side of row 7 is the
            // north side of row 8. Neighbours thus compute the same edge and meet without a gap.
            const double latitude = mapTileYToLatitude(r->y() + dy, r->zoom());
            const double longitude = mapTileXToLongitude(r->x() + dx, r->zoom());
            return flat(frame, centre, app::latLongToXYZ(app::CLatLong(latitude, longitude, 0.0)));
        };
        const QVector3D nw = corner(0, 0);
        const QVector3D sw = corner(0, 1);
        const QVector3D ne = corner(1, 0);
        const QVector3D se = corner(1, 1);
        const float vertices[20] = {nw.x(), nw.y(), nw.z(), 0, 0, ne.x(), ne.y(), ne.z(), 1, 0,
                                    se.x(), se.y(), se.z(), 1, 1, sw.x(), sw.y(), sw.z(), 0, 1};
        drawQuad(gl, vertices);
    }
    gl->glBindTexture(GL_TEXTURE_2D, 0);
    gl->glUseProgram(0);
}

void DeviceVehicleChartRenderer::paintRasterCharts(opengl::GLContext& gl, const app::GeoPosition& centre,
                                                   const QSizeF& size, const QMatrix4x4& model,
                                                   const QMatrix4x4& view, const QMatrix4x4& projection)
{
    const auto& charts = m_chart->settings.charts;
    if (charts.empty())
        return;
    gl->glEnable(GL_BLEND);
    gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl->glDisable(GL_CULL_FACE);
    gl->glEnable(GL_DEPTH_TEST);
    setUniforms(gl, size, model, view, projection);
    // Only the first chart may write depth, and only when the web map is switched off. With three
    // charts and no web map, the first uses the depth buffer and the other two are overlays.
    bool overlay = m_chart->settings.googleMaps.enabled;
    for (const std::shared_ptr<BaseChartData>& entry : charts) {
        if (entry)
            paintRasterEntry(gl, *entry, centre, overlay);
        overlay = true;
    }
    // An overlay leaves depth testing and depth writing off. Unless both are put back, later
    // drawing would ignore depth and a clear of the depth buffer would have no effect.
    gl->glUseProgram(0);
    gl->glBindTexture(GL_TEXTURE_2D, 0);
    gl->glDisable(GL_BLEND);
    gl->glDepthFunc(GL_LESS);
    gl->glEnable(GL_DEPTH_TEST);
    gl->glDepthMask(GL_TRUE);
}

// Paints the entry and then its children on top, which are always overlays. An entry without a
// picture, or with transparency 0, draws nothing itself but its children still appear.
void DeviceVehicleChartRenderer::paintRasterEntry(opengl::GLContext& gl, const BaseChartData& entry,
                                                  const app::GeoPosition& centre, bool overlay)
{
    unsigned texture = 0;
    if (entry.pixmap && !entry.pixmap->isNull()) {
        auto found = m_rasterTextures.find(entry.pixmap);
        if (found == m_rasterTextures.end()) {
            const QImage image = entry.pixmap->toImage();
            // The whole part of the base-2 logarithm of the longer side. A side of 63 gives 5 and
            // the small mipmapped filter; 64 gives 6 and linear filtering.
            const int n = int(std::floor(std::log2(double(std::max(image.width(), image.height())))));
            found = m_rasterTextures
                        .emplace(entry.pixmap, uploadTexture(gl, image, n < 6 ? TextureFilter::SmallMipmapped
                                                                              : TextureFilter::Linear))
                        .first;
            ++m_rasterTexturesMade;
        }
        texture = found->second;
    }
    if (texture != 0 && entry.transparency != 0.0f) {
        // Overlays lie in the same plane as what is under them, where a depth test would be
        // decided by rounding. They are drawn without it, and the later one covers the earlier.
        if (overlay) {
            gl->glDisable(GL_DEPTH_TEST);
            gl->glDepthMask(GL_FALSE);
        } else {
            gl->glEnable(GL_DEPTH_TEST);
            gl->glDepthFunc(GL_LEQUAL);
            gl->glDepthMask(GL_TRUE);
        }
        gl->glUniform2f(gl->glGetUniformLocation(m_program, "colour"), entry.transparency,
                        entry.greyScale ? 1.0f : 0.0f);
        gl->glBindTexture(GL_TEXTURE_2D, texture);
        QMatrix4x4 frame;
        app::latLongFrameMatrix(centre.position(), 0.0, frame);
        float vertices[20];
        const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int i = 0; i < 4; ++i) {
            // Corner i takes row i of uv, so the corners must go round the picture from its first
            // pixel: (0,0), (1,0), (1,1), (0,1).
            const ::CLatLong& c = entry.corners[std::size_t(i)];
            const QVector3D p = flat(frame, centre, app::latLongToXYZ(app::CLatLong(c.latitude, c.longitude, c.height)));
            const float v[5] = {p.x(), p.y(), p.z(), uv[i][0], uv[i][1]};
            std::copy(v, v + 5, vertices + 5 * i);
        }
        drawQuad(gl, vertices);
    }
    for (const std::shared_ptr<BaseChartData>& child : entry.children)
        if (child)
            paintRasterEntry(gl, *child, centre, true);
}

} // namespace vehicle
