#pragma once
// Draws a texture over a rectangle of the viewport with the shared
// "basic_texture_3d" program: the frame copy, the live inset and its border.

#include <QRectF>

class QOpenGLExtraFunctions;

namespace sonar3d {

class TexturedQuad {
public:
    void initialise(QOpenGLExtraFunctions& f, unsigned program);
    void release(QOpenGLExtraFunctions& f);
    // rect in viewport pixels (x, y from the bottom left); insets (u, v) cut the texture's edges.
    void draw(QOpenGLExtraFunctions& f, unsigned texture, const QRectF& rect, const QRectF& viewport, float u = 0.0f,
              float v = 0.0f, float alpha = 1.0f) const;
    unsigned program() const { return m_program; }

private:
    unsigned m_program = 0;
    unsigned m_buffer = 0;
};

} // namespace sonar3d
