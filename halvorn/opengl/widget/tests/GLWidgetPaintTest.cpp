// What the view puts on the screen: layer order, the background gradient
// across the window and text, read back from the framebuffer.

#include "opengl/text/GLText.h"
#include "opengl/widget/GLWidget.h"
#include "opengl/widget/RefreshTick.h"
#include "opengl/widget/tests/ViewTestSupport.h"

#include <QHBoxLayout>

#include <gtest/gtest.h>

namespace opengl {
namespace {

using test::FillRenderer;

class TextRenderer : public test::RecordingRenderer {
public:
    TextRenderer(QString text, bool caching) : RecordingRenderer("text", 1, nullptr), m_textString(std::move(text))
    {
        m_text.setFontSize(32);
        m_text.setColour(Qt::white);
        m_text.setAllowCaching(caching);
    }
    void initialiseGL(GLContext& gl) override { m_text.initialiseGL(gl); }
    void paintGL(GLContext& gl) override { m_text.draw2D(gl, m_textString, QPointF(10, 10), 0, 1.0f); }
    void cleanup(GLContext& gl) override { m_text.cleanup(gl); }
    GLText& text() { return m_text; }

private:
    QString m_textString;
    GLText m_text;
};

TEST(GLWidgetPaint, RenderersPaintInLayerOrder)
{
    QStringList log;
    RefreshTick tick;
    GLWidget view(nullptr, &tick);
    view.resize(100, 80);
    // Added top layer first: the list, not the adding order, decides.
    view.addRenderer(new FillRenderer("green", 5, Qt::green, QRect(0, 0, 50, 80), &log));
    view.addRenderer(new FillRenderer("red", 0, Qt::red, {}, &log));
    ASSERT_TRUE(test::showAndWait(view));
    log.clear();
    const QImage image = view.grabFramebuffer();
    EXPECT_EQ(log, QStringList({"red paint", "green paint"}));
    ASSERT_EQ(image.size(), QSize(100, 80));
    EXPECT_EQ(QColor(image.pixel(10, 40)), QColor(Qt::green));
    EXPECT_EQ(QColor(image.pixel(90, 40)), QColor(Qt::red));
}

TEST(GLWidgetPaint, TwoViewsShareOneGradientCentredInTheWindow)
{
    RefreshTick tick;
    QWidget window;
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QColor(60, 80, 100));   // room for the gradient both ways
    window.setPalette(palette);
    auto* layout = new QHBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* left = new GLWidget(&window, &tick);
    auto* right = new GLWidget(&window, &tick);
    layout->addWidget(left);
    layout->addWidget(right);
    window.resize(400, 200);
    ASSERT_TRUE(test::showAndWait(window));
    ASSERT_EQ(left->windowShare(), QRectF(0, 0, 0.5, 1));
    ASSERT_EQ(right->windowShare(), QRectF(0.5, 0, 0.5, 1));

    const QImage a = left->grabFramebuffer();
    const QImage b = right->grabFramebuffer();
    const int mid = a.height() / 2;
    // Brightest towards the window's centre, darker at its outer edges.
    EXPECT_GT(qGray(a.pixel(a.width() - 1, mid)), qGray(a.pixel(0, mid)) + 15);
    EXPECT_GT(qGray(b.pixel(0, mid)), qGray(b.pixel(b.width() - 1, mid)) + 15);
    // The two halves meet without a step (the dither adds at most 3).
    EXPECT_NEAR(qGray(a.pixel(a.width() - 1, mid)), qGray(b.pixel(0, mid)), 5);
    EXPECT_NEAR(qGray(a.pixel(0, mid)), qGray(b.pixel(b.width() - 1, mid)), 5);
}

class TextPaint : public ::testing::TestWithParam<bool> {};

TEST_P(TextPaint, DrawsTheStringWhereItWasAsked)
{
    RefreshTick tick;
    GLWidget view(nullptr, &tick);
    view.resize(300, 120);
    view.addRenderer(new FillRenderer("black", 0, Qt::black));
    auto* text = new TextRenderer("HALVORN 12.5 m", GetParam());
    view.addRenderer(text);
    ASSERT_TRUE(test::showAndWait(view));
    const QImage image = view.grabFramebuffer();
    ASSERT_TRUE(text->text().ready());
    // The text sits on the baseline 10 px above the bottom, starting 10 px in.
    const int lit = test::brightPixels(image, QRect(10, image.height() - 50, 280, 40));
    EXPECT_GT(lit, 200);
    EXPECT_EQ(test::brightPixels(image, QRect(0, 0, 300, 40)), 0);
    EXPECT_EQ(test::brightPixels(image, QRect(0, 0, 8, 120)), 0);
}

INSTANTIATE_TEST_SUITE_P(CachedAndUncached, TextPaint, ::testing::Values(false, true));

TEST(GLWidgetPaint, CachedTextUploadsEachGlyphOnce)
{
    RefreshTick tick;
    GLWidget view(nullptr, &tick);
    view.resize(200, 80);
    auto* text = new TextRenderer("12.5 m", true);
    view.addRenderer(text);
    ASSERT_TRUE(test::showAndWait(view));
    view.grabFramebuffer();
    EXPECT_EQ(text->text().cachedGlyphCount(), 6u);
    const int uploads = text->text().glyphUploads();
    EXPECT_EQ(uploads, 6);
    view.grabFramebuffer();
    EXPECT_EQ(text->text().glyphUploads(), uploads);
}

} // namespace
} // namespace opengl
