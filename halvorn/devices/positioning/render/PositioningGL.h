#pragma once
// The GL steps the positioning renderers share: a textured program's
// locations, textured quads drawn from floats, and a texture loaded from a
// resource image; the line steps come from the shared graph library. Called
// with the view's context current.

#include "opengl/graph/GLLines.h"

#include <QColor>
#include <QMatrix4x4>
#include <QString>
#include <QtGui/qopengl.h>

#include <vector>

namespace opengl {

struct GLContext;

struct TextureProgram {
    GLuint program = 0;
    GLint position = -1;
    GLint texCoord = -1;
    GLint modelView = -1;
    GLint projection = -1;
    GLint colour = -1;
    GLint texture = -1;
    void load(GLContext& gl, const char* name);
};

// Draws `vertices` (x, y, z, u, v each) as triangles with the texture program and `texture` on unit 0.
void drawTextured(GLContext& gl, const TextureProgram& p, GLuint buffer, const float* vertices, int vertexCount,
                  GLenum mode, GLuint texture, const QMatrix4x4& modelView, const QMatrix4x4& projection,
                  const QColor& colour);
// A quad of half-size h about (x, y) as two triangles of (x, y, z, u, v), appended.
void appendQuad(std::vector<float>& out, float x, float y, float h);
// A texture from a resource image, with mipmaps; 0 when the image cannot be read.
GLuint loadTexture(GLContext& gl, const QString& path, bool clampToEdge = false);

} // namespace opengl
