// The gradient behind a view, copied into each frame from a texture drawn
// once, paints what the gradient drawn into the frame paints, and is drawn
// again when what it depends on changes.
#include "opengl/background/GLBackground.h"

#include "opengl/testsupport/OffscreenGL.h"

#include <QOpenGLFunctions>

#include <gtest/gtest.h>

namespace {

using opengl::GLBackground;
using opengl::test::OffscreenGL;

// The side of the square framebuffer in pixels; the viewports and probe pixels below are set out
// from it, so another size has to keep the third scene's fixed rectangle inside the frame.
constexpr int kSize = 96;

// One picture to paint: the view's share of its window, the window colour and the pixels of the
// framebuffer it goes to.
struct Scene {
    QRectF area;
    QColor window;
    QRect viewport;   // within the framebuffer
};

// The largest difference of a colour channel between two pictures.
int largestDifference(const QImage& a, const QImage& b)
{
    // Both pictures are walked over the size of the first, so the second has to be at least as
    // large. One wrong channel in one pixel is enough to raise the result, alpha included.
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    return largest;
}

// Paints backgrounds one after another into the same framebuffer, so that two pictures differ only
// by how the gradient got there.
class GLBackgroundCopy : public ::testing::Test {
protected:
    QImage paint(GLBackground& background, const Scene& scene)
    {
        // Magenta is far from the scenes' window colours, so a pixel the background did not touch
        // can be told from a painted one.
        offscreen.begin(Qt::magenta);
        // paintGL receives only the context and the area; the window colour and the viewport have
        // to be set on the context before the call.
        offscreen.gl().m_appPalette.setColor(QPalette::Window, scene.window);
        offscreen.gl()->glViewport(scene.viewport.x(), scene.viewport.y(), scene.viewport.width(),
                                   scene.viewport.height());
        background.paintGL(offscreen.gl(), scene.area);
        offscreen.gl()->glFinish();
        return offscreen.read();
    }

    OffscreenGL offscreen { QSize(kSize, kSize) };
};

TEST_F(GLBackgroundCopy, PaintsWhatTheGradientDrawnIntoTheFramePaints)
{
    ASSERT_TRUE(offscreen.valid()) << "no OpenGL context";
    const Scene scenes[] = {
        {QRectF(0, 0, 1, 1), QColor(40, 60, 90), QRect(0, 0, kSize, kSize)},
        {QRectF(0.5, 0.25, 0.5, 0.5), QColor(200, 180, 150), QRect(0, 0, kSize, kSize)},
        {QRectF(0, 0.5, 0.25, 0.5), QColor(10, 10, 10), QRect(16, 8, 48, 64)},
    };
    for (const Scene& scene : scenes) {
        GLBackground drawn(false);
        GLBackground copied;
        drawn.initialiseGL(offscreen.gl());
        copied.initialiseGL(offscreen.gl());
        const QImage expected = paint(drawn, scene);
        // The first paint has to fill the copy, the second finds it valid; both must equal the
        // direct drawing to the last bit.
        const QImage first = paint(copied, scene);
        const QImage second = paint(copied, scene);
        EXPECT_EQ(largestDifference(expected, first), 0) << scene.area.x() << "," << scene.area.y();
        EXPECT_EQ(largestDifference(expected, second), 0) << scene.area.x() << "," << scene.area.y();
        // The frame outside the viewport keeps its clear colour.
        if (scene.viewport.x() > 0) {
            EXPECT_EQ(first.pixel(0, 0), QColor(Qt::magenta).rgba());
        }
        // Pixel (48, 48) lies inside the viewport of all three scenes, also in the third, which
        // spans 16 to 63 across and 8 to 71 up.
        EXPECT_NE(first.pixel(kSize / 2, kSize / 2), QColor(Qt::magenta).rgba());
        // One draw after two paints shows that the second frame came from the texture. This needs
        // a context that can copy between framebuffers, as otherwise the count would be 2.
        EXPECT_EQ(copied.gradientDraws(), 1);
        EXPECT_EQ(drawn.gradientDraws(), 1);
        // The destructor is defaulted and has no context, so the GL objects are released here,
        // while the context still exists.
        copied.cleanup(offscreen.gl());
        drawn.cleanup(offscreen.gl());
    }
}

TEST_F(GLBackgroundCopy, IsDrawnAgainWhenTheViewsSizeShareOrColourChanges)
{
    ASSERT_TRUE(offscreen.valid()) << "no OpenGL context";
    const Scene first {QRectF(0, 0, 0.5, 0.5), QColor(40, 60, 90), QRect(0, 0, kSize, kSize)};
    struct Change {
        const char* name;
        Scene scene;
    };
    // Each row alters one part of the first scene and keeps the other two, so a part left out of
    // the copy's key fails under its own name.
    const Change changes[] = {
        {"share of the window", {QRectF(0.5, 0, 0.5, 0.5), first.window, first.viewport}},
        {"window colour", {first.area, QColor(90, 60, 40), first.viewport}},
        {"size", {first.area, first.window, QRect(0, 0, kSize / 2, kSize)}},
    };
    for (const Change& change : changes) {
        GLBackground copied;
        GLBackground drawn(false);
        copied.initialiseGL(offscreen.gl());
        drawn.initialiseGL(offscreen.gl());
        paint(copied, first);
        const QImage changed = paint(copied, change.scene);
        // One draw for the first scene and one for the changed scene.
        EXPECT_EQ(copied.gradientDraws(), 2) << change.name;
        EXPECT_EQ(largestDifference(changed, paint(drawn, change.scene)), 0) << change.name;
        // And back: the copy follows again.
        EXPECT_EQ(largestDifference(paint(copied, first), paint(drawn, first)), 0) << change.name;
        // A background keeps a single copy, so going back to the first scene costs a third draw,
        // although that picture was drawn before.
        EXPECT_EQ(copied.gradientDraws(), 3) << change.name;
        copied.cleanup(offscreen.gl());
        drawn.cleanup(offscreen.gl());
    }
}

} // namespace
