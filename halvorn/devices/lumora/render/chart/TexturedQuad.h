#pragma once
// Draws one textured quad from 4 vertices of x, y, z, u, v as a triangle
// strip, through the program and texture the caller has bound, and leaves the
// buffer, the texture and the program unbound.

#include <QtGui/qopengl.h>

namespace opengl {

struct GLContext;

void drawTexturedQuad(GLContext& gl, GLuint buffer, GLint position, GLint texCoord, const float (&quad)[20]);

} // namespace opengl
