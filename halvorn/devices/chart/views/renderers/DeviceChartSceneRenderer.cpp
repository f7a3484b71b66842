/*
 * Lays a block of square seafloor cells, textured with web-map tiles, around the camera of a 3D
 * scene. prepare chooses the local origin on its first call, asks for tiles when the camera enters
 * another cell, turns answered requests into textures and fills free cells; draw then shows the
 * active ones. Cells move between an active and a free list, so their GPU buffers are made once,
 * in initialiseGL. Terrain samples arrive by signal, wait in their cell as pending depths and
 * reach its vertex buffer when the cell is drawn.
 */
#include "devices/chart/views/renderers/DeviceChartSceneRenderer.h"

#include "devices/chart/model/DeviceChart.h"
#include "devices/chart/views/renderers/ChartSeafloorCells.h"
#include "devices/chart/views/renderers/DeviceChartMapRenderer.h"
#include "devices/chart/webmap/GoogleMaps.h"
#include "devices/chart/webmap/MapRequest.h"
#include "devices/chart/webmap/WebMapSettings.h"
#include "devices/scene/model/DeviceScene.h"
#include "devices/scene/model/SceneTerrainData.h"

#include "application/geodesy/Geodesy.h"
#include "application/settings/GoogleMapsAppSettings.h"
#include "charts/geodesy/MapTiles.h"
#include "opengl/render/GLContext.h"
#include "opengl/shaders/ShaderMgr.h"
#include "opengl/render/GLFallbackConstants.h"

#include <logger/Log.h>

#include <QImage>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QPixmap>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace views {

namespace {

constexpr int kStride = 11;   // floats: position, four texture-coordinate pairs
constexpr int kVertexCount = kSeafloorCellVertices * kSeafloorCellVertices;
constexpr int kCellCount = (2 * kSeafloorBlockRadius + 1) * (2 * kSeafloorBlockRadius + 1);

// M applied to an earth-centred difference in doubles: float matrices cannot
// hold offsets this small against the earth's radius.
app::Vec3 apply(const QMatrix4x4& m, const app::Vec3& v)
{
    return {double(m(0, 0)) * v.x + double(m(0, 1)) * v.y + double(m(0, 2)) * v.z,
            double(m(1, 0)) * v.x + double(m(1, 1)) * v.y + double(m(1, 2)) * v.z,
            double(m(2, 0)) * v.x + double(m(2, 1)) * v.y + double(m(2, 2)) * v.z};
}

// The matrix is a rotation, so its transpose is its inverse: this takes a local vector back to
// earth-centred axes, undoing apply.
app::Vec3 applyTransposed(const QMatrix4x4& m, const app::Vec3& v)
{
    return {double(m(0, 0)) * v.x + double(m(1, 0)) * v.y + double(m(2, 0)) * v.z,
            double(m(0, 1)) * v.x + double(m(1, 1)) * v.y + double(m(2, 1)) * v.z,
            double(m(0, 2)) * v.x + double(m(1, 2)) * v.y + double(m(2, 2)) * v.z};
}

// Two triangles for each of the 64 x 64 squares of a 65 x 65 vertex grid, 24576 indices in all.
// The square at row 0, column 0 gives 0, 65, 66 and 0, 66, 1. The cells share this one list, so
// their vertices have to be written row by row, as buildCells does.
std::vector<std::uint32_t> cellIndices()
{
    std::vector<std::uint32_t> indices;
    indices.reserve(64u * 64u * 6u);
    for (int r = 0; r < 64; ++r)
        for (int c = 0; c < 64; ++c) {
            const std::uint32_t i = std::uint32_t(65 * r + c);
            indices.insert(indices.end(), {i, i + 65, i + 66, i, i + 66, i + 1});
        }
    return indices;
}

unsigned int pictureTexture(opengl::GLContext& gl, const QString& resource)
{
    const QPixmap pixmap(resource);
    if (pixmap.isNull())
        return 0;
    return createTexture(gl, std::make_shared<QImage>(pixmap.toImage().convertToFormat(QImage::Format_ARGB32)));
}

} // namespace

