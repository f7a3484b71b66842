// What the view puts on the screen: layer order, the background gradient
// across the window and text, read back from the framebuffer.

#include "opengl/text/GLText.h"
#include "opengl/widget/GLWidget.h"
#include "opengl/widget/RefreshTick.h"
#include "opengl/widget/tests/ViewTestSupport.h"

#include <QHBoxLayout>

#include <string>
#include <utility>

#include <gtest/gtest.h>

namespace opengl {
namespace {

using test::FillRenderer;

// Lets a view drive a GLText directly: the view's initialise, paint and cleanup calls go straight
// to m_text. It sits on layer 1, so it is painted over a fill on layer 0. The base class gets a
// null log, so this renderer records nothing and the tests look at pixels and glyph counters
// instead.
class TextRenderer : public test::RecordingRenderer {
public:
    // The position counts upwards from the bottom of the view, so the default (10, 10) puts the
    // baseline 10 px above the lower edge. An alignment of 0 sets no flag at all.
    TextRenderer(QString text, bool caching, QPointF at = QPointF(10, 10), int alignment = 0)
        : RecordingRenderer("text", 1, nullptr), m_textString(std::move(text)), m_at(at), m_alignment(alignment)
    {
        m_text.setFontSize(32);
        // White is what brightPixels can tell apart from the black fill that the pixel tests put
        // underneath.
        m_text.setColour(Qt::white);
        m_text.setAllowCaching(caching);
    }
    void initialiseGL(GLContext& gl) override { m_text.initialiseGL(gl); }
    void paintGL(GLContext& gl) override { m_text.draw2D(gl, m_textString, m_at, m_alignment, 1.0f); }
    void cleanup(GLContext& gl) override { m_text.cleanup(gl); }
    // Gives a test the counters and the ready state. The reference is good only as long as the
    // renderer itself lives.
    GLText& text() { return m_text; }

private:
    QString m_textString;
    QPointF m_at;
    int m_alignment;
    GLText m_text;
};

// Leftmost and rightmost columns holding a bright pixel; (-1, -1) when none.
std::pair<int, int> brightColumns(const QImage& image)
{
    // -1 marks "nothing found yet", and since x never goes below 0 it cannot be mistaken for a
    // column.
    int first = -1;
    int last = -1;
    for (int x = 0; x < image.width(); ++x) {
        // Each column is tested as a strip one pixel wide and as high as the image. Dark columns
        // are skipped and do not end the search, so gaps between letters do no harm: bright
        // columns 12, 13 and 40 give (12, 40).
        if (test::brightPixels(image, QRect(x, 0, 1, image.height())) == 0)
            continue;
        if (first < 0)
            first = x;
        last = x;
    }
    return {first, last};
}

TEST(GLWidgetPaint, RenderersPaintInLayerOrder)
{
    // Declared before the view so that it is destroyed after it; the renderers hold a pointer to
    // this list.
    QStringList log;
    RefreshTick tick;
    GLWidget view(nullptr, &tick);
    view.resize(100, 80);
    // Added top layer first: the list, not the adding order, decides.
    view.addRenderer(new FillRenderer("green", 5, Qt::green, QRect(0, 0, 50, 80), &log));
    view.addRenderer(new FillRenderer("red", 0, Qt::red, {}, &log));
    ASSERT_TRUE(test::showAndWait(view));
    // Showing the view may already have painted frames. Clearing here leaves only the entries of
    // the frame grabbed next.
    log.clear();
    const QImage image = view.grabFramebuffer();
    EXPECT_EQ(log, QStringList({"red paint", "green paint"}));
    // The pixel positions below hold only if one widget unit is one image pixel, so a scaled
    // framebuffer stops the test here.
    ASSERT_EQ(image.size(), QSize(100, 80));
    // Column 10 lies inside the green rectangle (columns 0 to 49) and column 90 outside it, where
    // the red layer below must still show.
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
    // Without margins and spacing each view gets exactly 200 of the 400 px, which the shares of
    // 0.5 below depend on.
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
    // Both samples of a view come from the same row, so only the horizontal part of the gradient
    // can make them differ.
    const int mid = a.height() / 2;
    // Brightest towards the window's centre, darker at its outer edges.
    EXPECT_GT(qGray(a.pixel(a.width() - 1, mid)), qGray(a.pixel(0, mid)) + 15);
    EXPECT_GT(qGray(b.pixel(0, mid)), qGray(b.pixel(b.width() - 1, mid)) + 15);
    // The two halves meet without a step (the dither adds at most 3).
    EXPECT_NEAR(qGray(a.pixel(a.width() - 1, mid)), qGray(b.pixel(0, mid)), 5);
    // The outer edges are equally far from the window's centre, so one shared gradient gives them
    // the same grey. A gradient centred in each view would already fail the comparisons above.
    EXPECT_NEAR(qGray(a.pixel(0, mid)), qGray(b.pixel(b.width() - 1, mid)), 5);
}

// The parameter is the caching flag of GLText: both ways of drawing have to pass the same pixel
// checks.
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
    // Checked only after a frame, since the text is initialised by the view and not by the test.
    // It also separates text that failed to load from text drawn in the wrong place.
    ASSERT_TRUE(text->text().ready());
    // The text sits on the baseline 10 px above the bottom, starting 10 px in.
    const int lit = test::brightPixels(image, QRect(10, image.height() - 50, 280, 40));
    // The area covers rows 70 to 109 of 120, just above the baseline at row 110.
    EXPECT_GT(lit, 200);
    EXPECT_EQ(test::brightPixels(image, QRect(0, 0, 300, 40)), 0);
    // The text starts at column 10; stopping at column 7 leaves two columns for soft glyph edges.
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
    // The string has six different characters, '1', '2', '.', '5', ' ' and 'm', so the space
    // counts as a glyph too.
    EXPECT_EQ(text->text().cachedGlyphCount(), 6u);
    const int uploads = text->text().glyphUploads();
    EXPECT_EQ(uploads, 6);
    // A second frame with the same string must be served from the cache, so the upload counter
    // stays at 6.
    view.grabFramebuffer();
    EXPECT_EQ(text->text().glyphUploads(), uploads);
}

TEST(GLWidgetPaint, TextIsAlignedOnItsAnchorAndCentreWinsOverRight)
{
    struct Case {
        const char* name;
        int alignment;
    };
    const Case cases[] = {
        {"left", Qt::AlignLeft},
        {"right", Qt::AlignRight},
        {"centre", Qt::AlignHCenter},
        {"centre and right", Qt::AlignHCenter | Qt::AlignRight},
    };
    constexpr int kAnchor = 200;
    for (const Case& c : cases) {
        // Each alignment runs with and without the cache, on a new view each time, so no glyphs or
        // camera state carry over between the eight runs.
        for (const bool caching : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (caching ? ", cached" : ", glyph by glyph"));
            RefreshTick tick;
            GLWidget view(nullptr, &tick);
            view.resize(400, 80);
            view.addRenderer(new FillRenderer("black", 0, Qt::black));
            view.addRenderer(new TextRenderer("HALVORN", caching, QPointF(kAnchor, 30), c.alignment));
            ASSERT_TRUE(test::showAndWait(view));
            const auto [first, last] = brightColumns(view.grabFramebuffer());
            ASSERT_GE(first, 0) << "nothing drawn";
            // Compared as a whole value and not bit by bit: the case with both flags set must fall
            // through to the centre branch.
            if (c.alignment == Qt::AlignLeft) {
                EXPECT_GE(first, kAnchor);
            } else if (c.alignment == Qt::AlignRight) {
                EXPECT_LE(last, kAnchor + 1);
                EXPECT_GT(kAnchor - first, 60) << "the whole text lies left of the anchor";
            } else {
                // The middle of the lit columns stands for the middle of the text: 141 and 261
                // give 201, which is within 6 of the anchor. Side bearings of the first and last
                // letter keep it from being exact.
                EXPECT_NEAR((first + last) / 2.0, kAnchor, 6.0);
            }
        }
    }
}

TEST(GLWidgetPaint, CachedTextOfOnlyNewlinesDrawsNothing)
{
    RefreshTick tick;
    GLWidget view(nullptr, &tick);
    view.resize(200, 80);
    view.addRenderer(new FillRenderer("black", 0, Qt::black));
    auto* text = new TextRenderer("\n\n", true, QPointF(10, 60));
    view.addRenderer(text);
    ASSERT_TRUE(test::showAndWait(view));
    const QImage image = view.grabFramebuffer();
    // Without this a text that never loaded would also leave the image black and pass the check
    // below.
    ASSERT_TRUE(text->text().ready());
    EXPECT_EQ(test::brightPixels(image, image.rect()), 0);
    // Newlines must not take a place in the cache either.
    EXPECT_EQ(text->text().cachedGlyphCount(), 0u);
}

} // namespace
} // namespace opengl
