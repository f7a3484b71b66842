/*
 * Draws map tiles beneath a chart and manages the life of their textures. Each paintGL() first
 * frees queued textures, then asks the web map service for the visible area, files the answers
 * with fileRequests(), draws the tree with drawNode() and trims it with dropStaleTextures(). The
 * slots run without a GL context at hand, so they change only the tree and queue requests in
 * m_releasedRequests for the next paint. m_textures shares ownership of each request it is keyed
 * by, which keeps the raw pointers valid until the entry is erased. initialiseGL() has to succeed
 * before anything is drawn, and cleanup() returns to an empty tree.
 */
#include "devices/chart/views/renderers/DeviceChartMapRenderer.h"

#include "devices/chart/views/markers/MarkerCells.h"

#include "devices/chart/model/DeviceChart.h"
#include "devices/chart/webmap/GoogleMaps.h"
#include "devices/chart/webmap/WebMapSettings.h"

#include "application/settings/GoogleMapsAppSettings.h"
#include "opengl/render/GLContext.h"
#include "opengl/shaders/ShaderMgr.h"

#include <QImage>
#include <QOpenGLFunctions>
#include <QPixmap>

#include <algorithm>

#include "opengl/render/GLFallbackConstants.h"

namespace views {

namespace {

// Both paintGL() and onDownloadOfflineMap() scale the view size with this zoom, so the offline
// download covers the same area as the one requested for drawing.
constexpr int kMapDisplayZoom = 17;

unsigned int textureOfResource(opengl::GLContext& gl, const QString& resource)
{
    // A resource that can't be loaded gives 0, which callers store like any other name; the
    // deletion code skips 0.
    const QPixmap pixmap(resource);
    if (pixmap.isNull())
        return 0;
    return createTexture(gl, std::make_shared<QImage>(pixmap.toImage().convertToFormat(QImage::Format_ARGB32)));
}

} // namespace

unsigned int createTexture(opengl::GLContext& gl, const std::shared_ptr<QImage>& image)
{
    // No 0 x 0 upload and no mipmaps of an empty texture.
    if (!image || image->isNull() || image->width() <= 0 || image->height() <= 0)
        return 0;
    // Format_ARGB32 pixels lie in memory as B, G, R, A on little-endian machines, which is what
    // GL_BGRA with GL_UNSIGNED_BYTE reads below. Four bytes a pixel also leave no row padding, so
    // the default unpack alignment fits any width.
    const QImage argb = image->format() == QImage::Format_ARGB32 ? *image : image->convertToFormat(QImage::Format_ARGB32);
    gl->glEnable(GL_TEXTURE_2D);
    GLuint texture = 0;
    gl->glGenTextures(1, &texture);
    gl->glBindTexture(GL_TEXTURE_2D, texture);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // This filter samples mipmaps, so the texture is incomplete until glGenerateMipmap() has run
    // after the upload.
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, argb.width(), argb.height(), 0, GL_BGRA, GL_UNSIGNED_BYTE,
                     argb.constBits());
    gl->glGenerateMipmap(GL_TEXTURE_2D);
    return texture;
}

DeviceChartMapRenderer::DeviceChartMapRenderer(gui::DeviceChart& chart, QObject* parent)
    : DeviceChartRenderer(chart, parent), m_root(std::make_shared<QuadTreeRequest>())
{
    // The root is never put in m_visitedNodes, so fileRequests() doesn't clear this mark.
    // drawNode() would stop at the root without it.
    m_root->visited = true;
    m_mapType = int(chart.settings.googleMaps.terrainType);
    // Not owning: the chart outlives the renderers of its view.
    const std::shared_ptr<gui::DeviceChart> device(std::shared_ptr<void>(), &chart);
    m_webMaps = std::make_unique<gui::GoogleMaps>(device, &gui::webMapAppSettings());
    using gui::DeviceChart;
    connect(&chart, &DeviceChart::updateGoogleMapsSettings, this, &DeviceChartMapRenderer::onGoogleMapsSettingsUpdated);
    // A changed key arrives at the same slot as changed settings; with the map type unchanged the
    // slot leaves the tree alone and only calls updateView().
    connect(&gui::webMapAppSettings(), &app::GoogleMapsAppSettings::apiKeyChanged, this,
            &DeviceChartMapRenderer::onGoogleMapsSettingsUpdated);
    connect(&chart, &DeviceChart::refreshMapView, this, &DeviceChartMapRenderer::onRefreshMapRequests);
    connect(&chart, &DeviceChart::downloadOfflineMap, this, &DeviceChartMapRenderer::onDownloadOfflineMap);
}

