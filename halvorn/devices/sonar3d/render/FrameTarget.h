#pragma once
// An off-screen frame buffer with a colour texture and a float depth
// texture. The renderer keeps one across frames and builds it again only
// when the view's size changes; a pick reads one depth value back from it.

#include <QSize>

class QOpenGLExtraFunctions;

namespace sonar3d {

class FrameTarget {
public:
    // (Re)creates the target at `size` when it has another size. False when incomplete.
    bool ensure(QOpenGLExtraFunctions& f, const QSize& size);
    void release(QOpenGLExtraFunctions& f);

    unsigned framebuffer() const { return m_framebuffer; }
    unsigned colourTexture() const { return m_colour; }
    const QSize& size() const { return m_size; }
    // The depth (0..1) at pixel (x, row counted from the bottom); false outside the target.
    bool readDepth(QOpenGLExtraFunctions& f, int x, int row, float& depth) const;

private:
    unsigned m_framebuffer = 0;
    unsigned m_colour = 0;
    unsigned m_depth = 0;
    QSize m_size;
    bool m_complete = false;
};

} // namespace sonar3d
