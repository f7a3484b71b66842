/*
 * Draws the project's chart markers and their labels into a chart view, and turns double clicks
 * and menu choices into changes to that same list. The list stays with the project and is read
 * afresh at each frame and hit test; kept here are the textures, the start times of flashes and
 * weak pointers to the markers listened to. initialiseGL must run before paintGL can draw, and
 * cleanup gives the textures back. A frame places everything relative to the scene centre. A
 * running flash keeps itself going, since drawing it requests the next frame.
 */
#include "devices/chart/views/renderers/ChartMarkersRenderer.h"

#include "devices/chart/views/ChartResources.h"
#include "devices/chart/views/ChartShellHooks.h"
#include "devices/chart/views/markers/ChartMarkerProps.h"
#include "devices/chart/views/markers/MarkerCells.h"
#include "devices/chart/views/markers/MarkersPanels.h"
#include "devices/chart/views/renderers/MarkerPicking.h"

#include "devices/chart/model/DeviceChart.h"
#include "devices/chart/model/DisplayProjection.h"

#include "application/geodesy/AngleText.h"
#include "application/project/ProjectSettings.h"
#include "charts/records/ChartMarker.h"
#include "opengl/tools/AreaDefinitionToolRenderer.h"
#include "opengl/render/GLContext.h"
#include "opengl/shaders/ShaderMgr.h"
#include "opengl/text/GLText.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QOpenGLFunctions>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include "opengl/render/GLFallbackConstants.h"

namespace views {

namespace {

const QVector2D kLabelDepthRange(-400.0f, -2000.0f);

enum class Shape { Circle, Triangle, Square };

// The symbol as a white shape on a transparent ground; drawn here when the
// program's picture is missing, so a marker never vanishes.
QImage shapeImage(const QString& path, Shape shape)
{
    QImage image(path);
    if (!image.isNull()) {
        // The ground white as well as the shape, so that the smaller copies
        // of the texture blend towards the tint instead of towards black.
        image = image.convertToFormat(QImage::Format_ARGB32);
        // The conversion to ARGB32 makes each row an array of width() QRgb values that are not
        // premultiplied. That matters here, because a premultiplied pixel with alpha 0 could not
        // hold white. Pixels with any opacity keep their colour.
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(line[x]) == 0)
                    line[x] = qRgba(255, 255, 255, 0);
        }
        return image;
    }
    // The fallback shapes leave a margin of one pixel in the 32 x 32 image. With the texture
    // clamped to its edge, a shape touching the border would be cut off hard instead of fading
    // out.
    image = QImage(32, 32, QImage::Format_ARGB32);
    image.fill(qRgba(255, 255, 255, 0));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    if (shape == Shape::Circle)
        painter.drawEllipse(QRectF(1, 1, 30, 30));
    else if (shape == Shape::Square)
        painter.drawRect(QRectF(1, 1, 30, 30));
    else
        painter.drawPolygon(QPolygonF({QPointF(16, 1), QPointF(31, 31), QPointF(1, 31)}));
    return image;
}

// Returns 0 without touching GL for an empty image, which callers take as "no picture". Otherwise
// the new texture stays bound, and the caller has to delete it.
unsigned int uploadImage(opengl::GLContext& gl, QImage image)
{
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return 0;
    if (image.format() != QImage::Format_ARGB32)
        image = image.convertToFormat(QImage::Format_ARGB32);
    gl->glEnable(GL_TEXTURE_2D);
    GLuint texture = 0;
    gl->glGenTextures(1, &texture);
    gl->glBindTexture(GL_TEXTURE_2D, texture);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    // ARGB32 pixels are 32-bit words, which lie in memory as B, G, R, A on a little-endian
    // machine, hence GL_BGRA. The top image row goes in first and lands at t = 0, so the quads in
    // drawMarkers give t = 0 to their upper corners to show the picture upright.
    gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.width(), image.height(), 0, GL_BGRA, GL_UNSIGNED_BYTE,
                     image.constBits());
    // The minifying filter reads mipmaps; without them the texture would be incomplete and could
    // not be sampled properly.
    gl->glGenerateMipmap(GL_TEXTURE_2D);
    return texture;
}

