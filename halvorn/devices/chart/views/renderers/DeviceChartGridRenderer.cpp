/*
 * Draws the grid, its coordinate labels and the scale bar in a frame that ignores the camera, so
 * the lines stand still while the text changes as the chart moves beneath them. Each paintGL
 * rebuilds the line vertices and labels from the view size, the camera and the chart's settings,
 * then draws lines, scale bar and labels in that order. Label text comes from adding the scene
 * centre's display position, the camera's offset and the line's offset, and converting the sum
 * back to a geographic position. The labels and the scale bar share one text object, so each sets
 * its own colour before drawing. initialiseGL must run before anything shows.
 */
#include "devices/chart/views/renderers/DeviceChartGridRenderer.h"

#include "devices/chart/views/markers/MarkerCells.h"
#include "devices/chart/views/renderers/ChartGridLayout.h"

#include "devices/chart/model/DeviceChart.h"
#include "devices/chart/model/DisplayProjection.h"

#include "application/geodesy/AngleText.h"
#include "application/project/ProjectSettings.h"
#include "application/units/AppUnits.h"
#include "opengl/render/GLContext.h"
#include "opengl/shaders/ShaderMgr.h"
#include "opengl/text/GLText.h"

#include <QGuiApplication>
#include <QOpenGLFunctions>
#include "opengl/render/GLFallbackConstants.h"