DeviceChartSceneRenderer::DeviceChartSceneRenderer(std::shared_ptr<gui::DeviceChart> chart)
    : DeviceSceneRendererBase(chart), m_chart(std::move(chart))
{
    m_webMaps = std::make_unique<gui::GoogleMaps>(m_chart, &gui::webMapAppSettings());
    // No real latitude exceeds 90, so 91 marks a centre not yet chosen; prepare, onTerrainSample
    // and draw test for it.
    m_centre.setLatLong(app::CLatLong(91.0, 0.0, 0.0));
}

// The requests are let go before the web maps object they were obtained from. No GL name is
// deleted here, as that needs a context: cleanup has to run first.
DeviceChartSceneRenderer::~DeviceChartSceneRenderer()
{
    m_activeCells.clear();
    m_freeCells.clear();
    m_destroyedRequests.clear();
    m_tileTextures.clear();
    m_webMaps.reset();
}

std::shared_ptr<gui::DeviceScene> DeviceChartSceneRenderer::scene() const
{
    return std::dynamic_pointer_cast<gui::DeviceScene>(m_scene);
}

void DeviceChartSceneRenderer::setScene(const gui::DeviceBasePtr& scenePtr)
{
    DeviceSceneRendererBase::setScene(scenePtr);
    const std::shared_ptr<gui::DeviceScene> s = scene();
    if (!s)
        return;
    // The registered maximum starts no lower than the scene's set depth, and samples can only
    // raise it from there.
    m_maxDepthRegistered = std::max(m_maxDepthRegistered, float(s->settings().seafloorDepth));
    connect(s.get(), &gui::DeviceScene::depthUpdated, this, &DeviceChartSceneRenderer::onTerrainSample,
            Qt::UniqueConnection);
    connect(s.get(), &gui::DeviceScene::altitudeUpdated, this, &DeviceChartSceneRenderer::onTerrainSample,
            Qt::UniqueConnection);
}

// The subtraction comes first and in doubles; only the small difference is rotated into the frame,
// where y is height and x and z span the floor.
app::Vec3 DeviceChartSceneRenderer::toLocal(const app::Vec3& earth) const
{
    return apply(m_frame, earth - m_centre.xyz());
}

app::CLatLong DeviceChartSceneRenderer::localToLatLong(double x, double z) const
{
    return app::xyzToLatLong(m_centre.xyz() + applyTransposed(m_frame, app::Vec3{x, 0.0, z}));
}

// Camera positions within one zoom 18 tile give the same centre, as the position is turned into
// the tile's column and row and back. The frame matrix and the centre cell belong to the centre
// and change with it, so cells laid before are misplaced: updateCells frees them.
void DeviceChartSceneRenderer::setCentre(const app::GeoPosition& position)
{
    const int column = ::longitudeToMapTileX(position.position().longitude(), 18);
    const int row = ::latitudeToMapTileY(position.position().latitude(), 18);
    m_centre.setLatLong(app::CLatLong(::mapTileYToLatitude(row, 18), ::mapTileXToLongitude(column, 18), 0.0));
    app::latLongFrameMatrix(m_centre.position(), 0.0, m_frame);
    m_centreCellX = 0;
    m_centreCellZ = 0;
}

// The cell keeps its vertex array and buffer for reuse, but lets go of its requests so that
// releaseUnusedTiles can drop them. The caller has to remove it from m_activeCells, or it would be
// in both lists.
void DeviceChartSceneRenderer::freeCell(const std::shared_ptr<Cell>& cell)
{
    cell->requests.clear();
    cell->textures.clear();
    m_freeCells.push_back(cell);
}

// The order matters: updateCells frees the cells left behind and asks for tiles,
// updateTileTextures enters the new requests in the map that findTile searches, buildCells lays
// cells with them, and only then can the release see which tiles are still held. A zoom of -1
// means the camera stayed in its cell; textures are still updated then, since an answer can come
// at any time.
void DeviceChartSceneRenderer::prepare(opengl::GLContext& gl, const app::GeoPosition& camera)
{
    if (m_centre.position().latitude() > 90.0)
        setCentre(camera);
    std::vector<std::shared_ptr<gui::MapRequest>> tiles;
    const int zoom = updateCells(camera, tiles);
    if (zoom >= 0)
        m_zoom = zoom;
    updateTileTextures(gl, tiles);
    // Cells are laid even when no tile could be asked for: an untextured
    // floor at the right depth rather than none.
    if (zoom >= 0) {
        buildCells(gl, zoom);
        releaseUnusedTiles(gl, tiles);
    }
}

