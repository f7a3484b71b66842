/*
 * Draws the altimeter chart: a grid, one trace per enabled channel, and distance and time labels.
 * The chart object keeps the history and the cell layout; device signals feed or adjust it, and
 * the renderer then emits update to ask for a repaint. Painting reads the device's parameters,
 * colours and sound speeds afresh, so little state is copied here. initialiseGL has to run before
 * the grid can be painted, and resizeGL gives the chart the size its cells are laid out for.
 */
#include "devices/kestrelahrs/render/DeviceKestrelAHRSRenderer.h"

#include "application/project/ProjectSettings.h"
#include "application/units/AppUnits.h"

#include "opengl/format/GLUtils.h"
#include "opengl/render/GLContext.h"
#include "opengl/shaders/ShaderMgr.h"

#include <QMatrix4x4>
#include <QOpenGLFunctions>

namespace opengl {

namespace {
constexpr int kLeftBottom = Qt::AlignLeft | Qt::AlignBottom;
constexpr int kLeftTop = Qt::AlignLeft | Qt::AlignTop;
const QChar kEllipsis(0x2026);
} // namespace

DeviceKestrelAHRSRenderer::DeviceKestrelAHRSRenderer(std::shared_ptr<gui::DeviceKestrelAHRS> device,
                                                     gui::KestrelAltitudeChart::Clock clock)
    : m_device(std::move(device)), m_chart(std::move(clock))
{
    // Without a device nothing is connected and the chart stays without records, but the grid and
    // labels can still be drawn; the methods below test for this case.
    if (!m_device)
        return;
    using Model = gui::DeviceKestrelAHRS;
    Model* model = m_device.get();
    // Both settings are read once here because the sendConfigGUI handler below brings only later
    // changes.
    m_flipped = model->guiConfig().displayFlippedAltitude;
    m_chart.setTimeRangeMinutes(model->guiConfig().timeRangeDisplay);
    connect(model, &gui::DeviceBase::updated, this, &DeviceKestrelAHRSRenderer::onUpdate);
    connect(model, &Model::processAltimeterRec, this, &DeviceKestrelAHRSRenderer::take);
    connect(model, &Model::setVerticalRange, this, [this](int steps) {
        m_chart.stepRange(steps);
        emit update();
    });
    connect(model, &Model::setOriginOfRange, this, [this](int steps) {
        m_chart.stepOrigin(steps);
        emit update();
    });
    connect(model, &Model::sendConfigGUI, this, [this](const gui::KESTRELAHRSGUIConfig& config) {
        m_chart.setTimeRangeMinutes(config.timeRangeDisplay);
        m_flipped = config.displayFlippedAltitude;
        emit update();
    });
    // Distances are turned into text while painting, so a repaint is enough to show the new unit.
    connect(gui::AppUnits::instance(), &gui::AppUnits::unitSystemChanged, this, [this] { emit update(); });
    if (app::ProjectSettings* project = app::ProjectSettings::instance())
        connect(&project->environment, &app::EnvironmentSettings::sosFixedChanged, this, [this](double) {
            // The environment's speed enters soundSpeedRatio only in mode 3; in other modes the
            // picture would not change.
            if (m_device->sosMode() == 3)
                emit update();
        });
}

DeviceKestrelAHRSRenderer::~DeviceKestrelAHRSRenderer() = default;

void DeviceKestrelAHRSRenderer::take(const VQF::AltimeterDataRecord& record)
{
    if (m_chart.take(record))
        emit update();
}

float DeviceKestrelAHRSRenderer::soundSpeedRatio() const
{
    // A speed of zero or less cannot be divided by, so the ratio falls back to 1. Otherwise mode 0
    // takes the fixed speed and mode 3 a positive environment speed: 1500 over a sonar speed of
    // 1473 gives about 1.018. The remaining cases also give 1.
    if (!m_device || m_device->sosSonar() <= 0.0f)
        return 1.0f;
    if (m_device->sosMode() == 0)
        return m_device->sosFixed() / m_device->sosSonar();
    if (m_device->sosMode() == 3 && m_device->environmentSos() > 0.0f)
        return m_device->environmentSos() / m_device->sosSonar();
    return 1.0f;
}

void DeviceKestrelAHRSRenderer::initialiseGL(GLContext& gl)
{
    m_program = ShaderMgr::getProgram(QStringLiteral("lines_smooth"), gl);
    if (m_program) {
        m_modelView = glutils::glUniformLocation(gl, m_program, "modelViewMatrix");
        m_projection = glutils::glUniformLocation(gl, m_program, "projMatrix");
        m_colour = glutils::glUniformLocation(gl, m_program, "color");
        m_position = glutils::glAttribLocation(gl, m_program, "position");
    }
    m_text16.setFontSize(16);
    m_text12.setFontSize(12);
    m_text16.setAllowCaching(true);
    m_text12.setAllowCaching(true);
    m_text16.initialiseGL(gl);
    m_text12.initialiseGL(gl);
}

void DeviceKestrelAHRSRenderer::cleanup(GLContext& gl)
{
    m_text16.cleanup(gl);
    m_text12.cleanup(gl);
}

void DeviceKestrelAHRSRenderer::resizeGL(GLContext& gl, int width, int height)
{
    gl->glViewport(0, 0, width, height);
    m_chart.resize(width, height);
    // compact() is read after the chart has its new size, so the device is told the state that
    // goes with that size.
    if (m_device)
        emit m_device->setSize4Display(m_chart.compact());
}

QRectF DeviceKestrelAHRSRenderer::boundingBox() { return QRectF(0, 0, m_chart.width(), m_chart.height()); }

void DeviceKestrelAHRSRenderer::paintGL(GLContext& gl)
{
    gl->glDisable(GL_DEPTH_TEST);
    // A missing program or a negative attribute location leaves out the grid and traces, as
    // drawLines casts the location to unsigned; the labels do not depend on either.
    if (m_program && m_position >= 0)
        drawGrid(gl);
    drawLabels(gl);
    gl->glEnable(GL_DEPTH_TEST);
}

void DeviceKestrelAHRSRenderer::drawLines(GLContext& gl, const std::vector<float>& xyz, unsigned mode)
{
    if (xyz.empty())
        return;
    // With no buffer bound, the pointer below is taken as client memory instead of an offset. The
    // vector must therefore live until glDrawArrays has read it. Three floats make a vertex, so 12
    // floats draw two separate lines.
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl->glEnableVertexAttribArray(GLuint(m_position));
    gl->glVertexAttribPointer(GLuint(m_position), 3, GL_FLOAT, GL_FALSE, 0, xyz.data());
    gl->glDrawArrays(mode, 0, static_cast<GLsizei>(xyz.size() / 3));
    gl->glDisableVertexAttribArray(GLuint(m_position));
}

void DeviceKestrelAHRSRenderer::drawGrid(GLContext& gl)
{
    gl->glUseProgram(m_program);
    gl->glEnable(GL_BLEND);
    gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    GLint viewport[4] = {0, 0, 0, 0};
    gl->glGetIntegerv(GL_VIEWPORT, viewport);
    QMatrix4x4 projection;
    // One unit is one pixel with the origin at the bottom left, so cell coordinates can also be
    // passed to glScissor.
    projection.ortho(0.0f, float(viewport[2]), 0.0f, float(viewport[3]), -1.0f, 1.0f);
    gl->glUniformMatrix4fv(m_modelView, 1, GL_FALSE, QMatrix4x4().constData());
    gl->glUniformMatrix4fv(m_projection, 1, GL_FALSE, projection.constData());

    const auto c = m_chart.cells();
    std::vector<float> thin;
    // Rows start at 1 because the line at y0 is drawn heavier below; columns start at 0 and stop
    // one short, leaving the right edge to the heavier line too.
    for (int j = 1; j <= m_chart.rows(); ++j) {
        const float y = c.y0 + j * c.cellH;
        thin.insert(thin.end(), {c.x0, y, 0.0f, c.x1, y, 0.0f});
    }
    for (int j = 0; j < m_chart.columns(); ++j) {
        const float x = c.x0 + j * c.cellW;
        thin.insert(thin.end(), {x, c.y0, 0.0f, x, c.y1, 0.0f});
    }
    gl->glLineWidth(1.0f);
    gl->glUniform4f(m_colour, 0.5f, 0.5f, 0.5f, 0.5f);
    drawLines(gl, thin, GL_LINES);
    gl->glLineWidth(1.75f);
    gl->glUniform4f(m_colour, 0.5f, 0.5f, 0.5f, 0.75f);
    drawLines(gl, {c.x0, c.y0, 0.0f, c.x1, c.y0, 0.0f, c.x1, c.y0, 0.0f, c.x1, c.y1, 0.0f}, GL_LINES);
    // The traces use the program, matrices and blending set above, so they must be drawn before
    // these are reset.
    drawTraces(gl);
    gl->glLineWidth(1.0f);
    gl->glDisable(GL_BLEND);
    gl->glUseProgram(0);
}

void DeviceKestrelAHRSRenderer::drawTraces(GLContext& gl)
{
    if (!m_device)
        return;
    const gui::KESTRELAHRSParams& p = m_device->params();
    // One flag is enough to show both channels as altitude.
    const bool altitude = p.asAltitudeKa200 || p.asAltitudeKa500;
    const auto c = m_chart.cells();
    const float k = soundSpeedRatio();
    gl->glLineWidth(1.1f);
    struct Channel {
        char id;
        bool on;
        QColor colour;
    };
    const Channel channels[] = {{'A', p.interrogateKa200 != 0, m_device->guiConfig().colour200kHz},
                                {'B', p.interrogateKa500 != 0, m_device->guiConfig().colour500kHz}};
    for (const Channel& channel : channels) {
        if (!channel.on)
            continue;
        // Both channels share this buffer, so each trace is drawn before the next is fetched.
        m_chart.traceInto(m_traceVertices, channel.id, altitude, m_flipped, k);
        // A strip needs two vertices, that is six floats; a single point is skipped.
        if (m_traceVertices.size() < 2 * 3)
            continue;
        // The scissor box keeps a trace that leaves the chart's range from being drawn over the
        // labels and margins.
        gl->glEnable(GL_SCISSOR_TEST);
        gl->glScissor(GLint(c.x0), GLint(c.y0), GLsizei(c.x1 - c.x0), GLsizei(c.y1 - c.y0));
        gl->glUniform4f(m_colour, channel.colour.redF(), channel.colour.greenF(), channel.colour.blueF(),
                        channel.colour.alphaF());
        drawLines(gl, m_traceVertices, GL_LINE_STRIP);
    }
    // Left enabled, the scissor test would cut off the labels, which lie outside the grid.
    gl->glDisable(GL_SCISSOR_TEST);
}

QString DeviceKestrelAHRSRenderer::distanceText(float metres) const
{
    return QStringLiteral("%1%2")
        .arg(gui::AppUnits::toDisplay(units::length, metres), 0, 'f', 2)
        .arg(gui::AppUnits::unitSuffix(units::length));
}

void DeviceKestrelAHRSRenderer::drawLabels(GLContext& gl)
{
    m_drawnLabels.clear();
    GLText& text = m_chart.compact() ? m_text12 : m_text16;
    const auto c = m_chart.cells();
    const int rows = m_chart.rows();
    const auto put = [&](const QString& label, QPointF at, int alignment) {
        // The label is recorded before the font is tested, so the list is filled even when no text
        // can be drawn.
        m_drawnLabels << label;
        if (text.ready())
            text.draw2D(gl, label, at, alignment, 1.0f);
    };
    text.setColour(QColor(0, 255, 0));
    for (int v = 0; v < rows; ++v) {
        // Flipped, row 0 sits at the top and rows step down; otherwise they step up from the
        // bottom. With y0 20, y1 420 and cells 100 high, row 1 lies at 322 flipped and at 120
        // unflipped.
        const float y = m_flipped ? c.y1 + 2 - v * c.cellH : c.y0 + v * c.cellH;
        put(distanceText(m_chart.distanceLabelValue(v)), QPointF(c.x1 + 2, y), kLeftBottom);
    }
    // The origin's label takes the end of the scale that the loop leaves free: the bottom when
    // flipped, the top otherwise.
    put(distanceText(m_chart.origin()), QPointF(c.x1 + 2, m_flipped ? c.y0 : c.y1 + 2), kLeftBottom);

    // The time labels count from the newest record of channel A when that is on, and of B only
    // when A is off. With A on but fewer than two records in it, B is not consulted and the labels
    // start from midnight.
    QTime reference(0, 0);
    if (m_device) {
        const gui::KESTRELAHRSParams& p = m_device->params();
        const auto& h200 = m_chart.history('A');
        const auto& h500 = m_chart.history('B');
        if (p.interrogateKa200 && h200.size() >= 2)
            reference = h200.back().time;
        else if (!p.interrogateKa200 && h500.size() >= 2)
            reference = h500.back().time;
    }
    // A span of 300000 ms over 5 columns puts the labels 60000 ms apart. addMSecs wraps at
    // midnight, so 23:59:30 is followed by 00:00:30.
    const int step = static_cast<int>(m_chart.timeSpanMs() / m_chart.columns());
    for (int i = 0; i < m_chart.columns(); ++i) {
        QString label = reference.addMSecs(i * step).toString();
        float width = 0.0f;
        float height = 0.0f;
        const auto measure = [&] {
            if (text.ready())
                text.getWidthAndHeight(label, 1.0f, width, height);
        };
        measure();
        bool clipped = false;
        // Shortens a label wider than its cell. The first pass appends the ellipsis, and each pass
        // removes the character before it, so 12:30:00 becomes 12:30:0 and then 12:30: with the
        // ellipsis behind. The width is measured again each time, or the loop would not see the
        // gain. At two characters it gives up and the label is clipped instead.
        while (width > c.cellW) {
            if (label.size() < 3) {
                clipped = true;
                break;
            }
            if (!label.contains(kEllipsis))
                label.append(kEllipsis);
            label.remove(label.size() - 2, 1);
            measure();
        }
        if (clipped && text.ready()) {
            gl->glEnable(GL_SCISSOR_TEST);
            // The clip box is one cell wide and hangs below the grid by the text's height, where
            // the top-aligned label is drawn.
            gl->glScissor(GLint(c.x0 + i * c.cellW), GLint(c.y0 - height), GLsizei(c.cellW), GLsizei(height));
        }
        put(label, QPointF(c.x0 + i * c.cellW, c.y0), kLeftTop);
        // Switched off per label, so that the next one is not cut to this cell.
        if (clipped)
            gl->glDisable(GL_SCISSOR_TEST);
    }
}

} // namespace opengl