// No GL names are deleted here, as no context is passed in; cleanup() does that beforehand. The
// tree and the textures let go of their requests before the service itself is destroyed.
DeviceChartMapRenderer::~DeviceChartMapRenderer()
{
    m_releasedRequests.clear();
    m_textures.clear();
    m_visitedNodes.clear();
    m_root.reset();
    m_webMaps.reset();
}

// Walks the bits of x and y from the highest of the zoom level down to the lowest, one level per
// bit. For x = 5 (101), y = 3 (011) and zoom 3 the steps are 2*1+0, 2*0+1 and 2*1+1, so the path
// is {2, 1, 3}. Zoom 0 gives an empty path, which means the root.
std::vector<int> DeviceChartMapRenderer::quadTreePath(int x, int y, int zoom)
{
    std::vector<int> path;
    for (int d = 1; d <= zoom; ++d)
        path.push_back(2 * ((x >> (zoom - d)) & 1) + ((y >> (zoom - d)) & 1));
    return path;
}

void DeviceChartMapRenderer::onMapRequestComplete(const gui::MapRequest*) { updateView(); }

// Finds the node by the tile's coordinates and clears it only if it still holds this very request;
// one that has since been replaced at the same tile is left alone. Zoom 0 is ignored because
// fileRequests() never files a request at the root.
void DeviceChartMapRenderer::onMapRequestDestroyed(const gui::MapRequest* request)
{
    if (!request || request->zoom() <= 0)
        return;
    QuadTreeRequest* node = m_root.get();
    for (int child : quadTreePath(request->x(), request->y(), request->zoom())) {
        node = node ? node->children[std::size_t(child)].get() : nullptr;
        if (!node)
            return;
    }
    if (node->request.get() == request) {
        // Must come before the reset: the texture entry, if there is one, keeps the request alive
        // until paintGL() handles the queue.
        release(request);
        node->request.reset();
    }
}

// Queues the texture for deletion in the next paintGL(), where a context is current. A request
// without a texture is not queued, since it has nothing to free and no entry in m_textures would
// keep the pointer valid.
void DeviceChartMapRenderer::release(const gui::MapRequest* request)
{
    if (m_textures.count(request))
        m_releasedRequests.push_back(request);
}

// Empties the whole branch of requests but leaves its nodes and their visited marks in place;
// pruneTree() removes the nodes.
void DeviceChartMapRenderer::clearRequests(QuadTreeRequest& node)
{
    if (node.request)
        release(node.request.get());
    node.request.reset();
    for (const std::shared_ptr<QuadTreeRequest>& child : node.children)
        if (child)
            clearRequests(*child);
}

// Unlike onMapRequestDestroyed() this queues nothing, because dropStaleTextures() has already
// deleted the texture and erased its entry.
void DeviceChartMapRenderer::detachFromTree(const gui::MapRequest* request)
{
    if (request->zoom() <= 0)
        return;
    QuadTreeRequest* node = m_root.get();
    for (int child : quadTreePath(request->x(), request->y(), request->zoom())) {
        node = node ? node->children[std::size_t(child)].get() : nullptr;
        if (!node)
            return;
    }
    if (node->request.get() == request)
        node->request.reset();
}

// Works bottom-up: a child's own branch is pruned first, so a chain of empty nodes collapses in
// one pass. The node passed in is never removed itself, which keeps the root. Nodes visited by the
// latest filing stay even without a request, as they are the way down to the tiles in view.
void DeviceChartMapRenderer::pruneTree(QuadTreeRequest& node, bool dropUndrawn)
{
    for (std::shared_ptr<QuadTreeRequest>& child : node.children) {
        if (!child)
            continue;
        pruneTree(*child, dropUndrawn);
        // A request left behind before it was ever drawn would keep its
        // image in memory for a background it may never give.
        if (dropUndrawn && child->request && !child->visited && !m_textures.count(child->request.get()))
            child->request.reset();
        const bool leaf = std::none_of(child->children.begin(), child->children.end(),
                                       [](const std::shared_ptr<QuadTreeRequest>& c) { return bool(c); });
        if (leaf && !child->request && !child->visited)
            child.reset();
    }
}