void DeviceChartSceneRenderer::releaseUnusedTiles(opengl::GLContext& gl,
                                                  const std::vector<std::shared_ptr<gui::MapRequest>>& asked)
{
    for (auto it = m_tileTextures.begin(); it != m_tileTextures.end();) {
        const std::shared_ptr<gui::MapRequest>& request = it->first;
        // A tile counts as used when it was just asked for, even if no cell corner fell on it, or
        // when an active cell still holds it from an earlier call.
        const bool used =
            std::find(asked.begin(), asked.end(), request) != asked.end() ||
            std::any_of(m_activeCells.begin(), m_activeCells.end(), [&](const std::shared_ptr<Cell>& cell) {
                return std::find(cell->requests.begin(), cell->requests.end(), request) != cell->requests.end();
            });
        if (used) {
            ++it;
            continue;
        }
        if (it->second && !isPicture(it->second))
            gl->glDeleteTextures(1, &it->second);
        // The connection made in updateTileTextures is not a unique one, so a request that is
        // entered again later would otherwise report twice.
        disconnect(request.get(), &gui::MapRequest::requestDestroyed, this,
                   &DeviceChartSceneRenderer::onMapRequestDestroyed);
        it = m_tileTextures.erase(it);
    }
}

// Returns the tile zoom when the block has to be laid, or -1 when the camera is still in the
// centre cell. Beyond kRecentreDistance a new centre is set and the whole block is laid afresh
// around cell 0, 0; nearer, the centre stays and only the cells out of reach are freed.
int DeviceChartSceneRenderer::updateCells(const app::GeoPosition& camera,
                                          std::vector<std::shared_ptr<gui::MapRequest>>& out)
{
    int cx = 0;
    int cz = 0;
    if ((camera.xyz() - m_centre.xyz()).length() > kRecentreDistance) {
        setCentre(camera);
        for (const auto& cell : m_activeCells)
            freeCell(cell);
        m_activeCells.clear();
    } else {
        const app::Vec3 local = toLocal(camera.xyz());
        const QPoint cell = seafloorCellOf(local.x, local.z);
        // The block around the centre cell is built on the first frame too.
        if (cell == QPoint(m_centreCellX, m_centreCellZ) && !m_activeCells.empty())
            return -1;
        cx = cell.x();
        cz = cell.y();
        m_centreCellX = cx;
        m_centreCellZ = cz;
    }
    // Cells are centred on multiples of their size, so half a cell is added at each end: with a
    // size of 64 and a radius of 1, a block around cell 2 would run from 32 to 224.
    const double half = kSeafloorCellSize / 2.0;
    const double x0 = kSeafloorCellSize * (cx - kSeafloorBlockRadius) - half;
    const double x1 = kSeafloorCellSize * (cx + kSeafloorBlockRadius) + half;
    const double z0 = kSeafloorCellSize * (cz - kSeafloorBlockRadius) - half;
    const double z1 = kSeafloorCellSize * (cz + kSeafloorBlockRadius) + half;
    const app::CLatLong corners[4] = {localToLatLong(x0, z0), localToLatLong(x0, z1), localToLatLong(x1, z0),
                                      localToLatLong(x1, z1)};
    QRect rect;
    const int zoom = seafloorTileZoom(corners, rect);
    SYS_LOG(debug) << "Requesting tiles " << rect.left() << "," << rect.top() << " " << rect.width() << "x"
                   << rect.height() << " at (" << cx << ", " << cz << ") zoom " << zoom;
    m_webMaps->requestTilesInRect(rect, zoom, out);
    for (auto it = m_activeCells.begin(); it != m_activeCells.end();) {
        if (std::abs((*it)->cellX - cx) > kSeafloorBlockRadius || std::abs((*it)->cellZ - cz) > kSeafloorBlockRadius) {
            freeCell(*it);
            it = m_activeCells.erase(it);
        } else {
            ++it;
        }
    }
    return zoom;
}

// The signal can come outside a frame, with no GL context current, so the request is only noted
// here and its texture deleted in the next updateTileTextures. The shared pointer in the list
// keeps the request alive until then; a request not in the map is ignored.
void DeviceChartSceneRenderer::onMapRequestDestroyed(const gui::MapRequest* request)
{
    for (const auto& entry : m_tileTextures)
        if (entry.first.get() == request) {
            m_destroyedRequests.push_back(entry.first);
            return;
        }
}