namespace views {

namespace {

// The zoom at which scaleLengthText asks the chart for its metres per display unit.
constexpr int kGridScaleZoom = 17;
constexpr int kBottomAlignment = Qt::AlignLeft | Qt::AlignBottom;
constexpr int kLeftAlignment = Qt::AlignLeft | Qt::AlignTop;

// A fixed look straight down from one unit above the origin with y upwards. Because the camera's
// translation is left out, the grid and scale bar stay in place during a pan.
QMatrix4x4 viewFrame()
{
    QMatrix4x4 m;
    m.lookAt(QVector3D(0, 0, 1), QVector3D(0, 0, 0), QVector3D(0, 1, 0));
    return m;
}

bool validLatLong(const app::CLatLong& p)
{
    // The longitude range is half open, so -180 passes and 180 does not. A NaN fails the
    // comparisons and is refused as well.
    return p.latitude() >= -90.0 && p.latitude() <= 90.0 && p.longitude() >= -180.0 && p.longitude() < 180.0;
}

} // namespace

DeviceChartGridRenderer::DeviceChartGridRenderer(gui::DeviceChart& chart, QObject* parent)
    : DeviceChartRenderer(chart, parent), m_text(std::make_unique<opengl::GLText>())
{
    m_textColour = QGuiApplication::palette().color(QPalette::Current, QPalette::Text);
    connect(qGuiApp, &QGuiApplication::paletteChanged, this, &DeviceChartGridRenderer::onAppPaletteChanged);
    using gui::DeviceChart;
    connect(&chart, &gui::DeviceBase::updated, this, &DeviceChartGridRenderer::onUpdate);
    connect(&chart, &DeviceChart::setNumGridLines, this, &DeviceChartGridRenderer::onSetNumGridLines);
    connect(&chart, &DeviceChart::setGridLinesOn, this, &DeviceChartGridRenderer::onSetGridLinesOn);
    connect(&chart, &DeviceChart::setGridLinesColour, this, &DeviceChartGridRenderer::onSetGridLinesColour);
    connect(&chart, &DeviceChart::setGridScaleOn, this, &DeviceChartGridRenderer::onSetGridScaleOn);
    connect(&chart, &DeviceChart::setGridScaleColour, this, &DeviceChartGridRenderer::onSetGridScaleColour);
    // These settings decide how the labels read, so a change rebuilds them at once. Without a
    // project the labels use latitude and longitude in display form 0.
    if (app::ProjectSettings* project = chartProject()) {
        const app::CoordSettings* coordinates = &project->coordinates;
        connect(coordinates, &app::CoordSettings::ellipsoidChanged, this, &DeviceChartGridRenderer::onCoordinatesChanged);
        connect(coordinates, &app::CoordSettings::coordTypeChanged, this, &DeviceChartGridRenderer::onCoordinatesChanged);
        connect(coordinates, &app::CoordSettings::latLongDisplayChanged, this,
                &DeviceChartGridRenderer::onCoordinatesChanged);
    }
}

// Defined here because the header only forward-declares GLText, and the unique_ptr needs the full
// type to delete it.
DeviceChartGridRenderer::~DeviceChartGridRenderer() = default;

void DeviceChartGridRenderer::initialiseGL(opengl::GLContext& gl)
{
    m_program = opengl::ShaderMgr::getProgram(QStringLiteral("lines_smooth"), gl);
    // If the program is missing, the locations stay unset and both drawLines and drawScale return
    // early.
    if (m_program) {
        m_position = gl->glGetAttribLocation(m_program, "position");
        m_modelView = gl->glGetUniformLocation(m_program, "modelViewMatrix");
        m_projection = gl->glGetUniformLocation(m_program, "projMatrix");
        m_colour = gl->glGetUniformLocation(m_program, "color");
    }
    m_text->setFontSize(13);
    m_text->setMonochrome(true);
    m_text->setAllowCaching(true);
    m_text->initialiseGL(gl);
    rebuild();
    // Built once, since drawScale sizes and places these vertices through its model matrix.
    m_scaleVertices = chartScaleBarVertices();
}

void DeviceChartGridRenderer::cleanup(opengl::GLContext& gl)
{
    m_text->cleanup(gl);
    // A zero program makes the line drawing return early until initialiseGL has run again.
    m_program = 0;
}

void DeviceChartGridRenderer::rebuild()
{
    const gui::DeviceChart* chart = chartDevice();
    const QSizeF size = getViewSize();
    // The layout functions take half the width and height, measured from the middle of the view.
    // Without a chart the line count passed on is 0.
    const float w = static_cast<float>(size.width() / 2.0);
    const float h = static_cast<float>(size.height() / 2.0);
    m_gridVertices = chartGridLines(chart ? chart->settings.gridLinesCount : 0, w, h);
    buildLabels(w, h);
}

void DeviceChartGridRenderer::buildLabels(float w, float h)
{
    m_labels.clear();
    const gui::DeviceChart* chart = chartDevice();
    const app::ProjectSettings* project = chartProject();
    if (!chart)
        return;
    const int type = project ? project->coordinates.coordType : app::coordLatLong;
    if (type == app::coordOff)
        return;
    app::CLatLong centre;
    getSceneCentre(centre);
    // When the scene has no valid centre, a project not set to UTM still gets UTM text, reckoned
    // from latitude 0 and longitude 0. A project set to UTM keeps the centre it was given.
    const bool utm = type == app::coordUtm || !isValidPosition(centre);
    if (utm && type != app::coordUtm)
        centre = app::CLatLong(0.0, 0.0, 0.0);
    const int form = project ? project->coordinates.latLongDisplay : 0;
    const int ellipsoid = chart->ellipsoid();
    // Stays at (0, 0) without a view, so the labels then read as if the camera stood over the
    // scene centre.
    QPointF camera;
    if (m_view) {
        const QVector3D t = m_view->getCamera().translation();
        camera = QPointF(t.x(), t.y());
    }
    // The view's coordinates are offsets from this point. With an origin x of 1000, a camera x of
    // 50 and a line at offset -20, the label describes display x 1030.
    const QPointF origin = chart->latLongToDisplay(centre);
    // Goes from display to geographic position and on to UTM, so each label is converted on its
    // own rather than in one zone shared by the whole view. A position with no UTM value reads
    // N/A.
    auto utmText = [&](const QPointF& display, bool easting) {
        const QPointF grid = gui::DisplayProjection::utmInOwnZone(chart->displayToLatLong(display), ellipsoid);
        if (gui::DisplayProjection::isUnsetDisplay(grid))
            return QStringLiteral("N/A");
        return QString::number(easting ? grid.x() : grid.y(), 'f', 2);
    };
    auto latLongText = [&](const QPointF& display, bool longitude) {
        const app::CLatLong p = chart->displayToLatLong(display);
        const app::CLatLong at(p.latitude(), p.longitude(), centre.altitude());
        // Zooming far out can put a line beyond the globe's range; checking before formatting
        // gives N/A there instead of an impossible coordinate.
        if (!validLatLong(at))
            return QStringLiteral("N/A");
        QString lat, lon;
        app::formatLatLong(lat, lon, at, form);
        return longitude ? lon : lat;
    };
    for (const GridLabelSlot& slot : chartGridLabelSlots(chart->settings.gridLinesCount, w, h)) {
        GridLabel label;
        label.kind = slot.kind;
        label.x = slot.anchor.x();
        label.y = slot.anchor.y();
        label.z = slot.anchor.z();
        switch (slot.kind) {
        case GridLabelSlot::North:
            label.text = QStringLiteral("N\n") + QChar(0x2191);
            label.alignment = kLeftAlignment;
            // The direction is the sign of the small vertical shift that drawLabels adds to the
            // anchor: 1 moves the text up, -1 down.
            label.direction = utm ? -1.0f : 1.0f;
            break;
        case GridLabelSlot::Bottom:
            label.alignment = kBottomAlignment;
            label.direction = 1.0f;
            // Only the offset along the bottom edge differs from label to label. UTM eastings are
            // read on the camera's row, longitudes on the scene centre's row.
            label.text = utm ? utmText(origin + camera + QPointF(slot.offset, 0.0), true)
                             : latLongText(QPointF(origin.x() + camera.x() + slot.offset, origin.y()), true);
            break;
        case GridLabelSlot::Left:
            label.alignment = kLeftAlignment;
            label.direction = -1.0f;
            label.text = utm ? utmText(origin + camera + QPointF(0.0, slot.offset), false)
                             : latLongText(QPointF(origin.x(), origin.y() + camera.y() + slot.offset), false);
            break;
        }
        m_labels.push_back(label);
    }
}

QString DeviceChartGridRenderer::scaleLengthText(float length) const
{
    const gui::DeviceChart* chart = chartDevice();
    app::CLatLong centre;
    getSceneCentre(centre);
    // The length is in display units, so it is multiplied by the ground scale at the centre's
    // latitude: 50 units at 0.8 give "40.00m". Without a chart one unit counts as one metre.
    double metres = (chart ? chart->getScaleAt(centre.latitude(), kGridScaleZoom) : 1.0) * length;
    QString unit = QStringLiteral("m");
    if (gui::AppUnits::instance()->system() == units::imperial) {
        metres = units::convertFromMetric(units::imperial, units::length, metres);
        unit = QStringLiteral("ft");
    }
    return QString::number(metres, 'f', 2) + unit;
}

void DeviceChartGridRenderer::drawLines(opengl::GLContext& gl, const std::vector<float>& vertices,
                                        const QMatrix4x4& modelView, const QColor& colour, float width)
{
    // A negative location means the shader has no such attribute; casting it to unsigned would
    // name a meaningless index.
    if (!m_program || m_position < 0)
        return;
    gl->glUseProgram(m_program);
    gl->glLineWidth(width);
    gl->glEnable(GL_BLEND);
    gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl->glEnable(GL_LINE_SMOOTH);
    gl->glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    gl->glEnable(GL_MULTISAMPLE);
    gl->glEnableVertexAttribArray(GLuint(m_position));
    QMatrix4x4 projection;
    setOrthoProjection(projection);
    gl->glUniformMatrix4fv(m_modelView, 1, GL_FALSE, modelView.constData());
    gl->glUniformMatrix4fv(m_projection, 1, GL_FALSE, projection.constData());
    gl->glUniform4f(m_colour, float(colour.redF()), float(colour.greenF()), float(colour.blueF()),
                    float(colour.alphaF()));
    if (!vertices.empty()) {
        // The vertices are read straight from the vector, which works only with no buffer bound;
        // otherwise the pointer would be taken as an offset into that buffer. The stride of 12
        // bytes is three floats, and the vector needs to live only until the draw call returns.
        gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
        gl->glVertexAttribPointer(GLuint(m_position), 3, GL_FLOAT, GL_FALSE, 12, vertices.data());
        gl->glDrawArrays(GL_LINES, 0, GLsizei(vertices.size() / 3));
    }
    // These states end up disabled, whatever they were before, so code drawing afterwards has to
    // enable what it needs. The line width is left as set here.
    gl->glDisable(GL_MULTISAMPLE);
    gl->glDisable(GL_LINE_SMOOTH);
    gl->glDisable(GL_BLEND);
    gl->glDisableVertexAttribArray(GLuint(m_position));
    gl->glUseProgram(0);
}

void DeviceChartGridRenderer::paintGL(opengl::GLContext& gl)
{
    const gui::DeviceChart* chart = chartDevice();
    if (!chart || !chartEnabled())
        return;
    // The camera or the view size may have changed since the last frame without any signal
    // reaching this class, so the text is worked out anew each time.
    rebuild();
    const ChartSettings& s = chart->settings;
    if (s.gridLinesOn)
        drawLines(gl, m_gridVertices, viewFrame(), s.gridLinesColour, 1.0f);
    // The scale bar has its own switch and is drawn even when the grid lines are off. Labels need
    // both the lines switched on and a coordinate type other than off.
    drawScale(gl);
    const app::ProjectSettings* project = chartProject();
    const int type = project ? project->coordinates.coordType : app::coordLatLong;
    if (s.gridLinesOn && type != app::coordOff)
        drawLabels(gl);
}

void DeviceChartGridRenderer::drawLabels(opengl::GLContext& gl)
{
    // Returning here leaves every label marked as not drawn, since rebuild has just made them
    // afresh. The chart pointer is used unchecked below because paintGL has already tested it.
    if (!m_text->ready())
        return;
    m_text->setColour(chartDevice()->settings.gridLinesColour);
    const float s = gl.m_scale;
    // Runs parallel to m_labels, one origin for each label at the same index, which the final loop
    // relies on.
    std::vector<QPointF> origins;
    for (GridLabel& label : m_labels) {
        QPointF at;
        projectToViewport(gl, QVector3D(label.x + 2.0f * s, label.y + label.direction * 2.0f * s, label.z), at);
        origins.push_back(at);
        float width = 0.0f, height = 0.0f;
        m_text->getWidthAndHeight(label.text, 1.0f, width, height);
        // The viewport's y runs upwards, so top-aligned text hangs below its anchor: at y 100 with
        // height 15 its box covers 85 to 100. Bottom-aligned text covers 100 to 115.
        const qreal below = (label.alignment & Qt::AlignTop) ? height : 0.0;
        label.box = QRectF(at.x(), at.y() - below, width, height);
    }
    // The bottom row and the left column each keep their labels apart; the
    // centre line's label comes first and is always drawn.
    for (const GridLabelSlot::Kind kind : {GridLabelSlot::North, GridLabelSlot::Bottom, GridLabelSlot::Left}) {
        // Remembers which label each box came from, because the kept flags are numbered within the
        // row. With row holding 3, 4 and 5, kept[1] decides label 4.
        std::vector<std::size_t> row;
        std::vector<QRectF> boxes;
        for (std::size_t i = 0; i < m_labels.size(); ++i)
            if (m_labels[i].kind == kind) {
                row.push_back(i);
                boxes.push_back(m_labels[i].box);
            }
        const std::vector<bool> kept = labelsClearOfEachOther(boxes, 4.0 * s);
        for (std::size_t k = 0; k < row.size(); ++k)
            m_labels[row[k]].drawn = kept[k];
    }
    for (std::size_t i = 0; i < m_labels.size(); ++i)
        if (m_labels[i].drawn)
            m_text->draw2D(gl, m_labels[i].text, origins[i], m_labels[i].alignment, 1.0f);
}

void DeviceChartGridRenderer::drawScale(opengl::GLContext& gl)
{
    const ChartSettings& settings = chartDevice()->settings;
    if (!m_program || !settings.gridScaleOn)
        return;
    const ScaleBar bar = chartScaleBar(settings.gridLinesCount, getViewSize());
    QMatrix4x4 model;
    // The translation is set before the scale so that a vertex is scaled first and then moved; the
    // other way round, the bar's centre would be scaled as well.
    model.translate(bar.centre);
    model.scale(bar.length, bar.height, 1.0f);
    drawLines(gl, m_scaleVertices, viewFrame() * model, settings.gridScaleColour, 1.5f);
    // Updated only when the bar is drawn, so scaleText() keeps its last value while the bar is
    // switched off.
    m_scaleText = scaleLengthText(bar.length);
    m_text->setColour(settings.gridScaleColour);
    QPointF at;
    projectToViewport(gl, QVector3D(bar.centre.x(), bar.centre.y() - 2.5f * gl.m_scale, 0.0f), at);
    m_text->draw2D(gl, m_scaleText, at, Qt::AlignHCenter | Qt::AlignTop, 1.0f);
}

QString DeviceChartGridRenderer::getStatusInfoAt(QVector3D point)
{
    const gui::DeviceChart* chart = chartDevice();
    app::CLatLong centre;
    getSceneCentre(centre);
    // Unlike the labels, the status text has no UTM fallback: without a valid centre it is empty.
    if (!chart || !isValidPosition(centre))
        return QString();
    // The point is taken as an offset from the scene centre, so the camera's translation is not
    // added here as it is in buildLabels.
    const app::CLatLong position =
        chart->displayToLatLong(chart->latLongToDisplay(centre) + QPointF(point.x(), point.y()));
    const app::ProjectSettings* project = chartProject();
    const int type = project ? project->coordinates.coordType : app::coordLatLong;
    if (type == app::coordLatLong) {
        QString lat, lon;
        app::formatLatLong(lat, lon, position, project ? project->coordinates.latLongDisplay : 0);
        return lat + QLatin1Char(' ') + lon;
    }
    if (type == app::coordUtm) {
        const QPointF grid = gui::DisplayProjection::utmInOwnZone(position, chart->ellipsoid());
        // A position without a UTM value gives an empty text here, not N/A.
        if (gui::DisplayProjection::isUnsetDisplay(grid))
            return QString();
        return QString::number(grid.x(), 'f', 2) + QLatin1Char(' ') + QString::number(grid.y(), 'f', 2);
    }
    return QString();
}

bool DeviceChartGridRenderer::mousePanEvent(QPoint mousePoint, QPoint lastMousePoint)
{
    if (!m_view)
        return false;
    QVector3D now, last;
    // Both pointer positions are converted before the camera moves, so they refer to the same
    // view. Moving by last minus now keeps the ground under the pointer: a drag from x 10 to x 14
    // shifts the camera by -4. The height stays unchanged, so a pan never zooms.
    m_view->getWorldCoordinate(mousePoint.x(), mousePoint.y(), now);
    m_view->getWorldCoordinate(lastMousePoint.x(), lastMousePoint.y(), last);
    m_view->getCamera().translate(QVector3D(last.x() - now.x(), last.y() - now.y(), 0.0f));
    emit m_view->viewAreaChanged(m_view->getVisibleArea());
    return true;
}

} // namespace views