// The name is set to 0 even when the context is no longer valid, so a stale name can be neither
// drawn with nor deleted twice.
void deleteTexture(opengl::GLContext& gl, unsigned int& texture)
{
    if (texture && gl.isValid())
        gl->glDeleteTextures(1, &texture);
    texture = 0;
}

// Moves a dialog's position left or up when it would run over the right or bottom edge of the
// screen. The dialog has not been shown yet, so its minimum sizes stand for its real one. With the
// area's right edge at 1919, x = 1800 and a width of 300, x becomes 1619.
QPoint keepOnScreen(QPoint pos, const QWidget* dialog)
{
    const QScreen* screen = QGuiApplication::screenAt(pos);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen || !dialog)
        return pos;
    const QSize size = dialog->minimumSizeHint().expandedTo(dialog->minimumSize());
    const QRect area = screen->availableGeometry();
    if (area.right() < pos.x() + size.width())
        pos.setX(std::max(0, area.right() - size.width()));
    if (area.bottom() < pos.y() + size.height())
        pos.setY(std::max(0, area.bottom() - size.height()));
    return pos;
}

} // namespace

unsigned int toRgbaImage(opengl::GLContext& gl, const QString& path) { return uploadImage(gl, QImage(path)); }

namespace {

qint64 steadyMs()
{
    // The timer starts at the first call, so the readings count from there. Only differences
    // between two readings are used, which makes the starting point irrelevant.
    static QElapsedTimer started = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return started.elapsed();
}

} // namespace

ChartMarkersRenderer::ChartMarkersRenderer(gui::DeviceChart& chart, QObject* parent)
    : DeviceChartRenderer(chart, parent),
      m_text(std::make_unique<opengl::GLText>()),
      m_areaLanesRenderer(makeAreaRenderer(chart)),
      m_clock(&steadyMs)
{
    ensureChartPictures();
    if (app::ProjectSettings* project = chartProject()) {
        // Connected ahead of updateView below: Qt calls slots in the order of connection, so the
        // lanes renderer has handled the change before the repaint is requested.
        connect(project, &app::ProjectSettings::lanesMatrixUpdated, m_areaLanesRenderer.get(),
                &gui::AreaDefinitionToolRenderer::onLanesMatrixUpdated);
        // The lane point comes from other views too (a camera's lane guide
        // moves it on as its vehicle passes): this chart shows the ring there
        // now, not at its next repaint for something else.
        connect(project, &app::ProjectSettings::lanesMatrixUpdated, this, &ChartMarkersRenderer::updateView);
        connect(project, &app::ProjectSettings::chartMarkersUpdated, this, &ChartMarkersRenderer::onMarkersUpdated);
        connect(project, &app::ProjectSettings::chartMarkersCleared, this, &ChartMarkersRenderer::onMarkersCleared);
        connect(project, &app::ProjectSettings::chartMarkerDeleted, this, &ChartMarkersRenderer::onMarkersUpdated);
        const app::CoordSettings* coordinates = &project->coordinates;
        connect(coordinates, &app::CoordSettings::ellipsoidChanged, this, &ChartMarkersRenderer::onMarkersUpdated);
        connect(coordinates, &app::CoordSettings::coordTypeChanged, this, &ChartMarkersRenderer::onMarkersUpdated);
        connect(coordinates, &app::CoordSettings::latLongDisplayChanged, this,
                &ChartMarkersRenderer::onMarkersUpdated);
    }
    connect(&chart, &gui::DeviceChart::setChartMarkersOn, this, &ChartMarkersRenderer::onMarkersUpdated);
    // Picks up markers that were in the project before this renderer existed, as no signal will
    // announce those.
    onMarkersUpdated();
}