void DeviceChartSceneRenderer::updateTileTextures(opengl::GLContext& gl,
                                                  const std::vector<std::shared_ptr<gui::MapRequest>>& tiles)
{
    for (const auto& request : tiles) {
        if (!request || m_tileTextures.count(request))
            continue;
        m_tileTextures.emplace(request, 0u);
        connect(request.get(), &gui::MapRequest::requestDestroyed, this,
                &DeviceChartSceneRenderer::onMapRequestDestroyed);
    }
    for (const auto& request : m_destroyedRequests) {
        const auto found = m_tileTextures.find(request);
        if (found == m_tileTextures.end())
            continue;
        if (found->second && !isPicture(found->second))
            gl->glDeleteTextures(1, &found->second);
        m_tileTextures.erase(found);
        for (const auto& cell : m_activeCells) {
            const auto slot = std::find(cell->requests.begin(), cell->requests.end(), request);
            if (slot != cell->requests.end()) {
                const std::size_t i = std::size_t(slot - cell->requests.begin());
                // The slot is emptied, not erased, as the cell's texture coordinates are stored by
                // slot: erasing slot 0 would put the texture of slot 1 on the wrong coordinates.
                slot->reset();
                cell->textures[i] = 0;
            }
        }
    }
    m_destroyedRequests.clear();
    for (auto& entry : m_tileTextures) {
        if (entry.second)
            continue;
        // As on the chart's view: an answer without an image is a failure;
        // pending and session-failed tiles stay untextured.
        switch (entry.first->state()) {
        case gui::MapRequest::Complete:
            entry.second = createTexture(gl, entry.first->takeResult());
            if (!entry.second)
                entry.second = m_errorTexture;
            break;
        case gui::MapRequest::Failed:
            entry.second = m_errorTexture;
            break;
        case gui::MapRequest::QuotaExceeded:
            entry.second = m_quotaTexture;
            break;
        default:
            break;
        }
        if (!entry.second)
            continue;
        // Cells already laid get the new texture here; a cell laid later reads it from the map in
        // buildCells. One match per cell is enough, as buildCells enters no request twice.
        for (const auto& cell : m_activeCells) {
            const auto slot = std::find(cell->requests.begin(), cell->requests.end(), entry.first);
            if (slot != cell->requests.end())
                cell->textures[std::size_t(slot - cell->requests.begin())] = entry.second;
        }
    }
}

std::shared_ptr<gui::MapRequest> DeviceChartSceneRenderer::findTile(const app::Vec3& earth, int zoom) const
{
    const app::CLatLong p = app::xyzToLatLong(earth);
    const int column = ::longitudeToMapTileX(p.longitude(), zoom);
    const int row = ::latitudeToMapTileY(p.latitude(), zoom);
    // The zoom must match too: after a zoom change an old tile of the same
    // column and row shows another place.
    for (const auto& entry : m_tileTextures)
        if (entry.first->x() == column && entry.first->y() == row && entry.first->zoom() == zoom)
            return entry.first;
    SYS_LOG(debug) << "tile (" << column << ", " << row << ") is not available";
    return {};
}

