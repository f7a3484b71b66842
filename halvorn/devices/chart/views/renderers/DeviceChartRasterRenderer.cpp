/*
 * Draws the chart's raster pictures as textured quads, each record before its children. The work
 * is split by what it depends on: updateChartVertices() recomputes the quads when settings, list
 * or projection change, while paintGL() frees and uploads textures to match the current list and
 * then draws through drawRecord(). Quads and selection times are keyed by record address, textures
 * by the pixmap's cache key. Selecting a record starts a short effect in which a copy of its
 * picture grows and fades, kept going by updateView() calls from the drawing itself.
 */
#include "devices/chart/views/renderers/DeviceChartRasterRenderer.h"

#include "devices/chart/views/markers/MarkerCells.h"

#include "devices/chart/model/DeviceChart.h"

#include "application/project/ProjectSettings.h"
#include "charts/records/ChartData.h"
#include "opengl/render/GLContext.h"
#include "opengl/shaders/ShaderMgr.h"

#include <QElapsedTimer>
#include <QImage>
#include <QOpenGLFunctions>
#include <QPixmap>

#include <cmath>
#include <set>
#include "opengl/render/GLFallbackConstants.h"

namespace views {

namespace {

// Milliseconds since the first call, from an elapsed timer rather than the time of day. Only
// differences between two readings matter to the selection effect.
qint64 rasterSteadyMs()
{
    static QElapsedTimer started = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return started.elapsed();
}

bool hasPicture(const BaseChartData& record) { return record.pixmap && !record.pixmap->isNull(); }

// Gathers the keys of a record and everything below it. Pixmaps that are copies of each other
// share a cache key and so one texture, while a modified pixmap gets a new key and is uploaded
// again.
void collectPictures(const BaseChartData& record, std::set<qint64>& keys)
{
    if (hasPicture(record))
        keys.insert(record.pixmap->cacheKey());
    for (const std::shared_ptr<BaseChartData>& child : record.children)
        if (child)
            collectPictures(*child, keys);
}

} // namespace

DeviceChartRasterRenderer::DeviceChartRasterRenderer(gui::DeviceChart& chart, QObject* parent)
    : DeviceChartRenderer(chart, parent), m_clock(&rasterSteadyMs)
{
    // Fills the quads for charts already in the settings; later changes arrive through the signals
    // connected below.
    updateChartVertices();
    using gui::DeviceChart;
    connect(&chart, &DeviceChart::updateChartSettings, this, &DeviceChartRasterRenderer::onUpdateChartSettings);
    connect(&chart, &DeviceChart::rasterChartListUpdated, this, &DeviceChartRasterRenderer::onUpdateChartSettings);
    connect(&chart, &DeviceChart::setDisplayProjection, this, &DeviceChartRasterRenderer::onUpdateChartSettings);
    connect(&chart, &DeviceChart::setChartRasterOn, this, &DeviceChartRasterRenderer::onUpdateChartSettings);
    connect(&chart, &DeviceChart::rasterChartSelected, this, &DeviceChartRasterRenderer::onRasterChartSelected);
    connect(&chart, &DeviceChart::updateGoogleMapsSettings, this, &DeviceChartRasterRenderer::updateView);
    if (app::ProjectSettings* project = chartProject())
        connect(&project->coordinates, &app::CoordSettings::ellipsoidChanged, this,
                &DeviceChartRasterRenderer::onEllipsoidChanged);
}

DeviceChartRasterRenderer::~DeviceChartRasterRenderer() = default;

// Builds a triangle strip of four vertices, each x, y, z, u, v. The corners run round the picture
// from its top left, so they are taken in the order 0, 3, 1, 2 to make a strip: left edge first,
// then right. Positions are relative to corner 0, which keeps the floats small; drawRecord() moves
// the quad into place.
std::array<float, 20> DeviceChartRasterRenderer::quadOf(const BaseChartData& record, const opengl::ChartDisplay& chart)
{
    const QPointF first = chart.toDisplay(gui::toAppLatLong(record.corners[0]));
    auto at = [&](int corner) { return chart.toDisplay(gui::toAppLatLong(record.corners[std::size_t(corner)])) - first; };
    const QPointF c4 = at(3), c2 = at(1), c3 = at(2);
    return {0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
            float(c4.x()), float(c4.y()), 0.0f, 0.0f, 1.0f,
            float(c2.x()), float(c2.y()), 0.0f, 1.0f, 0.0f,
            float(c3.x()), float(c3.y()), 0.0f, 1.0f, 1.0f};
}

void DeviceChartRasterRenderer::updateChartVertices()
{
    // Cleared first, so no quad stays behind under the address of a record that has left the list.
    m_chartVertices.clear();
    const gui::DeviceChart* chart = chartDevice();
    if (!chart)
        return;
    std::function<void(const BaseChartData&)> add = [&](const BaseChartData& record) {
        // Records without a picture get a quad too; drawRecord() skips them for want of a texture.
        m_chartVertices[&record] = quadOf(record, *chart);
        for (const std::shared_ptr<BaseChartData>& child : record.children)
            if (child)
                add(*child);
    };
    for (const std::shared_ptr<BaseChartData>& record : chart->settings.charts)
        if (record)
            add(*record);
}

void DeviceChartRasterRenderer::onUpdateChartSettings()
{
    updateChartVertices();
    updateView();
}

void DeviceChartRasterRenderer::onRasterChartSelected(std::shared_ptr<BaseChartData> chartDataPtr)
{
    if (!chartDataPtr)
        return;
    // Selecting a record again overwrites its start time, so the effect begins anew.
    m_selections[chartDataPtr.get()] = m_clock();
    updateView();
}

void DeviceChartRasterRenderer::initialiseGL(opengl::GLContext& gl)
{
    m_textureProgram = opengl::ShaderMgr::getProgram(QStringLiteral("basic_texture_3d"), gl);
    m_greyscaleProgram = opengl::ShaderMgr::getProgram(QStringLiteral("greyscale_3d"), gl);
}

void DeviceChartRasterRenderer::cleanup(opengl::GLContext& gl)
{
    // Texture names die with their context: none is carried into the next one.
    for (auto& entry : m_textures)
        if (entry.second && gl.isValid())
            gl->glDeleteTextures(1, &entry.second);
    // With the map empty, the next paintGL() uploads every picture again. Quads and selections
    // hold no GL names and stay.
    m_textures.clear();
    m_textureProgram = 0;
    m_greyscaleProgram = 0;
}

// Deletes textures whose key no longer belongs to any picture in the list, children included. The
// chart must not be null; paintGL() checks that before the call.
void DeviceChartRasterRenderer::releaseUnusedTextures(opengl::GLContext& gl)
{
    std::set<qint64> used;
    for (const std::shared_ptr<BaseChartData>& record : chartDevice()->settings.charts)
        if (record)
            collectPictures(*record, used);
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        if (used.count(it->first)) {
            ++it;
            continue;
        }
        gl->glDeleteTextures(1, &it->second);
        it = m_textures.erase(it);
    }
}