// Brings the flash connections and flash times in line with the project's list, then repaints. It
// serves several signals, also ones that leave the list unchanged, so it must be harmless to run
// again. The new watch list is built beside m_watched, because the old one is still needed to find
// the markers that have gone.
void ChartMarkersRenderer::onMarkersUpdated()
{
    const app::ProjectSettings* project = chartProject();
    std::vector<QPointer<ChartMarker>> watched;
    if (project)
        for (const std::shared_ptr<ChartMarker>& marker : project->chartMarkers())
            if (marker) {
                // Without UniqueConnection each further run would connect the same marker once
                // more.
                connect(marker.get(), &ChartMarker::highlight, this, &ChartMarkersRenderer::onMarkerHighlighted,
                        Qt::UniqueConnection);
                watched.emplace_back(marker.get());
            }
    // Markers that left the list flash no more.
    for (const QPointer<ChartMarker>& old : m_watched)
        if (old && std::find(watched.begin(), watched.end(), old) == watched.end())
            disconnect(old.data(), &ChartMarker::highlight, this, &ChartMarkersRenderer::onMarkerHighlighted);
    // The keys are raw pointers and are only compared, never followed. An entry left behind for a
    // destroyed marker could otherwise pass its flash to a new marker created at the same address.
    for (auto it = m_highlights.begin(); it != m_highlights.end();) {
        const bool listed = std::any_of(watched.begin(), watched.end(),
                                        [&](const QPointer<ChartMarker>& m) { return m.data() == it->first; });
        it = listed ? std::next(it) : m_highlights.erase(it);
    }
    m_watched = std::move(watched);
    updateView();
}

// Works from m_watched alone and does not look at the project's list. The weak pointers are tested
// because a marker may already be destroyed by now.
void ChartMarkersRenderer::onMarkersCleared()
{
    for (const QPointer<ChartMarker>& old : m_watched)
        if (old)
            disconnect(old.data(), &ChartMarker::highlight, this, &ChartMarkersRenderer::onMarkerHighlighted);
    m_watched.clear();
    m_highlights.clear();
    updateView();
}

void ChartMarkersRenderer::onMarkerHighlighted()
{
    // sender() is set only while a signal is being delivered, so a direct call of this slot does
    // nothing. A marker that is already flashing keeps its start time instead of starting over.
    const auto* marker = qobject_cast<const ChartMarker*>(sender());
    if (!marker || highlightProgress(marker) > 0.0)
        return;
    m_highlights[marker] = m_clock();
    updateView();
}

double ChartMarkersRenderer::highlightProgress(const ChartMarker* marker) const
{
    const auto found = m_highlights.find(marker);
    if (found == m_highlights.end())
        return 0.0;
    // Elapsed milliseconds turned into progress: 500 ms gives 60, and 834 ms gives 100.08, which
    // counts as finished and returns 0. The small lower bound is needed because 0 means "not
    // flashing": drawMarkers would otherwise erase a flash drawn in the same millisecond it began.
    const double progress = double(m_clock() - found->second) / 1000.0 * kHighlightRate;
    // The very start counts as running.
    return progress >= 100.0 ? 0.0 : std::max(progress, 1e-6);
}

// Defined here because the header only declares GLText, and destroying the unique_ptr needs the
// whole type. The textures are not released by it; that takes a context and so belongs to cleanup.
ChartMarkersRenderer::~ChartMarkersRenderer() = default;

void ChartMarkersRenderer::onViewAttached()
{
    if (m_view)
        connect(m_view.data(), &opengl::GLWidget::mouseDoubleClicked, this,
                &ChartMarkersRenderer::onMouseDoubleClicked, Qt::UniqueConnection);
}