void DeviceChartMapRenderer::dropStaleTextures(opengl::GLContext& gl)
{
    // The limit can be exceeded when a single frame draws more tiles than it allows. With a limit
    // of 256, 300 textures and 60 of them just drawn, the 44 oldest of the other 240 go; with 280
    // just drawn, the other 20 go and 280 remain.
    if (m_textures.size() <= m_textureLimit)
        return;
    // Oldest drawn first; what this frame drew stays. A dropped tile that is
    // wanted again is filed and uploaded afresh (the service answers from
    // memory or the cache).
    std::vector<std::pair<std::uint64_t, const gui::MapRequest*>> stale;
    for (const auto& entry : m_textures)
        if (entry.second.lastDrawn != m_frame)
            stale.emplace_back(entry.second.lastDrawn, entry.first);
    std::sort(stale.begin(), stale.end());
    for (const auto& old : stale) {
        if (m_textures.size() <= m_textureLimit)
            break;
        const auto found = m_textures.find(old.second);
        const GLuint texture = found->second.texture;
        // The error and quota textures are shared by many entries and must outlive each of them.
        if (texture && texture != m_errorTexture && texture != m_quotaTexture)
            gl->glDeleteTextures(1, &texture);
        // A copy, because erasing the entry may drop another owner and detachFromTree() still
        // reads the request's coordinates.
        const gui::MapRequestPtr request = found->second.request;
        m_textures.erase(found);
        detachFromTree(request.get());
    }
    pruneTree(*m_root, true);
}

void DeviceChartMapRenderer::onGoogleMapsSettingsUpdated()
{
    const gui::DeviceChart* chart = chartDevice();
    const int type = chart ? int(chart->settings.googleMaps.terrainType) : m_mapType;
    if (type != m_mapType) {
        m_mapType = type;
        // The other type's textures go with their requests, not at clean-up,
        // and the branches they leave empty with them.
        if (m_root) {
            clearRequests(*m_root);
            pruneTree(*m_root, false);
        }
    }
    updateView();
}

void DeviceChartMapRenderer::onRefreshMapRequests()
{
    // The cancelled tiles are asked for again by requestArea() in the next paintGL() that gets
    // that far.
    if (m_webMaps)
        m_webMaps->cancelAllRequests();
    updateView();
}

void DeviceChartMapRenderer::onDownloadOfflineMap()
{
    const gui::DeviceChart* chart = chartDevice();
    if (!chart || !m_webMaps)
        return;
    QPointF middle;
    app::CLatLong centre;
    getSceneCentre(centre);
    middle = chart->latLongToDisplay(centre);
    // The same view centre as in paintGL(): the scene centre in display coordinates, moved by the
    // camera's translation and turned back into latitude and longitude. Without a view the scene
    // centre itself is used.
    if (m_view) {
        const QVector3D t = m_view->getCamera().translation();
        middle += QPointF(t.x(), t.y());
    }
    const app::CLatLong viewCentre = chart->displayToLatLong(middle);
    m_webMaps->downloadOfflineMap(viewCentre, getViewSize() * chart->getScaleAt(viewCentre.latitude(), kMapDisplayZoom),
                                  m_viewSize);
}

void DeviceChartMapRenderer::resizeGL(opengl::GLContext&, int width, int height) { m_viewSize = QSize(width, height); }

void DeviceChartMapRenderer::initialiseGL(opengl::GLContext& gl)
{
    m_program = opengl::ShaderMgr::getProgram(QStringLiteral("basic_texture_3d"), gl);
    if (m_program) {
        m_position = gl->glGetAttribLocation(m_program, "position");
        m_texCoord = gl->glGetAttribLocation(m_program, "texCoord");
        m_modelView = gl->glGetUniformLocation(m_program, "modelViewMatrix");
        m_projection = gl->glGetUniformLocation(m_program, "projMatrix");
        m_tex = gl->glGetUniformLocation(m_program, "tex");
        m_colour = gl->glGetUniformLocation(m_program, "colour");
        // A missing attribute has location -1, which would turn into a huge index when cast to
        // GLuint. Clearing the program makes paintGL() return before it draws. A uniform at -1
        // needs no such check, since GL ignores writes to it.
        if (m_position < 0 || m_texCoord < 0)
            m_program = 0;
    }
    m_errorTexture = textureOfResource(gl, QStringLiteral(":/images/googlemapserror.png"));
    m_quotaTexture = textureOfResource(gl, QStringLiteral(":/images/googlemapsquota.png"));
}

