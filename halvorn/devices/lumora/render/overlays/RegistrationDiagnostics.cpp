/*
 * Works out where the diagnostic panel and its bars lie with plain functions that need no OpenGL,
 * then draws them as line loops with text beneath. initialiseGL must come first: until it has
 * obtained a program, render returns without drawing anything. render sets up the pixel
 * projection, the program and the vertex attribute, and drawLoop relies on all three for the panel
 * and for each bar.
 */
#include "devices/lumora/render/overlays/RegistrationDiagnostics.h"

#include "opengl/render/GLContext.h"
#include "opengl/shaders/ShaderMgr.h"

#include <QMatrix4x4>
#include <QOpenGLFunctions>

#include <algorithm>
#include <numeric>

namespace opengl {

namespace registrationdiagnostics {

// With y pointing up, top() of the returned rectangle is its lower edge on screen. A viewport of
// 800 x 600 gives left 606 and top 484, so the box reaches to 780 and 580, 20 pixels short of both
// viewport edges.
QRectF panelRect(int width, int height)
{
    return QRectF(width - kPanelRight, height - kPanelTop, kPanelWidth, kPanelHeight);
}

std::vector<Bar> bars(const std::vector<int>& skipped, int width, int height)
{
    const QRectF panel = panelRect(width, height);
    std::vector<Bar> out;
    // Entry 0 gets no bar, and an empty history yields none because 1 < 0 fails at once. At 6
    // pixels each, 29 bars fill the panel's 174 pixels.
    for (std::size_t i = 1; i < skipped.size(); ++i) {
        const int frames = skipped[i];
        // The cap times the unit, 12 * 8 = 96, is exactly the panel's height, so these constants
        // must change together.
        const int shown = std::clamp(frames, 0, kBarCap);
        // The colour follows the unclamped count: 0 is green, 3 is yellow, 4 is red.
        const QColor colour = frames <= 0 ? QColor(Qt::green) : frames <= 3 ? QColor(Qt::yellow) : QColor(Qt::red);
        out.push_back({QRectF(panel.left() + double(i - 1) * kBarWidth, panel.top(), kBarWidth, shown * kBarUnit),
                       colour});
    }
    return out;
}

QString meanTimeText(const std::vector<double>& durationsMs)
{
    // This also keeps the division below from ever seeing an empty list.
    if (durationsMs.size() < kTimesForMean)
        return QString();
    // The 0.0 makes the sum a double; an integer 0 would cut off the fraction at each addition.
    const double mean = std::accumulate(durationsMs.begin(), durationsMs.end(), 0.0) / double(durationsMs.size());
    return QStringLiteral("Registration time (av): %1(ms)").arg(mean, 0, 'f', 2);
}

} // namespace registrationdiagnostics

namespace rd = registrationdiagnostics;

void RegistrationDiagnostics::initialiseGL(GLContext& gl)
{
    m_program = ShaderMgr::getProgram(QStringLiteral("lines_smooth"), gl);
    if (m_program != 0) {
        m_modelView = gl->glGetUniformLocation(m_program, "modelViewMatrix");
        m_projection = gl->glGetUniformLocation(m_program, "projMatrix");
        m_colour = gl->glGetUniformLocation(m_program, "color");
        // A missing attribute is reported as -1, which would turn into a huge index as a GLuint,
        // so it becomes 0.
        m_position = GLuint(std::max(0, gl->glGetAttribLocation(m_program, "position")));
    }
    m_text.initialiseGL(gl);
}

void RegistrationDiagnostics::cleanup(GLContext& gl)
{
    m_text.cleanup(gl);
    // Makes render do nothing until initialiseGL runs again.
    m_program = 0;
}

// Expects the program in use, the position attribute enabled and no array buffer bound.
void RegistrationDiagnostics::drawLoop(GLContext& gl, const QRectF& rect, const QColor& colour)
{
    // Through pixel centres, so that one-pixel lines fall on one row or column.
    const float x0 = float(rect.left()) + 0.5f;
    const float y0 = float(rect.top()) + 0.5f;
    const float x1 = float(rect.right()) + 0.5f;
    const float y1 = float(rect.bottom()) + 0.5f;
    const float loop[] = {x0, y0, 0, x1, y0, 0, x1, y1, 0, x0, y1, 0};
    gl->glUniform4f(m_colour, float(colour.redF()), float(colour.greenF()), float(colour.blueF()),
                    float(colour.alphaF()));
    gl->glVertexAttribPointer(m_position, 3, GL_FLOAT, GL_FALSE, 0, loop);
    gl->glDrawArrays(GL_LINE_LOOP, 0, 4);
}

void RegistrationDiagnostics::render(GLContext& gl, const std::vector<int>& skipped,
                                     const std::vector<double>& durationsMs, int lines, int beams)
{
    if (m_program == 0)
        return;
    GLint viewport[4] = {0, 0, 0, 0};
    gl->glGetIntegerv(GL_VIEWPORT, viewport);
    const int width = viewport[2];
    const int height = viewport[3];
    QMatrix4x4 projection;
    projection.ortho(0.0f, float(width), 0.0f, float(height), -100.0f, 100.0f);
    const QMatrix4x4 identity;

    gl->glEnable(GL_BLEND);
    gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl->glEnable(GL_LINE_SMOOTH);
    gl->glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    gl->glEnable(GL_MULTISAMPLE);
    gl->glDisable(GL_DEPTH_TEST);
    gl->glLineWidth(1.0f);
    gl->glBindTexture(GL_TEXTURE_2D, 0);
    gl->glUseProgram(m_program);
    gl->glUniformMatrix4fv(m_modelView, 1, GL_FALSE, identity.constData());
    gl->glUniformMatrix4fv(m_projection, 1, GL_FALSE, projection.constData());
    // drawLoop passes a pointer to its own array; with a buffer bound, OpenGL would take that
    // pointer as an offset into the buffer.
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    gl->glEnableVertexAttribArray(m_position);
    const QRectF panel = rd::panelRect(width, height);
    drawLoop(gl, panel, QColor(Qt::white));
    for (const rd::Bar& bar : rd::bars(skipped, width, height))
        drawLoop(gl, bar.rect, bar.colour);
    gl->glDisableVertexAttribArray(m_position);
    gl->glUseProgram(0);

    // The text is anchored 2 pixels below the panel's lower edge, and the mean 12 pixels further
    // down: y 482 and 470 in a viewport 600 high.
    const QPointF corner(panel.left(), panel.top() - 2.0);
    m_text.draw2D(gl, QStringLiteral("Image size: %1x%2").arg(lines).arg(beams), corner,
                  Qt::AlignLeft | Qt::AlignTop, 1.0f);
    const QString mean = rd::meanTimeText(durationsMs);
    if (!mean.isEmpty())
        m_text.draw2D(gl, mean, corner - QPointF(0.0, 12.0), Qt::AlignLeft | Qt::AlignTop, 1.0f);
}

} // namespace opengl