void ChartMarkersRenderer::initialiseGL(opengl::GLContext& gl)
{
    // A missing program leaves m_program at 0, and paintGL then draws nothing. The attribute and
    // uniform locations are valid for this program only.
    m_program = opengl::ShaderMgr::getProgram(QStringLiteral("basic_texture_3d"), gl);
    if (m_program) {
        m_position = gl->glGetAttribLocation(m_program, "position");
        m_texCoord = gl->glGetAttribLocation(m_program, "texCoord");
        m_modelView = gl->glGetUniformLocation(m_program, "modelViewMatrix");
        m_projection = gl->glGetUniformLocation(m_program, "projMatrix");
        m_texture = gl->glGetUniformLocation(m_program, "tex");
        m_colour = gl->glGetUniformLocation(m_program, "colour");
    }
    m_areaLanesRenderer->initialiseGL(gl);
    m_text->setFontSize(16);
    m_text->setAllowCaching(true);
    m_text->initialiseGL(gl);
    m_circle = uploadImage(gl, shapeImage(QStringLiteral(":/images/devices/markers/circle.png"), Shape::Circle));
    m_triangle = uploadImage(gl, shapeImage(QStringLiteral(":/images/devices/markers/triangle.png"), Shape::Triangle));
    m_square = uploadImage(gl, shapeImage(QStringLiteral(":/images/devices/markers/square.png"), Shape::Square));
    m_iconTextures.clear();
    // The last table entry gets no texture. A picture that fails to load still adds a 0, so
    // positions in m_iconTextures stay equal to the table's icon indices.
    for (std::size_t i = 0; i + 1 < markerIcons.size(); ++i)
        m_iconTextures.push_back(toRgbaImage(gl, markerIcons[i].resourcePath));
    if (gl.isValid())
        gl->glBindTexture(GL_TEXTURE_2D, 0);
}

// Hands back what initialiseGL and textureFor uploaded; it needs the context that owns those
// textures. The shader program came from ShaderMgr and is only forgotten here, which also stops
// paintGL from drawing until initialiseGL has run again.
void ChartMarkersRenderer::cleanup(opengl::GLContext& gl)
{
    deleteTexture(gl, m_circle);
    deleteTexture(gl, m_triangle);
    deleteTexture(gl, m_square);
    for (unsigned int& texture : m_iconTextures)
        deleteTexture(gl, texture);
    m_iconTextures.clear();
    for (unsigned int& texture : m_customIconTextures)
        deleteTexture(gl, texture);
    m_customIconTextures.clear();
    m_text->cleanup(gl);
    m_areaLanesRenderer->cleanup(gl);
    m_program = 0;
}

// Chooses the marker's texture and reports through tinted whether the marker's colour applies.
// Pictures with colours of their own clear the flag; whatever cannot be resolved, such as an empty
// path, an index out of range or a failed load, ends as the tinted circle.
unsigned int ChartMarkersRenderer::textureFor(opengl::GLContext& gl, const ChartMarker& marker, bool& tinted)
{
    tinted = true;
    switch (marker.getDisplayType()) {
    case Square: return m_square;
    case Triangle: return m_triangle;
    case Icon: {
        const int index = marker.getIconIndex();
        if (index == CustomMarkerIconIndex) {
            const QString& path = marker.getCustomIconPath();
            if (path.isEmpty())
                return m_circle;
            // Custom pictures are loaded at first use, which needs the context current. A failed
            // load is stored as 0 too, so the file is not read again at every frame; it is tried
            // again only after cleanup has emptied the map.
            auto found = m_customIconTextures.find(path);
            if (found == m_customIconTextures.end())
                found = m_customIconTextures.insert(path, toRgbaImage(gl, path));
            // A picture that does not load stays a circle in the marker's colour.
            if (!found.value())
                return m_circle;
            tinted = false;
            return found.value();
        }
        if (index >= 0 && index < static_cast<int>(m_iconTextures.size()) && m_iconTextures[std::size_t(index)]) {
            tinted = false;
            return m_iconTextures[std::size_t(index)];
        }
        return m_circle;
    }
    default: return m_circle;
    }
}

QPointF ChartMarkersRenderer::markerOffset(const ChartMarker& marker, const QPointF& origin) const
{
    // The subtraction is done in QPointF's doubles before the callers narrow to float. A float
    // near 5,000,000 moves in steps of 0.5, so large display coordinates would make markers jump;
    // offsets from the scene centre stay small.
    return chartDevice()->latLongToDisplay(gui::toAppLatLong(marker.getPosition())) - origin;
}

void ChartMarkersRenderer::paintGL(opengl::GLContext& gl)
{
    // Cleared before the early return, so that drawnLabels is empty for a frame in which the
    // markers are switched off.
    m_drawnLabels.clear();
    const gui::DeviceChart* chart = chartDevice();
    if (!m_program || !chart || !chart->settings.markersOn)
        return;
    // The area renderer, the symbols and the labels all get this one centre. Taking it separately
    // for each could shift them against one another within a frame.
    app::CLatLong centre;
    getSceneCentre(centre);
    m_areaLanesRenderer->setOrigin(centre);
    m_areaLanesRenderer->paintGL(gl);
    const QPointF origin = chart->latLongToDisplay(centre);
    drawMarkers(gl, origin);
    drawMarkerLabels(gl, origin, centre);
}

