#pragma once
// The soft radial gradient behind a view. Each view paints its share of one
// gradient centred in the middle of its top-level window.
//
// The gradient's shader (its noise above all) is dear on a software
// rasteriser, and a live view repaints with every image while the gradient
// stays: it is drawn once into a texture of the view's size and copied into
// each frame from there, and drawn again only when the view's size, its share
// of the window or the window's colour change. Where the context cannot copy
// between framebuffers it is drawn into every frame.

#include <QRectF>
#include <QRgb>

#include <QtGui/qopengl.h>

class QColor;

namespace opengl {

struct GLContext;

class GLBackground {
public:
    // copying: false draws the gradient into every frame (the tests compare
    // the two ways).
    explicit GLBackground(bool copying = true) : m_copying(copying) {}
    virtual ~GLBackground() = default;
    virtual void initialiseGL(GLContext& gl);
    // area: the view's share of its window as fractions, top-left origin.
    virtual void paintGL(GLContext& gl, QRectF area);
    virtual void cleanup(GLContext& gl);

    // The centre and outer colours made from a window colour.
    static QColor centreColour(const QColor& window);
    static QColor outerColour(const QColor& window);

    // How often the gradient's shader ran (drawn into a frame or the copy).
    int gradientDraws() const { return m_gradientDraws; }

private:
    // What the copy was drawn for.
    struct CopyKey {
        int x = 0;   // the view's viewport
        int y = 0;
        int width = 0;
        int height = 0;
        QRectF area;
        QRgb centre = 0;
        QRgb outer = 0;
        bool operator==(const CopyKey& o) const
        {
            return x == o.x && y == o.y && width == o.width && height == o.height && area == o.area && centre == o.centre && outer == o.outer;
        }
    };

    void drawGradient(GLContext& gl, QRectF area, const QColor& centre, const QColor& outer);
    bool refreshCopy(GLContext& gl, const CopyKey& key, QRectF area, const QColor& centre, const QColor& outer);
    void releaseCopy(GLContext& gl);

    GLuint m_copyTexture = 0;
    GLuint m_copyFramebuffer = 0;
    CopyKey m_copyKey;
    bool m_copyValid = false;
    bool m_copying = true;
    int m_gradientDraws = 0;
    GLuint m_program = 0;
    int m_vertexAttribute = 0;
    int m_projMatrixUniform = 0;
    int m_color0Uniform = 0;
    int m_color1Uniform = 0;
    int m_centreUniform = 0;
};

} // namespace opengl
