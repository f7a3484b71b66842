#pragma once
// A 2-D texture loaded from an image file, with mipmaps. An image that does not
// load leaves the id 0, and using the texture binds no texture.

#include <QImage>
#include <QString>

#include <QtGui/qopengl.h>

namespace opengl {

struct GLContext;

class Texture {
public:
    Texture(GLContext& gl, const QString& fileLocation);
    virtual ~Texture() = default;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    void UseTexture(GLContext& gl, GLuint unit = 1);
    void cleanup(GLContext& gl);
    GLuint id() const { return m_textureID; }

private:
    QImage m_image;
    GLuint m_textureID = 0;
};

} // namespace opengl