void ChartMarkersRenderer::drawMarkers(opengl::GLContext& gl, const QPointF& origin)
{
    const app::ProjectSettings* project = chartProject();
    if (!project || project->chartMarkers().empty() || m_position < 0)
        return;
    gl->glUseProgram(m_program);
    gl->glEnable(GL_TEXTURE_2D);
    gl->glEnable(GL_MULTISAMPLE);
    gl->glActiveTexture(GL_TEXTURE0);
    gl->glUniform1i(m_texture, 0);
    gl->glEnable(GL_BLEND);
    gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // With the depth test off, the drawing order alone decides what is on top, so the list order
    // is also the stacking order.
    gl->glDisable(GL_DEPTH_TEST);
    // The camera matrix serves as the whole model-view matrix, because each marker's offset is
    // already in its vertices.
    gl->glUniformMatrix4fv(m_modelView, 1, GL_FALSE, gl.m_camera.constData());
    gl->glUniformMatrix4fv(m_projection, 1, GL_FALSE, gl.m_projection.constData());
    float quad[20] = {};
    // With no buffer bound, the attribute pointers below are plain addresses into quad, read at
    // each draw call. That is why the loop only has to overwrite quad in place, and why quad must
    // live until the last draw. A vertex is five floats, 20 bytes: x, y, z, then s, t.
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl->glEnableVertexAttribArray(GLuint(m_position));
    gl->glVertexAttribPointer(GLuint(m_position), 3, GL_FLOAT, GL_FALSE, 20, quad);
    if (m_texCoord >= 0) {
        gl->glEnableVertexAttribArray(GLuint(m_texCoord));
        gl->glVertexAttribPointer(GLuint(m_texCoord), 2, GL_FLOAT, GL_FALSE, 20, quad + 3);
    }
    unsigned int bound = 0;
    for (const std::shared_ptr<ChartMarker>& marker : project->chartMarkers()) {
        if (!marker)
            continue;
        bool tinted = true;
        const unsigned int texture = textureFor(gl, *marker, tinted);
        const QColor colour = tinted ? marker->getDrawColour() : QColor(255, 255, 255, 255);
        gl->glUniform4f(m_colour, float(colour.redF()), float(colour.greenF()), float(colour.blueF()),
                        float(colour.alphaF()));
        // textureFor may bind a picture it has just loaded without bound knowing. That does no
        // harm: the new texture is the one it returns, it differs from bound, and so it is bound
        // again here.
        if (texture != bound) {
            gl->glBindTexture(GL_TEXTURE_2D, texture);
            bound = texture;
        }
        // Half the symbol's edge in view units: a display size of 10 at a scale of 2 gives n = 20
        // and a quad 40 units wide. Multiplying by the scale keeps the size on screen the same at
        // every zoom.
        const float n = marker->getDisplaySize() * gl.m_scale;
        const QPointF at = markerOffset(*marker, origin);
        const float x = static_cast<float>(at.x());
        const float y = static_cast<float>(at.y());
        const float vertices[20] = {x - n, y + n, 0, 0, 0, x - n, y - n, 0, 0, 1,
                                    x + n, y + n, 0, 1, 0, x + n, y - n, 0, 1, 1};
        std::copy(std::begin(vertices), std::end(vertices), quad);
        gl->glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        const double p = highlightProgress(marker.get());
        if (p > 0.0) {
            // The copy's half edge grows from 0 to 10 n while its alpha falls from 1 to 0. At p =
            // 10 it is as large as the symbol itself; at p = 50 it is 5 n at alpha 0.5.
            const float v = float(p / 100.0 * 10.0) * n;
            const float grown[20] = {x - v, y + v, 0, 0, 0, x - v, y - v, 0, 0, 1,
                                     x + v, y + v, 0, 1, 0, x + v, y - v, 0, 1, 1};
            std::copy(std::begin(grown), std::end(grown), quad);
            gl->glUniform4f(m_colour, float(colour.redF()), float(colour.greenF()), float(colour.blueF()),
                            float(1.0 - p / 100.0));
            gl->glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
            // Requests the next frame, which is what animates the flash. Once no marker flashes,
            // these requests stop.
            updateView();
        } else {
            // Drops a flash that has run out; for a marker without one this does nothing.
            m_highlights.erase(marker.get());
        }
    }
    // The state is put to fixed values, not to what it was before: depth test on, blending,
    // multisampling and texturing off, no program. Code drawn afterwards has to set whatever else
    // it needs.
    gl->glBindTexture(GL_TEXTURE_2D, 0);
    gl->glDisableVertexAttribArray(GLuint(m_position));
    if (m_texCoord >= 0)
        gl->glDisableVertexAttribArray(GLuint(m_texCoord));
    gl->glEnable(GL_DEPTH_TEST);
    gl->glDisable(GL_BLEND);
    gl->glDisable(GL_MULTISAMPLE);
    gl->glDisable(GL_TEXTURE_2D);
    gl->glUseProgram(0);
}