void DeviceChartRasterRenderer::uploadTextures(opengl::GLContext& gl, const BaseChartData& record)
{
    // Uploads each picture once per cache key, so records sharing a picture add nothing further.
    if (hasPicture(record) && !m_textures.count(record.pixmap->cacheKey())) {
        const QImage image = record.pixmap->toImage().convertToFormat(QImage::Format_ARGB32);
        gl->glEnable(GL_TEXTURE_2D);
        GLuint texture = 0;
        gl->glGenTextures(1, &texture);
        gl->glBindTexture(GL_TEXTURE_2D, texture);
        m_textures[record.pixmap->cacheKey()] = texture;
        // True from a longest side of 1024 pixels: log2(1023) is just under 10 and floors to 9,
        // log2(1024) is 10. Large pictures get no mipmaps and must therefore use GL_LINEAR, as a
        // mipmap filter would leave their texture incomplete.
        const bool large = std::floor(std::log2(double(std::max(image.width(), image.height())))) > 9;
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, large ? GL_LINEAR : GL_LINEAR_MIPMAP_NEAREST);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.width(), image.height(), 0, GL_BGRA, GL_UNSIGNED_BYTE,
                         image.constBits());
        if (!large)
            gl->glGenerateMipmap(GL_TEXTURE_2D);
    }
    for (const std::shared_ptr<BaseChartData>& child : record.children)
        if (child)
            uploadTextures(gl, *child);
}

void DeviceChartRasterRenderer::paintGL(opengl::GLContext& gl)
{
    const gui::DeviceChart* chart = chartDevice();
    // One of the two programs is enough to go on; records needing the other are skipped in
    // drawRecord(). While rasters are switched off, textures already uploaded are kept.
    if ((!m_textureProgram && !m_greyscaleProgram) || !chart || !chart->settings.rasterOn)
        return;
    // Also once the list is empty: the last chart's picture must not stay on the card.
    releaseUnusedTextures(gl);
    if (chart->settings.charts.empty())
        return;
    for (const std::shared_ptr<BaseChartData>& record : chart->settings.charts)
        if (record)
            uploadTextures(gl, *record);
    gl->glEnable(GL_TEXTURE_2D);
    gl->glEnable(GL_MULTISAMPLE);
    gl->glActiveTexture(GL_TEXTURE0);
    gl->glEnable(GL_BLEND);
    gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Overlapping pictures are layered by drawing order alone: later records in the list cover
    // earlier ones.
    gl->glDisable(GL_DEPTH_TEST);
    app::CLatLong centre;
    getSceneCentre(centre);
    const QPointF d0 = chart->latLongToDisplay(centre);
    for (const std::shared_ptr<BaseChartData>& record : chart->settings.charts)
        drawRecord(gl, record, d0);
    gl->glBindTexture(GL_TEXTURE_2D, 0);
    gl->glDisable(GL_BLEND);
    gl->glDisable(GL_MULTISAMPLE);
    gl->glDisable(GL_TEXTURE_2D);
    gl->glEnable(GL_DEPTH_TEST);
    gl->glUseProgram(0);
}

