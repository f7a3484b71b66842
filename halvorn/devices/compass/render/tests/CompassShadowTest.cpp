// The compass view's lit paint keeps its shadow map while the sensor's
// attitude stays, and draws it again when the attitude turns: a view that
// turned paints what a new view at that attitude paints.
#include "devices/compass/render/Compass3DRenderer.h"

#include "framework/base/DeviceCatalogue.h"
#include "devices/compass/model/DeviceCompass.h"
#include "opengl/render/GLContext.h"
#include "opengl/shaders/ShaderMgr.h"

#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;

// Each test makes its views with newView and compares the images that paint reads back. All the
// views of a test share one context, one framebuffer and one compass model.
class CompassShadow : public ::testing::Test {
protected:
    void SetUp() override
    {
        surface.create();
        ASSERT_TRUE(context.create() && context.makeCurrent(&surface)) << "no OpenGL context";
        // Needs the context made current above, and comes before any newView, so that the shaders
        // are loaded by the time a view initialises.
        opengl::ShaderMgr::loadShaders(&context);
        QOpenGLFramebufferObjectFormat format;
        // A QOpenGLFramebufferObject has no depth buffer by default; without one, nearer parts
        // could not hide farther ones by depth.
        format.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
        target = std::make_unique<QOpenGLFramebufferObject>(kWidth, kHeight, format);
        gl = std::make_unique<opengl::GLContext>(&context);
        gl->m_width = kWidth;
        gl->m_height = kHeight;
        compass = std::make_shared<gui::DeviceCompass>(gui::DeviceCatalogue().findType(33));
    }
    void TearDown() override
    {
        // Released while the context is still current, since the framebuffer's GL objects belong
        // to it.
        target.reset();
        context.doneCurrent();
    }

    std::unique_ptr<opengl::Compass3DRenderer> newView()
    {
        auto view = std::make_unique<opengl::Compass3DRenderer>(nullptr, compass);
        view->initialiseGL(*gl);
        view->resizeGL(*gl, kWidth, kHeight);
        return view;
    }
    static VQF::CompassDataRecord attitude(double heading, double pitch, double roll)
    {
        VQF::CompassDataRecord r{};
        r.heading = heading;
        r.pitch = pitch;
        r.roll = roll;
        return r;
    }
    QImage paint(opengl::Compass3DRenderer& view)
    {
        // Bound again for each paint, so that the frame lands here whatever framebuffer was bound
        // before.
        target->bind();
        view.paintGL(*gl);
        (*gl)->glFinish();
        // A copy in main memory, so an earlier frame can still be compared after the next paint
        // overwrites the target.
        return target->toImage();
    }

    QOffscreenSurface surface;
    QOpenGLContext context;
    std::unique_ptr<QOpenGLFramebufferObject> target;
    std::unique_ptr<opengl::GLContext> gl;
    std::shared_ptr<gui::DeviceCompass> compass;
};

TEST_F(CompassShadow, AViewThatTurnedPaintsWhatANewViewAtThatAttitudePaints)
{
    auto turned = newView();
    turned->onProcessCompassRecord(attitude(30.0, 10.0, -5.0));
    const QImage before = paint(*turned);
    EXPECT_EQ(paint(*turned), before) << "the same attitude paints the same";
    turned->onProcessCompassRecord(attitude(120.0, -35.0, 40.0));
    const QImage after = paint(*turned);
    // Without this, a view that ignored the second record could go unnoticed here. A stale shadow
    // would still pass, as the sensor itself has moved; the comparison with the new view is what
    // catches it.
    ASSERT_NE(after, before);

    auto fresh = newView();
    // The record goes straight to the view and not through the shared compass, so nothing of the
    // first view's attitudes reaches this one.
    fresh->onProcessCompassRecord(attitude(120.0, -35.0, 40.0));
    const QImage expected = paint(*fresh);
    EXPECT_EQ(after, expected) << "the shadow follows the attitude";
    fresh->cleanup(*gl);
    turned->cleanup(*gl);
}

} // namespace