void ChartMarkersRenderer::drawMarkerLabels(opengl::GLContext& gl, const QPointF& origin, const app::CLatLong& centre)
{
    const app::ProjectSettings* project = chartProject();
    if (!project)
        return;
    const int type = project->coordinates.coordType;
    const int ellipsoid = chartDevice()->ellipsoid();
    const float s = gl.m_scale;
    for (const std::shared_ptr<ChartMarker>& marker : project->chartMarkers()) {
        if (!marker)
            continue;
        const QPointF at = markerOffset(*marker, origin);
        const float x = static_cast<float>(at.x());
        const float y = static_cast<float>(at.y());
        // Distance from the marker's centre to its labels: the symbol's half edge plus a gap of
        // 2.5 that scales with it. Size 10 at scale 2 gives 20 + 5 = 25.
        const float reach = marker->getDisplaySize() * s + 2.5f * s;
        m_text->setColour(marker->getTextColour());
        if (marker->getShowCoords()) {
            QString text;
            const app::CLatLong position = gui::toAppLatLong(marker->getPosition());
            if (type == app::coordLatLong) {
                QString lat, lon;
                app::formatLatLong(lat, lon, position, project->coordinates.latLongDisplay);
                text = lat + QLatin1Char(' ') + lon;
            } else if (type == app::coordUtm) {
                // Every label in the zone of the scene centre.
                const QPointF grid = gui::DisplayProjection::utmInZoneOf(position, centre, ellipsoid);
                if (!gui::DisplayProjection::isUnsetDisplay(grid))
                    text = QString::number(grid.x(), 'f', 2) + QLatin1Char(' ') + QString::number(grid.y(), 'f', 2);
            }
            QMatrix4x4 model;
            // The text's bottom edge sits on this point, so the coordinates grow upwards away from
            // the symbol; the comment below hangs from its top edge in the same way.
            model.translate(x, y + reach, 0.0f);
            m_text->drawDepthRange(gl, text, model, Qt::AlignHCenter | Qt::AlignBottom, s, kLabelDepthRange);
            // The text is recorded even when it is empty, as happens when the position has no grid
            // value or the coordinate type is neither of the two handled above.
            m_drawnLabels << text;
        }
        if (marker->getShowComment()) {
            QMatrix4x4 model;
            model.translate(x, y - reach, 0.0f);
            m_text->drawDepthRange(gl, marker->getComment(), model, Qt::AlignHCenter | Qt::AlignTop, s,
                                   kLabelDepthRange);
            m_drawnLabels << marker->getComment();
        }
    }
}