// Expects the picture's texture to be bound already, on unit 0. A program without a position
// attribute draws nothing, while one without texCoord still draws.
void DeviceChartRasterRenderer::drawQuad(opengl::GLContext& gl, unsigned int program,
                                         const std::array<float, 20>& quad, const QMatrix4x4& modelView, float alpha)
{
    const GLint position = gl->glGetAttribLocation(program, "position");
    const GLint texCoord = gl->glGetAttribLocation(program, "texCoord");
    if (position < 0)
        return;
    gl->glUseProgram(program);
    gl->glUniformMatrix4fv(gl->glGetUniformLocation(program, "projMatrix"), 1, GL_FALSE, gl.m_projection.constData());
    gl->glUniformMatrix4fv(gl->glGetUniformLocation(program, "modelViewMatrix"), 1, GL_FALSE, modelView.constData());
    gl->glUniform4f(gl->glGetUniformLocation(program, "colour"), 1.0f, 1.0f, 1.0f, alpha);
    gl->glUniform1i(gl->glGetUniformLocation(program, "tex"), 0);
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl->glEnableVertexAttribArray(GLuint(position));
    // The stride is 20 bytes, five floats per vertex, with the texture coordinates from float 3.
    // With no buffer bound these are plain memory addresses, so the quad must stay alive until the
    // draw call.
    gl->glVertexAttribPointer(GLuint(position), 3, GL_FLOAT, GL_FALSE, 20, quad.data());
    if (texCoord >= 0) {
        gl->glEnableVertexAttribArray(GLuint(texCoord));
        gl->glVertexAttribPointer(GLuint(texCoord), 2, GL_FLOAT, GL_FALSE, 20, quad.data() + 3);
    }
    gl->glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    gl->glDisableVertexAttribArray(GLuint(position));
    if (texCoord >= 0)
        gl->glDisableVertexAttribArray(GLuint(texCoord));
}

void DeviceChartRasterRenderer::drawRecord(opengl::GLContext& gl, const std::shared_ptr<BaseChartData>& record,
                                           const QPointF& d0)
{
    if (!record)
        return;
    // Either lookup may fail, for instance when the record has no picture; the record is then
    // skipped but its children are still drawn.
    const auto vertices = m_chartVertices.find(record.get());
    const auto texture = hasPicture(*record) ? m_textures.find(record->pixmap->cacheKey()) : m_textures.end();
    const unsigned int program = record->greyScale ? m_greyscaleProgram : m_textureProgram;
    if (vertices != m_chartVertices.end() && texture != m_textures.end() && program) {
        gl->glBindTexture(GL_TEXTURE_2D, texture->second);
        const QPointF d1 = chartDevice()->latLongToDisplay(gui::toAppLatLong(record->corners[0]));
        QMatrix4x4 modelView = gl.m_camera;
        // Moves the quad from its own origin, corner 0, to its place relative to the scene centre
        // d0.
        modelView.translate(float(d1.x() - d0.x()), float(d1.y() - d0.y()), 0.0f);
        drawQuad(gl, program, vertices->second, modelView, record->transparency);
        const auto selected = m_selections.find(record.get());
        if (selected != m_selections.end()) {
            double t = double(m_clock() - selected->second) / 1000.0;
            const double limit = kSelectionMs / 1000.0;
            if (t > limit) {
                // On the last frame t is clamped to the limit, which makes the copy fully
                // transparent. The entry is erased and updateView() is no longer called, so the
                // effect ends.
                t = limit;
                m_selections.erase(selected);
            } else {
                updateView();
            }
            // The copy grows from nothing to three times the size while its alpha falls from 2/3
            // to 0. Halfway through, s is 1.5 and a is 1/3.
            const float s = float(t / limit * 3.0);
            const float a = float((1.0 - t / limit) / 1.5);
            // Relative to corner 0, like the vertices of the quad.
            const QPointF v = chartDevice()->latLongToDisplay(gui::toAppLatLong(record->getCentre())) - d1;
            QMatrix4x4 grow = modelView;
            // The calls act on a vertex in reverse order: the centre is moved to the origin, the
            // quad scaled, then moved back. Scaling alone would grow it away from corner 0.
            grow.translate(float(v.x()), float(v.y()), 0.0f);
            grow.scale(s, s, s);
            grow.translate(float(-v.x()), float(-v.y()), 0.0f);
            drawQuad(gl, program, vertices->second, grow, a);
        }
    }
    for (const std::shared_ptr<BaseChartData>& child : record->children)
        drawRecord(gl, child, d0);
}

} // namespace views
