#pragma once
// Draws an area-definition plan in a view: handles as round points, the
// outline, dashed survey lanes with their points and the selected one ringed,
// and the "Start" label. Called from the area renderer's paint with the
// view's context current.

#include "opengl/tools/AreaDefinitionDrawing.h"
#include "opengl/text/GLText.h"

#include <QtGui/qopengl.h>

namespace gui {

class AreaDefinitionDrawer {
public:
    void initialise(opengl::GLContext& gl);
    void cleanup(opengl::GLContext& gl);
    void draw(opengl::GLContext& gl, const AreaDrawPlan& plan, const QColor& colour);

private:
    struct Program {
        GLuint id = 0;
        GLint modelView = -1;
        GLint projection = -1;
        GLint colour = -1;
        GLint position = -1;
    };
    void use(opengl::GLContext& gl, const Program& program, const QColor& colour);
    void vertices(opengl::GLContext& gl, const Program& program, const std::vector<QVector3D>& points);
    void dashed(opengl::GLContext& gl, bool on);

    Program m_points;
    Program m_lines;
    opengl::GLText m_text;
};

} // namespace gui
