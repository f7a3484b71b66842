#pragma once
// Lines drawn from floats with a line program: the program's locations and
// one vertex buffer streamed per call. Called with the view's context current.

#include <QColor>
#include <QMatrix4x4>
#include <QtGui/qopengl.h>

#include <vector>

namespace opengl {

struct GLContext;

struct LineProgram {
    GLuint program = 0;
    GLint position = -1;
    GLint modelView = -1;
    GLint projection = -1;
    GLint colour = -1;
    void load(GLContext& gl, const char* name = "lines_smooth", const char* colourName = "color");
};

// Draws `vertices` (x, y, z each) with the line program in `mode`.
void drawLines(GLContext& gl, const LineProgram& p, GLuint buffer, const std::vector<float>& vertices, GLenum mode,
               const QMatrix4x4& modelView, const QMatrix4x4& projection, const QColor& colour);

} // namespace opengl