void DeviceChartMapRenderer::cleanup(opengl::GLContext& gl)
{
    // Runs while m_errorTexture and m_quotaTexture still hold their names, so that entries showing
    // them are skipped here and each is deleted just once in the loop further down.
    for (const auto& entry : m_textures) {
        const GLuint texture = entry.second.texture;
        if (texture && texture != m_errorTexture && texture != m_quotaTexture && gl.isValid())
            gl->glDeleteTextures(1, &texture);
    }
    m_textures.clear();
    m_releasedRequests.clear();
    for (GLuint* fixed : {&m_errorTexture, &m_quotaTexture}) {
        if (*fixed && gl.isValid())
            gl->glDeleteTextures(1, fixed);
        *fixed = 0;
    }
    m_visitedNodes.clear();
    // A fresh tree drops the old requests too, so the next context starts by filing and uploading
    // anew.
    m_root = std::make_shared<QuadTreeRequest>();
    m_root->visited = true;
    m_program = 0;
}

void DeviceChartMapRenderer::fileRequests(const std::vector<gui::MapRequestPtr>& requests)
{
    // Clears last frame's marks through the list rather than by walking the whole tree. A node
    // shared by several paths is listed more than once, which does no harm.
    for (const std::shared_ptr<QuadTreeRequest>& node : m_visitedNodes)
        node->visited = false;
    m_visitedNodes.clear();
    for (const gui::MapRequestPtr& r : requests) {
        if (!r || r->zoom() <= 0)
            continue;
        std::shared_ptr<QuadTreeRequest> node = m_root;
        for (int child : quadTreePath(r->x(), r->y(), r->zoom())) {
            std::shared_ptr<QuadTreeRequest>& next = node->children[std::size_t(child)];
            if (!next)
                next = std::make_shared<QuadTreeRequest>();
            // Every node on the path is marked, including those without a request of their own,
            // because drawNode() only goes down through visited or forced nodes.
            next->visited = true;
            m_visitedNodes.push_back(next);
            node = next;
        }
        if (node->request != r) {
            // A replaced request's texture is freed, not kept until clean-up.
            if (node->request)
                release(node->request.get());
            node->request = r;
            // The same request can be filed again after it was detached from the tree;
            // Qt::UniqueConnection keeps the slot from being connected twice.
            connect(r.get(), &gui::MapRequest::requestComplete, this, &DeviceChartMapRenderer::onMapRequestComplete,
                    Qt::UniqueConnection);
            connect(r.get(), &gui::MapRequest::requestDestroyed, this, &DeviceChartMapRenderer::onMapRequestDestroyed,
                    Qt::UniqueConnection);
        }
    }
}

void DeviceChartMapRenderer::paintGL(opengl::GLContext& gl)
{
    m_drawn = 0;
    // Done before the early return below, so that textures let go by the slots are freed even
    // while the map is switched off. A pointer queued twice, or whose entry is already gone, is
    // simply not found.
    for (const gui::MapRequest* released : m_releasedRequests) {
        const auto found = m_textures.find(released);
        if (found == m_textures.end())
            continue;
        const GLuint texture = found->second.texture;
        if (texture && texture != m_errorTexture && texture != m_quotaTexture)
            gl->glDeleteTextures(1, &texture);
        m_textures.erase(found);
    }
    m_releasedRequests.clear();
    // Advanced before drawing, so that lastDrawn == m_frame means drawn in this frame when
    // dropStaleTextures() compares them.
    ++m_frame;
    const gui::DeviceChart* chart = chartDevice();
    if (!chart || !chart->settings.googleMaps.enabled || !m_program || !m_webMaps)
        return;

    app::CLatLong centre;
    getSceneCentre(centre);
    // Two points are kept apart here: d0, the scene centre, is the origin of the tile vertices,
    // while middle adds the camera's translation and only decides which tiles to request. The
    // translation reaches the drawing through gl.m_camera.
    const QPointF d0 = chart->latLongToDisplay(centre);
    QPointF middle = d0;
    if (m_view) {
        const QVector3D t = m_view->getCamera().translation();
        middle += QPointF(t.x(), t.y());
    }
    const app::CLatLong viewCentre = chart->displayToLatLong(middle);
    const double scale = chart->getScaleAt(viewCentre.latitude(), kMapDisplayZoom);
    const QSizeF area = getViewSize() * scale;
    std::vector<gui::MapRequestPtr> requests;
    m_webMaps->requestArea(viewCentre, area, requests);
    fileRequests(requests);

    gl->glUseProgram(m_program);
    gl->glEnable(GL_TEXTURE_2D);
    gl->glEnable(GL_MULTISAMPLE);
    gl->glActiveTexture(GL_TEXTURE0);
    gl->glUniform1i(m_tex, 0);
    gl->glEnable(GL_BLEND);
    gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Without the depth test the order of drawing alone decides what lies on top, which drawNode()
    // relies on.
    gl->glDisable(GL_DEPTH_TEST);
    gl->glUniformMatrix4fv(m_projection, 1, GL_FALSE, gl.m_projection.constData());
    gl->glUniformMatrix4fv(m_modelView, 1, GL_FALSE, gl.m_camera.constData());
    gl->glUniform4f(m_colour, 1.0f, 1.0f, 1.0f, 1.0f);
    // With no buffer bound, the pointers drawTile() passes are read as addresses in client memory,
    // not as offsets into a buffer.
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl->glEnableVertexAttribArray(GLuint(m_position));
    gl->glEnableVertexAttribArray(GLuint(m_texCoord));

    drawNode(gl, m_root, false, d0);
    // Has to follow drawNode(), which updates lastDrawn; otherwise tiles still in view would count
    // as stale.
    dropStaleTextures(gl);

    gl->glBindTexture(GL_TEXTURE_2D, 0);
    gl->glDisableVertexAttribArray(GLuint(m_position));
    gl->glDisableVertexAttribArray(GLuint(m_texCoord));
    gl->glDisable(GL_BLEND);
    gl->glDisable(GL_MULTISAMPLE);
    gl->glDisable(GL_TEXTURE_2D);
    gl->glEnable(GL_DEPTH_TEST);
    gl->glUseProgram(0);
}