int ChartMarkersRenderer::findMarkerAt(const QPoint& widgetPos) const
{
    const app::ProjectSettings* project = chartProject();
    const gui::DeviceChart* chart = chartDevice();
    if (!project || !chart || !m_view || project->chartMarkers().empty())
        return -1;
    QVector3D offset;
    if (!m_view->getWorldCoordinate(widgetPos.x(), widgetPos.y(), offset))
        offset = QVector3D();
    app::CLatLong centre;
    getSceneCentre(centre);
    const QPointF click = chart->latLongToDisplay(centre) + QPointF(offset.x(), offset.y());
    std::vector<MarkerReach> reaches;
    // An empty list entry still takes a place, with a size of 0, so that the index pickMarker
    // returns is also the index in the project's list.
    for (const std::shared_ptr<ChartMarker>& marker : project->chartMarkers())
        reaches.push_back({marker ? chart->latLongToDisplay(gui::toAppLatLong(marker->getPosition())) : QPointF(),
                           marker ? marker->getDisplaySize() : 0.0f});
    return pickMarker(reaches, click, m_view->getViewScale());
}

QRectF ChartMarkersRenderer::getClickPosition(const QPoint& widgetPos) const
{
    // 181 and 91 lie just outside the valid longitudes and latitudes. If the position cannot be
    // worked out they stay in place, and addMarkerAt turns them down with its message.
    QRectF click(widgetPos.x(), widgetPos.y(), 181.0, 91.0);
    const gui::DeviceChart* chart = chartDevice();
    QVector3D world;
    if (!chart || !m_view || !m_view->getWorldCoordinate(widgetPos.x(), widgetPos.y(), world))
        return click;
    app::CLatLong centre;
    getSceneCentre(centre);
    // The reverse of markerOffset: the offset from the scene centre is added back in display
    // coordinates and the sum converted to latitude and longitude.
    const app::CLatLong p = chart->displayToLatLong(chart->latLongToDisplay(centre) + QPointF(world.x(), world.y()));
    click.setWidth(p.longitude());
    click.setHeight(p.latitude());
    return click;
}

void ChartMarkersRenderer::addMarkerAt(const QRectF& click)
{
    const double latitude = click.height();
    const double longitude = click.width();
    // Written as a negated "in range" test so that NaN, for which every comparison is false, is
    // refused as well. Longitude 180 is refused while -180 is accepted, so that meridian has one
    // value.
    if (!(latitude >= -90.0 && latitude <= 90.0 && longitude >= -180.0 && longitude < 180.0)) {
        QMessageBox::information(m_view, QString(),
                                 tr("Unable to add marker, world position is not a valid Lat/Long"));
        return;
    }
    const app::ProjectSettings* project = chartProject();
    if (!project)
        return;
    if (project->chartMarkers().size() >= std::size_t(kMaxMarkers)) {
        QMessageBox::information(m_view, QString(), tr("Unable to add marker, exceeded max markers"));
        return;
    }
    auto marker = std::make_shared<ChartMarker>();
    marker->setPosition(CLatLong(latitude, longitude, 0.0));
    // The marker joins the project before its dialog opens, so it shows on the chart while being
    // edited. Cancelling therefore has to take it out again, which the rejected connection below
    // does. A negative index means it was not added, and no dialog follows.
    const int index = addChartMarker(marker);
    updateView();
    if (index < 0)
        return;
    auto* dialog = new ChartMarkerProps(marker, ChartMarkerProps::NewMarker, m_view);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &ChartMarkerProps::rejected, this, &ChartMarkersRenderer::onCancelAddMarker);
    const QPoint at = m_view ? m_view->mapToGlobal(QPoint(int(click.x()), int(click.y()))) : QPoint();
    dialog->move(keepOnScreen(at, dialog));
    dialog->show();
}

void ChartMarkersRenderer::editMarker(int index, const QPoint& globalPos)
{
    const app::ProjectSettings* project = chartProject();
    if (!project || index < 0 || index >= static_cast<int>(project->chartMarkers().size()))
        return;
    auto* dialog = new ChartMarkerProps(project->chartMarkers()[std::size_t(index)], ChartMarkerProps::ExistingMarker,
                                        m_view);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->move(keepOnScreen(globalPos, dialog));
    dialog->show();
}

void ChartMarkersRenderer::onCancelAddMarker(std::shared_ptr<ChartMarker> markerPtr)
{
    // The dialog hands back the marker itself, not an index, so changes to the list while it was
    // open cannot lead to the wrong one being removed.
    deleteChartMarker(markerPtr);
    updateView();
}

