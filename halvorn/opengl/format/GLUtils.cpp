/*
 * Looks up shader variable locations by name in a linked program. The linker may drop a variable
 * the shaders never use, so a declared name can also give -1.
 */
#include "opengl/format/GLUtils.h"

#include "opengl/render/GLContext.h"

#include "logger/Log.h"

#include <QOpenGLFunctions>

namespace opengl {
namespace glutils {

int glAttribLocation(GLContext& gl, GLuint program, const char* name)
{
    const int location = gl->glGetAttribLocation(program, name);
    if (location == -1) {
        SYS_LOG(debug) << "OpenGL GLSL could not bind attribute: " << name;
    }
    // Callers must test for -1 before casting this to an unsigned attribute index.
    return location;
}

int glUniformLocation(GLContext& gl, GLuint program, const char* name)
{
    const int location = gl->glGetUniformLocation(program, name);
    if (location == -1) {
        SYS_LOG(debug) << "OpenGL GLSL could not bind uniform: " << name;
    }
    return location;
}

} // namespace glutils
} // namespace opengl
