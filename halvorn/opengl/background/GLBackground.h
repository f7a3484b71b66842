#pragma once
// The soft radial gradient behind a view. Each view paints its share of one
// gradient centred in the middle of its top-level window.

#include <QRectF>

#include <QtGui/qopengl.h>

class QColor;

namespace opengl {

struct GLContext;

class GLBackground {
public:
    virtual ~GLBackground() = default;
    virtual void initialiseGL(GLContext& gl);
    // area: the view's share of its window as fractions, top-left origin.
    virtual void paintGL(GLContext& gl, QRectF area);
    virtual void cleanup(GLContext& gl);

    // The centre and outer colours made from a window colour.
    static QColor centreColour(const QColor& window);
    static QColor outerColour(const QColor& window);

private:
    GLuint m_program = 0;
    int m_vertexAttribute = 0;
    int m_projMatrixUniform = 0;
    int m_color0Uniform = 0;
    int m_color1Uniform = 0;
    int m_centreUniform = 0;
};

} // namespace opengl