void ChartMarkersRenderer::onMouseDoubleClicked(QMouseEvent* event)
{
    if (!event || !m_view)
        return;
    // The position is mapped from global coordinates into this view, and clicks that fall outside
    // it are ignored.
    const QPoint p = m_view->mapFromGlobal(event->globalPos());
    if (!m_view->rect().contains(p))
        return;
    const int index = findMarkerAt(p);
    if (index >= 0)
        editMarker(index, event->globalPos());
    else
        addMarkerAt(getClickPosition(p));
}

void ChartMarkersRenderer::addMenuEntries(QMenu* menu, const QPoint& globalPos)
{
    if (!menu || !m_view)
        return;
    const QPoint p = m_view->mapFromGlobal(globalPos);
    if (!m_view->rect().contains(p))
        return;
    // The hit test is done once, as the menu opens, and its result travels in the actions' data.
    // The slots thus act on the place that was clicked, wherever the pointer is when an entry is
    // chosen.
    const int hit = findMarkerAt(p);
    QMenu* markers = nullptr;
    for (QAction* action : menu->actions())
        if (action->menu() && action->text() == QLatin1String("Markers")) {
            markers = action->menu();
            break;
        }
    if (markers)
        markers->addSeparator();
    else
        markers = menu->addMenu(tr("Markers"));
    if (hit < 0) {
        QAction* add = markers->addAction(tr("Add Marker"));
        add->setData(getClickPosition(p));
        connect(add, &QAction::triggered, this, &ChartMarkersRenderer::onAddMarker);
    } else {
        QAction* edit = markers->addAction(tr("Edit Marker"));
        edit->setData(hit);
        connect(edit, &QAction::triggered, this, &ChartMarkersRenderer::onEditMarker);
        QAction* remove = markers->addAction(tr("Delete Marker"));
        remove->setData(hit);
        connect(remove, &QAction::triggered, this, &ChartMarkersRenderer::onDeleteMarker);
    }
    connect(markers->addAction(tr("Edit/Delete Markers")), &QAction::triggered, this,
            &ChartMarkersRenderer::onViewMarkers);
    // The marker files come from the window; without one the entries are there but do nothing.
    connect(markers->addAction(tr("Load Markers")), &QAction::triggered, this, [] {
        // The hook is looked up when the entry is chosen, not when the menu is built, so one
        // installed in between still works.
        if (const auto& load = chartShellHooks().loadMarkers)
            load();
    });
    QAction* save = markers->addAction(tr("Save Markers"));
    const app::ProjectSettings* project = chartProject();
    save->setEnabled(project && !project->chartMarkers().empty());
    connect(save, &QAction::triggered, this, [] {
        if (const auto& write = chartShellHooks().saveMarkers)
            write();
    });
}

void ChartMarkersRenderer::onAddMarker()
{
    if (const auto* action = qobject_cast<QAction*>(sender()))
        addMarkerAt(action->data().toRectF());
}

void ChartMarkersRenderer::onEditMarker()
{
    const auto* action = qobject_cast<QAction*>(sender());
    if (!action)
        return;
    QPoint at = QCursor::pos();
    // An action made by QMenu::addAction has the menu as its parent, so the dialog opens at the
    // menu's top left corner; the pointer's position is the fallback.
    if (auto* menu = qobject_cast<QWidget*>(action->parent()))
        at = menu->mapToGlobal(QPoint(0, 0));
    editMarker(action->data().toInt(), at);
}

void ChartMarkersRenderer::onDeleteMarker()
{
    const auto* action = qobject_cast<QAction*>(sender());
    const app::ProjectSettings* project = chartProject();
    if (!action || !project)
        return;
    const int index = action->data().toInt();
    // The index dates from when the menu opened, so its range is checked against the list as it is
    // now. A missing or invalid value in the data reads as 0.
    if (index < 0 || index >= static_cast<int>(project->chartMarkers().size()))
        return;
    deleteChartMarker(project->chartMarkers()[std::size_t(index)]);
    updateView();
}

void ChartMarkersRenderer::onViewMarkers() { showEditMarkersPanel(); }

} // namespace views
