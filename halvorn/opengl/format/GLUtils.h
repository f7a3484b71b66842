#pragma once
// Attribute and uniform locations by name; a name the program lacks gives one
// debug line and -1.

#include <QtGui/qopengl.h>

namespace opengl {
struct GLContext;

namespace glutils {
int glAttribLocation(GLContext& gl, GLuint program, const char* name);
int glUniformLocation(GLContext& gl, GLuint program, const char* name);
} // namespace glutils
} // namespace opengl
