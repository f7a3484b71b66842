/*
 * Stamps each incoming magnetometer sample with the clock, stores it in a DiagnosticsGraph and
 * asks for a repaint, in which paintGL() draws grid, curves and labels. The graph decides which
 * samples show and where they lie; this code holds the GL objects, made in initialiseGL() and
 * released in cleanup(). Grid and curves work out the same margins separately, so a change to the
 * layout in paintGL() must be matched in DiagnosticsGraph::sampleX() and sampleY().
 */
#include "opengl/graph/DeviceZephalNavDiagnosticsGraphRenderer.h"

#include "opengl/render/GLContext.h"

#include "framework/base/DeviceBase.h"

#include "application/units/AppUnits.h"

#include <QOpenGLFunctions>

namespace opengl {

namespace {
constexpr int kLeftVCentre = 0x81;   // left | vertical centre
constexpr int kLeftTop = 0x21;       // left | top
} // namespace

DeviceZephalNavDiagnosticsGraphRenderer::DeviceZephalNavDiagnosticsGraphRenderer(std::shared_ptr<gui::DeviceBase> device,
                                                                                 QObject* parent)
    : GLRendererBase(parent), m_device(std::move(device)), m_clock([] { return QTime::currentTime(); })
{
    using R = DeviceZephalNavDiagnosticsGraphRenderer;
    // With no device nothing is connected, and the renderer paints a graph without curves.
    if (!m_device)
        return;
    // By the signals' names: the models that have them belong to families
    // this shared layer does not know.
    const QMetaObject* meta = m_device->metaObject();
    // indexOfSignal() gives -1 for a model without the signal, and the connection is then not
    // tried. It compares text, so the signature must stay in Qt's normalised form; a misspelling
    // shows only at run time, as a graph that gets no data.
    if (meta->indexOfSignal("processNavAHRSRawData(VQF::AHRSRawDataRecord)") >= 0)
        connect(m_device.get(), SIGNAL(processNavAHRSRawData(VQF::AHRSRawDataRecord)), this,
                SLOT(onAHRSRawData(VQF::AHRSRawDataRecord)));
    if (meta->indexOfSignal("setAHRSGraphTimeRange(uint)") >= 0)
        connect(m_device.get(), SIGNAL(setAHRSGraphTimeRange(uint)), this, SLOT(onSetTimeRange(uint)));
    connect(gui::AppUnits::instance(), &gui::AppUnits::unitSystemChanged, this, &R::onUpdate);
}

void DeviceZephalNavDiagnosticsGraphRenderer::onAHRSRawData(VQF::AHRSRawDataRecord record)
{
    // The time is that of arrival, not one taken from the record.
    m_graph.add(m_clock(), record.magX, record.magY, record.magZ);
    emit update();
}

void DeviceZephalNavDiagnosticsGraphRenderer::onSetTimeRange(uint mins)
{
    m_graph.setTimeRange(mins);
    emit update();
}

void DeviceZephalNavDiagnosticsGraphRenderer::resizeGL(GLContext& gl, int width, int height)
{
    gl->glViewport(0, 0, width, height);
    m_viewport = QRect(0, 0, width, height);
}

void DeviceZephalNavDiagnosticsGraphRenderer::initialiseGL(GLContext& gl)
{
    m_lines.load(gl, "lines_smooth", "color");
    gl->glGenBuffers(1, &m_buffer);
    m_text.setFontSize(12);
    m_text.setAllowCaching(true);
    m_text.initialiseGL(gl);
}

void DeviceZephalNavDiagnosticsGraphRenderer::cleanup(GLContext& gl)
{
    // Zeroing the name lets a second cleanup skip the buffer, and drawLines() draws nothing with
    // buffer 0.
    if (m_buffer) {
        gl->glDeleteBuffers(1, &m_buffer);
        m_buffer = 0;
    }
    m_text.cleanup(gl);
}

void DeviceZephalNavDiagnosticsGraphRenderer::paintGL(GLContext& gl)
{
    GLint viewport[4] = {0, 0, 0, 0};
    gl->glGetIntegerv(GL_VIEWPORT, viewport);
    const double W = viewport[2], H = viewport[3];
    // The extra half column and one and a half rows are the margins for labels. A 550 by 750
    // viewport gives cells of 100 by 100 and a plot from x 10 to 510 and y 50 to 650.
    const double cw = W / (DiagnosticsGraph::kXDivisions + 0.5);
    const double ch = H / (DiagnosticsGraph::kYDivisions + 1.5);
    // An empty viewport leaves here, before any GL state has been changed.
    if (cw <= 0 || ch <= 0)
        return;
    gl->glDisable(GL_DEPTH_TEST);
    const double left = 0.1 * cw, right = W - 0.4 * cw, bottom = 0.5 * ch, top = H - ch;
    if (m_lines.program) {
        gl->glEnable(GL_BLEND);
        gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        gl->glEnable(GL_LINE_SMOOTH);
        gl->glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
        gl->glEnable(GL_MULTISAMPLE);
        gl->glLineWidth(1.0f);
        QMatrix4x4 projection;
        // One unit is one pixel with the origin at the bottom left, so the positions below are
        // pixel positions.
        projection.ortho(0, float(W), 0, float(H), -1, 1);
        std::vector<float> grid;
        for (int j = 1; j <= 6; ++j) {
            const float y = float(bottom + j * ch);
            grid.insert(grid.end(), {float(left), y, 0, float(right), y, 0});
        }
        for (int j = 0; j <= 4; ++j) {
            const float x = float(left + j * cw);
            grid.insert(grid.end(), {x, float(bottom), 0, x, float(top), 0});
        }
        drawLines(gl, m_lines, m_buffer, grid, GL_LINES, QMatrix4x4(), projection, QColor::fromRgbF(0.5, 0.5, 0.5, 0.5));
        drawLines(gl, m_lines, m_buffer,
                  {float(left), float(bottom), 0, float(right), float(bottom), 0, float(right), float(bottom), 0,
                   float(right), float(top), 0},
                  GL_LINES, QMatrix4x4(), projection, QColor::fromRgbF(0.5, 0.5, 0.5, 0.75));
        const auto drawn = m_graph.drawnSamples();
        if (drawn.size() >= 2) {
            gl->glLineWidth(1.1f);
            gl->glEnable(GL_SCISSOR_TEST);
            // Keeps the curves, including their line width, inside the plot area so they do not
            // run into the labels.
            gl->glScissor(GLint(left), GLint(bottom), GLsizei(right - left), GLsizei(top - bottom));
            const QTime start = m_graph.axisStart();
            const QColor colours[4] = {QColor(255, 51, 51), QColor(51, 255, 51), QColor(51, 51, 255),
                                       QColor(255, 255, 255)};
            for (int series = 0; series < 4; ++series) {
                std::vector<float> strip;
                for (const MagSample* s : drawn) {
                    // X, Y and Z are red, green and blue; the magnitude is white.
                    const float value = series == 0 ? s->x : series == 1 ? s->y : series == 2 ? s->z : s->norm;
                    // The samples come newest first, so the strip runs from right to left.
                    strip.insert(strip.end(),
                                 {float(DiagnosticsGraph::sampleX(start.msecsTo(s->time), m_graph.timeAxisMs(), W)),
                                  float(DiagnosticsGraph::sampleY(value, H)), 0.0f});
                }
                drawLines(gl, m_lines, m_buffer, strip, GL_LINE_STRIP, QMatrix4x4(), projection, colours[series]);
            }
            gl->glDisable(GL_SCISSOR_TEST);
        }
        gl->glDisable(GL_MULTISAMPLE);
        gl->glDisable(GL_LINE_SMOOTH);
        gl->glDisable(GL_BLEND);
        gl->glUseProgram(0);
    }
    if (m_text.ready()) {
        m_text.setColour(Qt::gray);
        const float span = DiagnosticsGraph::kYMax - DiagnosticsGraph::kYMin;
        // Six labels go down from the top, one per grid line: 1.50, 1.00, 0.50, 0.00, -0.50 and
        // -1.00. The lowest value is drawn separately, level with the bottom axis.
        for (int i = 0; i <= 5; ++i)
            m_text.draw2D(gl, QString::number(DiagnosticsGraph::kYMax - i * span / 6, 'f', 2),
                          QPointF(right + 2, top + 2 - i * ch), kLeftVCentre, 1.0f);
        m_text.draw2D(gl, QString::number(DiagnosticsGraph::kYMin, 'f', 2), QPointF(right + 2, bottom), kLeftVCentre,
                      1.0f);
        const auto measure = [this](const QString& t) {
            float w = 0, h = 0;
            m_text.getWidthAndHeight(t, 1.0f, w, h);
            return double(w);
        };
        const auto labels = m_graph.timeLabels();
        for (int i = 0; i < 5; ++i) {
            bool clipped = false;
            // Each time label may be as wide as one grid column, so neighbours do not overlap.
            const QString text = DiagnosticsGraph::fitted(labels[static_cast<std::size_t>(i)], cw, measure, clipped);
            const double x = left + i * cw;
            if (clipped) {
                float w = 0, h = 0;
                m_text.getWidthAndHeight(text, 1.0f, w, h);
                gl->glEnable(GL_SCISSOR_TEST);
                // The text hangs down from the bottom axis, so the box starts one text height
                // below it and is one column wide.
                gl->glScissor(GLint(x), GLint(bottom - h), GLsizei(cw), GLsizei(h));
            }
            m_text.draw2D(gl, text, QPointF(x, bottom), kLeftTop, 1.0f);
            if (clipped)
                gl->glDisable(GL_SCISSOR_TEST);
        }
    }
    // Depth testing is on after a full paint, whatever it was before.
    gl->glEnable(GL_DEPTH_TEST);
}

} // namespace opengl
