// Text faded with depth: drawn through the context's camera at an eye depth
// inside the range it shrinks and fades with the share of the range behind
// it, at or in front of the near end it is drawn whole, and beyond the far
// end not at all. Drawn off-screen with Mesa.
#include "opengl/text/GLText.h"

#include "opengl/testsupport/OffscreenGL.h"

#include <QImage>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

constexpr int kFadeWidth = 300;
constexpr int kFadeHeight = 100;

struct Drawn {
    int brightest = 0;  // largest red value
    int columns = 0;    // columns holding any lit pixel
};

Drawn drawAtDepth(opengl::test::OffscreenGL& off, opengl::GLText& text, float eyeDepth)
{
    opengl::GLContext& gl = off.gl();
    gl.m_camera.setToIdentity();
    gl.m_camera.translate(0.0f, 0.0f, eyeDepth);
    gl.m_projection.setToIdentity();
    gl.m_projection.ortho(0.0f, float(kFadeWidth), 0.0f, float(kFadeHeight), 0.1f, 1000.0f);
    off.begin(Qt::black);
    QMatrix4x4 model;
    model.translate(20.0f, 40.0f, 0.0f);
    text.drawDepthRange(gl, QStringLiteral("HALVORN"), model, Qt::AlignLeft, 1.0f, QVector2D(-10.0f, -100.0f));
    // The colour as blended: premultiplied, as the framebuffer holds it; made
    // opaque, the faded alpha left behind would brighten it back.
    const QImage image = off.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    Drawn drawn;
    for (int x = 0; x < image.width(); ++x) {
        bool lit = false;
        for (int y = 0; y < image.height(); ++y) {
            const int red = qRed(image.pixel(x, y));
            drawn.brightest = std::max(drawn.brightest, red);
            lit = lit || red > 20;
        }
        drawn.columns += lit;
    }
    return drawn;
}

TEST(DepthFadedText, ShrinksAndFadesThroughTheRangeAndVanishesBeyondIt)
{
    opengl::test::OffscreenGL off{QSize(kFadeWidth, kFadeHeight)};
    ASSERT_TRUE(off.valid()) << "no off-screen OpenGL";
    for (const bool caching : {false, true}) {
        SCOPED_TRACE(caching ? "cached" : "glyph by glyph");
        opengl::GLText text;
        text.setFontSize(32);
        text.setColour(Qt::white);
        text.setAllowCaching(caching);
        text.initialiseGL(off.gl());
        ASSERT_TRUE(text.ready());

        const Drawn whole = drawAtDepth(off, text, -5.0f);
        const Drawn nearEnd = drawAtDepth(off, text, -10.0f);
        const Drawn halfway = drawAtDepth(off, text, -55.0f);
        const Drawn beyond = drawAtDepth(off, text, -120.0f);
        text.cleanup(off.gl());

        ASSERT_GT(whole.columns, 100) << "the text was drawn";
        EXPECT_GT(whole.brightest, 230);
        EXPECT_EQ(nearEnd.columns, whole.columns) << "the near end itself is not faded";
        EXPECT_EQ(nearEnd.brightest, whole.brightest);
        // Half the scale: about half as wide; half the alpha: at most half as bright.
        EXPECT_NEAR(double(halfway.columns) / whole.columns, 0.5, 0.1);
        EXPECT_LE(halfway.brightest, 130);
        EXPECT_GE(halfway.brightest, 80);
        EXPECT_EQ(beyond.columns, 0);
        EXPECT_EQ(beyond.brightest, 0);
    }
}

} // namespace
