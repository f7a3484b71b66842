#pragma once
// The one place where the views' GLSL programs are compiled and looked up: one
// shader set per OpenGL context, loaded when a view initialises its context
// and released before the context goes. GUI thread only, with the context
// current.

#include <QString>

#include <QtGui/qopengl.h>

class QOpenGLContext;

namespace opengl {

struct GLContext;

class ShaderMgr {
public:
    static void loadShaders(QOpenGLContext* context);
    static void cleanup(QOpenGLContext* context);
    // 0 when the context has no shader set or the program is not available.
    static unsigned int getProgram(const QString& program, GLContext& gl);
    static bool hasShaders(QOpenGLContext* context);

    // Single shaders outside the common set; the caller owns what it gets.
    static GLuint loadShader(GLContext& gl, GLuint shaderType, const QString& path);
    static GLuint linkShader(GLContext& gl, GLuint vertexShader, GLuint fragmentShader, GLuint geomShader = 0);
};

} // namespace opengl