void DeviceChartSceneRenderer::buildCells(opengl::GLContext& gl, int zoom)
{
    std::vector<float> vertices(std::size_t(kVertexCount) * kStride);
    for (int k = m_centreCellZ - kSeafloorBlockRadius; k <= m_centreCellZ + kSeafloorBlockRadius; ++k)
        for (int i = m_centreCellX - kSeafloorBlockRadius; i <= m_centreCellX + kSeafloorBlockRadius; ++i) {
            const bool placed = std::any_of(m_activeCells.begin(), m_activeCells.end(),
                                            [&](const std::shared_ptr<Cell>& c) { return c->cellX == i && c->cellZ == k; });
            if (placed)
                continue;
            // The pool has one cell for each place of the block and updateCells has freed those
            // outside it, so it runs out only when initialiseGL has made no cells.
            if (m_freeCells.empty()) {
                SYS_LOG(debug) << "No free grid cells available...";
                return;
            }
            const std::shared_ptr<Cell> cell = m_freeCells.front();
            m_freeCells.pop_front();
            m_activeCells.push_back(cell);
            cell->cellX = i;
            cell->cellZ = k;
            // Depths still waiting for the cell's former place must not be written to its new one.
            cell->pendingDepths.clear();
            const double x0 = kSeafloorCellSize * i - kSeafloorCellSize / 2.0;
            const double z0 = kSeafloorCellSize * k - kSeafloorCellSize / 2.0;
            cell->requests.clear();
            cell->textures.clear();
            bool emptySlot = false;
            const double cornerX[4] = {x0, x0 + 64, x0, x0 + 64};
            const double cornerZ[4] = {z0, z0, z0 + 64, z0 + 64};
            // Each distinct tile under a corner gets one slot, and the missing ones share a single
            // empty slot. Corners on tiles A, A, B and none give the slots A, B and empty, which
            // leaves the fourth slot unused.
            for (int c = 0; c < 4; ++c) {
                const auto tile = findTile(m_centre.xyz() + applyTransposed(m_frame, app::Vec3{cornerX[c], 0.0, cornerZ[c]}), zoom);
                if (!tile) {
                    if (emptySlot)
                        continue;
                    emptySlot = true;
                } else if (std::find(cell->requests.begin(), cell->requests.end(), tile) != cell->requests.end()) {
                    continue;
                }
                cell->requests.push_back(tile);
                cell->textures.push_back(tile ? m_tileTextures[tile] : 0u);
            }
            float* v = vertices.data();
            for (int r = 0; r < kSeafloorCellVertices; ++r)
                for (int c = 0; c < kSeafloorCellVertices; ++c) {
                    const double x = x0 + c;
                    const double z = z0 + r;
                    const app::CLatLong p = localToLatLong(x, z);
                    *v++ = float(x);
                    *v++ = 0.0f;
                    *v++ = float(z);
                    for (std::size_t s = 0; s < 4; ++s) {
                        // An unused slot gets coordinates outside the 0 to 1 span of a texture, an
                        // empty slot gets 0, 0. Each vertex carries four pairs whatever the number
                        // of tiles, as the vertex layout is fixed.
                        QPointF uv(-1.0, 2.0);
                        if (s < cell->requests.size())
                            uv = cell->requests[s] ? tileTexCoord(p.latitude(), p.longitude(), cell->requests[s]->x(),
                                                                  cell->requests[s]->y(), zoom)
                                                   : QPointF(0.0, 0.0);
                        *v++ = float(uv.x());
                        *v++ = float(uv.y());
                    }
                }
            if (cell->vbo) {
                gl->glBindBuffer(GL_ARRAY_BUFFER, cell->vbo);
                // Overwrites the whole buffer, whose size initialiseGL fixed; the heights of 0
                // also wipe the depths of the cell's former place.
                gl->glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(vertices.size() * sizeof(float)), vertices.data());
                gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
            }
        }
}

// The maximum is raised even before a centre exists, but a sample can be placed in a cell only
// once there is a local frame. A sample outside the active cells changes no vertex.
void DeviceChartSceneRenderer::onTerrainSample(gui::SceneTerrainData sample)
{
    const std::shared_ptr<gui::DeviceScene> s = scene();
    const double defaultDepth = s ? s->settings().seafloorDepth : 50.0;
    const float a = float(seafloorDepthEstimate(sample, defaultDepth));
    m_maxDepthRegistered = std::max(m_maxDepthRegistered, a);
    if (m_centre.position().latitude() > 90.0)
        return;
    const app::Vec3 p = toLocal(sample.position.xyz());
    const QPoint cellIndex = seafloorCellOf(p.x, p.z);
    for (const auto& cell : m_activeCells) {
        if (cell->cellX != cellIndex.x() || cell->cellZ != cellIndex.y())
            continue;
        const double x0 = kSeafloorCellSize * cell->cellX - kSeafloorCellSize / 2.0;
        const double z0 = kSeafloorCellSize * cell->cellZ - kSeafloorCellSize / 2.0;
        for (int r = 0; r < kSeafloorCellVertices; ++r)
            for (int c = 0; c < kSeafloorCellVertices; ++c) {
                const double dx = x0 + c - p.x;
                const double dz = z0 + r - p.z;
                // Vertices are 1 apart, so a squared distance of 3 reaches the direct and diagonal
                // neighbours: a sample exactly on an inner vertex sets 9 of them (squared
                // distances 0, 1 and 2), while those at 4 are left out. The depth is negated
                // because height points up.
                if (dx * dx + dz * dz <= 3.0)
                    cell->pendingDepths.emplace(r * kSeafloorCellVertices + c, -a);   // a pending value is kept
            }
        return;
    }
}

