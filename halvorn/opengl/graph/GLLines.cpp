/*
 * Fetches a line program's locations once and then draws float vertices with it, refilling the
 * caller's buffer on each call. A program that failed to load keeps its zero, which makes
 * drawLines() do nothing.
 */
#include "opengl/graph/GLLines.h"

#include "opengl/render/GLContext.h"
#include "opengl/shaders/ShaderMgr.h"

#include <QOpenGLFunctions>

namespace opengl {

void LineProgram::load(GLContext& gl, const char* name, const char* colourName)
{
    program = ShaderMgr::getProgram(QString::fromLatin1(name), gl);
    if (!program)
        return;
    position = gl->glGetAttribLocation(program, "position");
    modelView = gl->glGetUniformLocation(program, "modelViewMatrix");
    projection = gl->glGetUniformLocation(program, "projMatrix");
    colour = gl->glGetUniformLocation(program, colourName);
}

void drawLines(GLContext& gl, const LineProgram& p, GLuint buffer, const std::vector<float>& vertices, GLenum mode,
               const QMatrix4x4& modelView, const QMatrix4x4& projection, const QColor& colour)
{
    // A position of -1 has to stop here, as the cast to GLuint below would make it a huge index.
    // Fewer than three floats hold no vertex.
    if (!p.program || p.position < 0 || !buffer || vertices.size() < 3)
        return;
    gl->glUseProgram(p.program);
    gl->glUniformMatrix4fv(p.modelView, 1, GL_FALSE, modelView.constData());
    gl->glUniformMatrix4fv(p.projection, 1, GL_FALSE, projection.constData());
    gl->glUniform4f(p.colour, float(colour.redF()), float(colour.greenF()), float(colour.blueF()),
                    float(colour.alphaF()));
    gl->glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // Replaces the buffer's whole contents, so several calls in one paint can share one buffer.
    gl->glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(float)), vertices.data(), GL_STREAM_DRAW);
    gl->glEnableVertexAttribArray(GLuint(p.position));
    // The null pointer means offset 0 in the bound buffer, so the buffer must be bound first.
    gl->glVertexAttribPointer(GLuint(p.position), 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
    gl->glDrawArrays(mode, 0, GLsizei(vertices.size() / 3));
    gl->glDisableVertexAttribArray(GLuint(p.position));
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    // Buffer and program are unbound on return; callers must not count on their own bindings
    // surviving.
    gl->glUseProgram(0);
}

} // namespace opengl
