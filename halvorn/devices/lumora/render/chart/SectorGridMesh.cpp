/*
 * Keeps a sector grid both as points in memory and in one vertex buffer, and draws it as lines.
 * update compares the current bearings and range with those last built; on a change it stores them
 * and calls rebuild, which computes the points and passes them to upload. draw walks the buffer by
 * the sizes in m_grid, so the two must always change together. The GL calls need a current
 * context.
 */
#include "devices/lumora/render/chart/SectorGridMesh.h"

#include "opengl/render/GLContext.h"
#include "opengl/shaders/ShaderMgr.h"

#include <QOpenGLFunctions>

namespace opengl {

void SectorGridMesh::initialiseGL(GLContext& gl)
{
    m_program = ShaderMgr::getProgram(QStringLiteral("lines_smooth"), gl);
    if (m_program) {
        m_position = gl->glGetAttribLocation(m_program, "position");
        m_modelView = gl->glGetUniformLocation(m_program, "modelViewMatrix");
        m_projection = gl->glGetUniformLocation(m_program, "projMatrix");
        m_colour = gl->glGetUniformLocation(m_program, "color");
    }
    // cleanup leaves m_grid in place, so a grid built earlier is put back here; update alone would
    // see no change and skip it.
    upload(gl);
}

void SectorGridMesh::cleanup(GLContext& gl)
{
    if (m_buffer && gl.isValid())
        gl->glDeleteBuffers(1, &m_buffer);
    // Zeroed even when the context is gone, so that a later upload generates a new buffer instead
    // of using a stale name.
    m_buffer = 0;
    m_program = 0;
}

bool SectorGridMesh::update(GLContext& gl, const LumoraSource& source, const RingSpacing& spacing)
{
    double apertureStart = 0.0, apertureEnd = 0.0;
    source.aperture(apertureStart, apertureEnd);
    double start = 0.0, end = 0.0;
    gridBearings(source.currentImage(), apertureStart, apertureEnd, start, end);
    const double range = source.range();
    // Exact comparison is enough, since the values are compared with stored copies of earlier
    // ones, not with recomputed results.
    if (!m_dirty && start == m_builtStart && end == m_builtEnd && range == m_builtRange)
        return false;
    m_builtStart = start;
    m_builtEnd = end;
    m_builtRange = range;
    m_dirty = false;
    // rebuild reads the m_built values, so they are stored first.
    rebuild(gl, source, spacing);
    return true;
}

void SectorGridMesh::rebuild(GLContext& gl, const LumoraSource& source, const RingSpacing& spacing)
{
    double fovMin = 0.0, fovMax = 0.0;
    source.bearingLimits(fovMin, fovMax);
    // Without a spacing function or a positive range the step is 0, and spacing is not called.
    const double step = (spacing && m_builtRange > 0.0) ? spacing(m_builtRange) : 0.0;
    m_grid = buildSectorGrid(m_builtStart, m_builtEnd, m_builtRange, step, fovMin, fovMax);
    upload(gl);
}

void SectorGridMesh::upload(GLContext& gl)
{
    if (!gl.isValid())
        return;
    // Rings go first, in order, then the radials; draw relies on this layout.
    std::vector<QVector3D> all;
    for (const auto& ring : m_grid.rings)
        all.insert(all.end(), ring.begin(), ring.end());
    all.insert(all.end(), m_grid.radials.begin(), m_grid.radials.end());
    if (m_buffer == 0)
        gl->glGenBuffers(1, &m_buffer);
    gl->glBindBuffer(GL_ARRAY_BUFFER, m_buffer);
    gl->glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(all.size() * sizeof(QVector3D)), all.data(), GL_STATIC_DRAW);
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void SectorGridMesh::draw(GLContext& gl, const QMatrix4x4& modelView, const QMatrix4x4& projection,
                          const QColor& colour, bool withLines)
{
    if (!hasProgram() || !withLines || m_buffer == 0)
        return;
    gl->glUseProgram(m_program);
    gl->glUniformMatrix4fv(m_modelView, 1, GL_FALSE, modelView.constData());
    gl->glUniformMatrix4fv(m_projection, 1, GL_FALSE, projection.constData());
    gl->glUniform4f(m_colour, float(colour.redF()), float(colour.greenF()), float(colour.blueF()),
                    float(colour.alphaF()));
    gl->glLineWidth(1.5f);
    gl->glBindBuffer(GL_ARRAY_BUFFER, m_buffer);
    gl->glEnableVertexAttribArray(GLuint(m_position));
    gl->glVertexAttribPointer(GLuint(m_position), 3, GL_FLOAT, GL_FALSE, sizeof(QVector3D), nullptr);
    // With rings of 30 and 40 points, the strips start at 0 and 30 and the radials at 70. Each
    // ring needs its own call, or a line would join it to the next.
    GLint first = 0;
    for (const auto& ring : m_grid.rings) {
        gl->glDrawArrays(GL_LINE_STRIP, first, GLsizei(ring.size()));
        first += GLint(ring.size());
    }
    // GL_LINES takes the points in pairs, one separate segment per pair.
    gl->glDrawArrays(GL_LINES, first, GLsizei(m_grid.radials.size()));
    gl->glDisableVertexAttribArray(GLuint(m_position));
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
}

} // namespace opengl