// Draws a node before its children, so finer tiles cover coarser ones. With force set, nodes
// outside the current request are drawn as well: tiles left from an earlier, closer view then fill
// a gap.
void DeviceChartMapRenderer::drawNode(opengl::GLContext& gl, const std::shared_ptr<QuadTreeRequest>& node, bool force,
                                      const QPointF& d0)
{
    if (!node || (!node->visited && !force))
        return;
    const gui::MapRequestPtr& r = node->request;
    if (r && r->hasCorners() &&
        (r->state() == gui::MapRequest::Complete || r->state() == gui::MapRequest::Failed ||
         r->state() == gui::MapRequest::QuotaExceeded)) {
        auto found = m_textures.find(r.get());
        if (found == m_textures.end()) {
            // Reached once per request while its entry exists. A failed or refused request, or a
            // finished one without a usable image, gives 0 and is shown with one of the shared
            // textures.
            GLuint texture = createTexture(gl, r->takeResult());
            if (!texture)
                texture = r->state() == gui::MapRequest::QuotaExceeded ? m_quotaTexture : m_errorTexture;
            found = m_textures.emplace(r.get(), TileTexture{r, texture, m_frame}).first;
        }
        if (drawTile(gl, *r, found->second.texture, d0))
            found->second.lastDrawn = m_frame;
        // This tile now covers the area, so a gap further up no longer forces older tiles below
        // it.
        force = false;
    }
    // A visited tile that is pending, failed or refused still forces its children, even if its
    // message was just drawn, so older finer tiles appear over it. A complete one passes on no
    // force.
    const bool childForce = (node->visited && r && r->state() != gui::MapRequest::Complete) || force;
    for (int child : {0, 2, 1, 3})
        drawNode(gl, node->children[std::size_t(child)], childForce, d0);
}

bool DeviceChartMapRenderer::drawTile(opengl::GLContext& gl, const gui::MapRequest& request, unsigned int texture,
                                      const QPointF& d0)
{
    if (!request.hasCorners())
        return false;
    const gui::DeviceChart* chart = chartDevice();
    const auto& c = request.corners();
    // Pairs with the order of the corners: 0 and 1 share the left edge of the image, 2 and 3 the
    // right. As a triangle strip they form 0-1-2 and 1-2-3.
    const float uv[4][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
    std::array<float, 20> quad{};
    for (std::size_t i = 0; i < 4; ++i) {
        // Subtracted before narrowing to float, so that large display coordinates don't cost
        // precision.
        const QPointF p = chart->latLongToDisplay(c[i]) - d0;
        quad[i * 5 + 0] = float(p.x());
        quad[i * 5 + 1] = float(p.y());
        quad[i * 5 + 2] = 0.0f;
        quad[i * 5 + 3] = uv[i][0];
        quad[i * 5 + 4] = uv[i][1];
    }
    gl->glBindTexture(GL_TEXTURE_2D, texture);
    // The stride of 20 is in bytes: five floats per vertex, three for the position and two for the
    // texture, which start at float 3. The data is read during glDrawArrays(), so quad has to live
    // until then.
    gl->glVertexAttribPointer(GLuint(m_position), 3, GL_FLOAT, GL_FALSE, 20, quad.data());
    gl->glVertexAttribPointer(GLuint(m_texCoord), 2, GL_FLOAT, GL_FALSE, 20, quad.data() + 3);
    gl->glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    ++m_drawn;
    return true;
}

} // namespace views