void DeviceChartSceneRenderer::initialiseGL(opengl::GLContext& gl)
{
    // A second call does nothing while the index buffer exists; cleanup sets it to 0 and so allows
    // a new start.
    if (m_ibo || !gl.isValid())
        return;
    QOpenGLExtraFunctions* f = gl.m_context->extraFunctions();
    const GLuint vertex = opengl::ShaderMgr::loadShader(gl, GL_VERTEX_SHADER, QStringLiteral(":/opengl/ocean/mapseafloor.vert"));
    const GLuint fragment =
        opengl::ShaderMgr::loadShader(gl, GL_FRAGMENT_SHADER, QStringLiteral(":/opengl/ocean/mapseafloor.frag"));
    if (vertex && fragment)
        m_program = opengl::ShaderMgr::linkShader(gl, vertex, fragment);
    if (vertex)
        gl->glDeleteShader(vertex);
    if (fragment)
        gl->glDeleteShader(fragment);
    m_errorTexture = pictureTexture(gl, QStringLiteral(":/images/googlemapserror.png"));
    m_quotaTexture = pictureTexture(gl, QStringLiteral(":/images/googlemapsquota.png"));

    const std::vector<std::uint32_t> indices = cellIndices();
    m_indexCount = int(indices.size());
    gl->glGenBuffers(1, &m_ibo);
    gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ibo);
    gl->glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(std::uint32_t)), indices.data(),
                     GL_STATIC_DRAW);
    const std::vector<float> zeros(std::size_t(kVertexCount) * kStride, 0.0f);
    for (int n = 0; n < kCellCount; ++n) {
        auto cell = std::make_shared<Cell>();
        f->glGenVertexArrays(1, &cell->vao);
        f->glBindVertexArray(cell->vao);
        // The index buffer binding is part of the vertex array's state, so it is made for each
        // array and undone only after the array is unbound. Undoing it earlier would leave the
        // cell without indices.
        gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ibo);
        gl->glGenBuffers(1, &cell->vbo);
        gl->glBindBuffer(GL_ARRAY_BUFFER, cell->vbo);
        gl->glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(zeros.size() * sizeof(float)), zeros.data(), GL_DYNAMIC_DRAW);
        gl->glEnableVertexAttribArray(0);
        gl->glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kStride * 4, nullptr);
        for (int a = 1; a <= 4; ++a) {
            gl->glEnableVertexAttribArray(GLuint(a));
            // The pairs start at bytes 12, 20, 28 and 36 of the 44-byte vertex, after the 12 bytes
            // of the position.
            gl->glVertexAttribPointer(GLuint(a), 2, GL_FLOAT, GL_FALSE, kStride * 4,
                                      reinterpret_cast<const void*>(std::uintptr_t(12 + 8 * (a - 1))));
        }
        f->glBindVertexArray(0);
        m_freeCells.push_back(cell);
    }
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl->glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void DeviceChartSceneRenderer::drawCell(opengl::GLContext& gl, Cell& cell)
{
    QOpenGLExtraFunctions* f = gl.m_context->extraFunctions();
    // Waiting depths are uploaded here because a context is current while drawing. Only the height
    // of a vertex changes: vertex 66 starts at float 726, its y is float 727, so 4 bytes go to
    // offset 2908.
    if (!cell.pendingDepths.empty()) {
        gl->glBindBuffer(GL_ARRAY_BUFFER, cell.vbo);
        for (const auto& point : cell.pendingDepths)
            gl->glBufferSubData(GL_ARRAY_BUFFER, GLintptr(4 * (kStride * point.first + 1)), 4, &point.second);
        gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
        cell.pendingDepths.clear();
    }
    // All four units are set for each cell, with 0 where it has no texture, so that none of the
    // cell drawn before is sampled.
    for (std::size_t b = 0; b < 4; ++b) {
        gl->glActiveTexture(GLenum(GL_TEXTURE0 + b));
        gl->glBindTexture(GL_TEXTURE_2D, b < cell.textures.size() ? cell.textures[b] : 0u);
        const QByteArray name = "u_tex" + QByteArray::number(int(b));
        gl->glUniform1i(gl->glGetUniformLocation(m_program, name.constData()), GLint(b));
    }
    f->glBindVertexArray(cell.vao);
    gl->glDrawElements(GL_TRIANGLES, m_indexCount, GL_UNSIGNED_INT, nullptr);
    f->glBindVertexArray(0);
}

