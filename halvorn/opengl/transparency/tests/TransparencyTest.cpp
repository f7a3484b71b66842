/*
 * Checks the viewport arithmetic on its own, then the drawn result through a real widget. Two
 * overlapping quads are painted in an order that gives one colour when sorted by depth and another
 * when blended as drawn, so the centre pixel tells which path ran. OverlapRenderer takes either
 * path according to supported(), and paintOverlap() returns the pixel together with that answer.
 */
#include "opengl/render/GLContext.h"
#include "opengl/render/GLRendererBase.h"
#include "opengl/shaders/ShaderMgr.h"
#include "opengl/testsupport/FoundVersion.h"
#include "opengl/transparency/OrderIndependentTransparencies.h"
#include "opengl/widget/GLWidget.h"
#include "opengl/widget/RefreshTick.h"

#include <QOpenGLFunctions>
#include <QTest>

#include <gtest/gtest.h>

namespace opengl {
namespace {

// 1920 / 2560 and 1080 / 1440 are both 0.75. The limit itself, 1920 x 1080, is not clamped, and
// one axis over it is enough to set the flag.
TEST(TransparencyViewport, LargerViewportsAreClampedAndStretchedBack)
{
    const TransparencyViewport large = clampTransparencyViewport(2560, 1440);
    EXPECT_TRUE(large.clamped);
    EXPECT_EQ(large.width, 1920);
    EXPECT_EQ(large.height, 1080);
    EXPECT_EQ(fragCoordScale(large, 2560, 1440), QVector2D(0.75f, 0.75f));
    const TransparencyViewport small = clampTransparencyViewport(800, 600);
    EXPECT_FALSE(small.clamped);
    EXPECT_EQ(fragCoordScale(small, 800, 600), QVector2D(1.0f, 1.0f));
    EXPECT_FALSE(clampTransparencyViewport(1920, 1080).clamped);
    EXPECT_TRUE(clampTransparencyViewport(1921, 10).clamped);
}

// Two full-view quads, red nearer and blue farther, both half transparent,
// drawn nearer first: only sorting by depth blends blue first.
class OverlapRenderer : public GLRendererBase {
public:
    void initialiseGL(GLContext& gl) override
    {
        m_transparency.initialiseGL(gl);
        m_listProgram = ShaderMgr::getProgram("scene_transparent_unlit", gl);
        m_plainProgram = ShaderMgr::getProgram("scene_transparent_model", gl);
    }
    // Follows the frame order that begin() and end() expect, or blends directly where lists are
    // unsupported.
    void paintGL(GLContext& gl) override
    {
        if (m_transparency.supported()) {
            m_transparency.begin(gl);
            // With depth writes on, the red quad drawn first would hide the blue one behind it,
            // and only one fragment would reach the list.
            gl->glDepthMask(GL_FALSE);
            drawQuads(gl, m_listProgram);
            gl->glDepthMask(GL_TRUE);
            m_transparency.end(gl);
        } else {
            gl->glClearColor(0, 0, 0, 1);
            gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            gl->glEnable(GL_BLEND);
            gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            gl->glDepthMask(GL_FALSE);
            drawQuads(gl, m_plainProgram);
            gl->glDepthMask(GL_TRUE);
            gl->glDisable(GL_BLEND);
        }
    }
    void cleanup(GLContext& gl) override { m_transparency.cleanup(gl); }
    QRectF boundingBox() override { return {}; }
    bool hitTest(QVector3D, QVector3D, double, double&) override { return false; }

    OrderIndependentTransparencies m_transparency;

private:
    // Both paths draw the same geometry; only the program differs.
    void drawQuads(GLContext& gl, GLuint program)
    {
        gl->glUseProgram(program);
        const QMatrix4x4 identity;
        // Identity matrices make the corner positions clip coordinates, so -1 to 1 fills the view.
        for (const char* name : {"model", "view", "projection"})
            gl->glUniformMatrix4fv(gl->glGetUniformLocation(program, name), 1, GL_FALSE, identity.constData());
        // Full ambient and no directed light: the expected colours count on modelCol coming
        // through unshaded.
        gl->glUniform3f(gl->glGetUniformLocation(program, "ambientCol"), 1, 1, 1);
        gl->glUniform3f(gl->glGetUniformLocation(program, "lightCol"), 0, 0, 0);
        const GLint colour = gl->glGetUniformLocation(program, "modelCol");
        gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
        gl->glEnableVertexAttribArray(0);
        gl->glDisableVertexAttribArray(1);
        gl->glDisableVertexAttribArray(2);
        // Window depth 0.3 and 0.6.
        for (const auto& quad : {std::make_pair(-0.4f, QColor(255, 0, 0)), std::make_pair(0.2f, QColor(0, 0, 255))}) {
            // Window depth is (z + 1) / 2: -0.4 gives 0.3 and 0.2 gives 0.6.
            const float z = quad.first;
            const GLfloat corners[] = {-1, -1, z, 1, -1, z, -1, 1, z, 1, 1, z};
            gl->glUniform4f(colour, float(quad.second.redF()), float(quad.second.greenF()),
                            float(quad.second.blueF()), 0.5f);
            // GL reads this client array during the draw call, so the draw must happen before
            // corners leaves scope.
            gl->glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, corners);
            gl->glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        }
        gl->glDisableVertexAttribArray(0);
        gl->glUseProgram(0);
    }

    GLuint m_listProgram = 0;
    GLuint m_plainProgram = 0;
};

// Returns an invalid colour and leaves supported as it came when the window is not exposed in
// time. Each caller therefore starts it at the value its test rejects.
QColor paintOverlap(bool& supported)
{
    // Declared before the view, so that it outlives the widget connected to it.
    RefreshTick tick;
    GLWidget view(nullptr, &tick);
    view.resize(64, 64);
    auto* renderer = new OverlapRenderer;
    view.addRenderer(renderer);
    view.show();
    if (!QTest::qWaitForWindowExposed(&view, 10000))
        return QColor();
    const QImage image = view.grabFramebuffer();
    // Read while the view still exists, after a frame has been grabbed and the renderer
    // initialised.
    supported = renderer->m_transparency.supported();
    return QColor(image.pixel(32, 32));
}

// Blue over black gives (0, 0, 128); red over that gives (128, 0, 64).
TEST(OrderIndependentTransparency, FartherFragmentIsBlendedFirst)
{
    test::FoundVersion version(4, 5);
    bool supported = false;
    const QColor colour = paintOverlap(supported);
    ASSERT_TRUE(supported);
    // mix(mix(black, blue, 0.5), red, 0.5)
    EXPECT_NEAR(colour.red(), 128, 3);
    EXPECT_NEAR(colour.green(), 0, 3);
    EXPECT_NEAR(colour.blue(), 64, 3);
}

// Red over black gives (128, 0, 0); blue over that gives (64, 0, 128), the reverse of the sorted
// result.
TEST(OrderIndependentTransparency, BelowVersion42TheCallerBlendsInDrawOrder)
{
    test::FoundVersion version(4, 1);
    bool supported = true;
    const QColor colour = paintOverlap(supported);
    EXPECT_FALSE(supported);
    // Red first, then blue over it: the order of drawing decides.
    EXPECT_NEAR(colour.red(), 64, 3);
    EXPECT_NEAR(colour.blue(), 128, 3);
}

} // namespace
} // namespace opengl