void DeviceChartSceneRenderer::draw(opengl::GLContext& gl, const app::GeoPosition& camera, const QMatrix4x4& view,
                                    const QMatrix4x4& projection)
{
    // Without the program (a context below GLSL 3.30) nothing is drawn.
    if (!m_program || !m_ibo || m_centre.position().latitude() > 90.0)
        return;
    gl->glUseProgram(m_program);
    gl->glDisable(GL_BLEND);
    gl->glEnable(GL_DEPTH_TEST);
    const auto uniform = [&](const char* name) { return gl->glGetUniformLocation(m_program, name); };
    gl->glUniformMatrix4fv(uniform("u_projMatrix"), 1, GL_FALSE, projection.constData());
    gl->glUniform1f(uniform("u_fogNear"), kFogNear);
    gl->glUniform1f(uniform("u_fogFar"), kFogFar);
    gl->glUniform3f(uniform("u_fogCol"), 85.0f / 255.0f, 99.0f / 255.0f, 116.0f / 255.0f);
    // The difference is formed in doubles before the cast, as a float near 6.4 million moves in
    // steps of 0.5.
    const app::Vec3 offset = m_centre.xyz() - camera.xyz();
    QMatrix4x4 model;
    model.translate(float(offset.x), float(offset.y), float(offset.z));
    // Read from the right: the transposed frame turns local axes into earth-centred ones, the
    // translation places the centre relative to the camera, and the view comes last. The view
    // handed in must therefore have the camera at its origin.
    const QMatrix4x4 viewMatrix = view * model * m_frame.transposed();
    gl->glUniformMatrix4fv(uniform("u_viewMatrix"), 1, GL_FALSE, viewMatrix.constData());
    const std::shared_ptr<gui::DeviceScene> s = scene();
    const double depth = s ? s->settings().seafloorDepth : 50.0;
    const int mode = s ? int(s->settings().terrainMorph) : 0;
    float defaultDepth = float(-depth);
    if (mode == devset::DeviceSceneSettings::eMaxDepthRegistered)
        defaultDepth = -m_maxDepthRegistered;
    else if (mode == devset::DeviceSceneSettings::eLocalisedUpdates)
        defaultDepth = float(depth);
    gl->glUniform1f(uniform("u_defaultDepth"), defaultDepth);
    for (const auto& cell : m_activeCells)
        drawCell(gl, *cell);
    // Runs downwards so that unit 0, the GL default, is the active one at the end.
    for (int b = 3; b >= 0; --b) {
        gl->glActiveTexture(GLenum(GL_TEXTURE0 + b));
        gl->glBindTexture(GL_TEXTURE_2D, 0);
    }
    gl->glUseProgram(0);
}

void DeviceChartSceneRenderer::cleanup(opengl::GLContext& gl)
{
    if (gl.isValid()) {
        QOpenGLExtraFunctions* f = gl.m_context->extraFunctions();
        if (m_program)
            gl->glDeleteProgram(m_program);
        for (auto* pool : {&m_activeCells, &m_freeCells})
            for (const auto& cell : *pool) {
                if (cell->vbo)
                    gl->glDeleteBuffers(1, &cell->vbo);
                if (cell->vao)
                    f->glDeleteVertexArrays(1, &cell->vao);
            }
        if (m_ibo)
            gl->glDeleteBuffers(1, &m_ibo);
        // Tiles that show a shared picture are passed over, since the loop below deletes each
        // picture once.
        for (const auto& entry : m_tileTextures)
            if (entry.second && !isPicture(entry.second))
                gl->glDeleteTextures(1, &entry.second);
        for (GLuint picture : {m_errorTexture, m_quotaTexture})
            if (picture)
                gl->glDeleteTextures(1, &picture);
    }
    // The names are forgotten even without a valid context, as they would mean nothing in a later
    // one.
    m_program = 0;
    m_errorTexture = 0;
    m_quotaTexture = 0;
    m_ibo = 0;
    m_activeCells.clear();
    m_freeCells.clear();
    m_tileTextures.clear();
    m_destroyedRequests.clear();
    // A later initialiseGL starts the block afresh.
    m_centre.setLatLong(app::CLatLong(91.0, 0.0, 0.0));
}

} // namespace views
