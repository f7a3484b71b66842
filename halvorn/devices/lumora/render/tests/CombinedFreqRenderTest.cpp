// The combined-frequency renderer drawn by Mesa off-screen: the blended fan,
// the fan of the current frequency, both fans of the dual display, and where
// the second fan lies for the view's hit test.

#include "devices/lumora/render/CombinedFreqRenderer.h"
#include "devices/lumora/render/DeviceLumoraRenderer.h"
#include "devices/lumora/render/tests/FakeFanSource.h"
#include "devices/lumora/render/tests/RenderSupport.h"
#include "opengl/testsupport/OffscreenGL.h"

#include <gtest/gtest.h>

#include <cmath>

namespace opengl {
namespace {

using test::keep;

// The two levels lie far enough apart that one grey value tells which frequency was drawn, and
// their mean of 125 marks an even blend.
constexpr std::uint8_t kLowLevel = 200;
constexpr std::uint8_t kHighLevel = 50;

CTgtImg lowFrame(double range) { return test::flatFrame(48, 400, 45, range, kLowLevel, false); }
CTgtImg highFrame(double range) { return test::flatFrame(48, 400, 45, range, kHighLevel, true); }

// Draws through one renderer that lives for a whole test, so frames shown one after the other
// build up both frequencies in it. Each test gets a fresh fixture, and with it the source's
// default settings.
class CombinedRender : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_gl.valid());
        // greyAt() reads the red channel and compares it with the raw pixel level, which works
        // because this palette shows a level as a grey of about the same value.
        m_source.paletteName = QStringLiteral("Grey Scale");
        m_renderer.initialise(m_gl.gl());
        ASSERT_NE(m_renderer.program(), 0u);
    }
    void TearDown() override { m_renderer.releaseGL(m_gl.gl()); }

    // Takes the frame as the newest of the model and draws it.
    QImage show(const CTgtImg& frame, const test::View& view)
    {
        // The order matters: the source must hold the frame before update() takes it into the
        // renderer, and painting comes after the clear to black, so whatever is not covered by a
        // fan reads 0.
        m_source.show(frame);
        GLContext& gl = m_gl.gl();
        view.set(gl);
        m_renderer.update(gl, m_source, frame);
        m_gl.begin(Qt::black);
        m_renderer.paintGL(gl, m_source, gl.m_camera, gl.m_projection, frame, 1.0f);
        return m_gl.read().convertToFormat(QImage::Format_RGB32);
    }
    static int greyAt(const QImage& image, const test::View& view, double x, double y)
    {
        return QColor(image.pixel(view.pixelOf(x, y))).red();
    }

    // Declared before the renderer and therefore destroyed after it, so the context outlives the
    // object that draws with it.
    test::OffscreenGL m_gl{QSize(test::kRenderSize, test::kRenderSize)};
    test::FakeFanSource m_source;
    CombinedFreqRenderer m_renderer;
};

TEST_F(CombinedRender, TheBlendedFanShowsHighNearAndLowFar)
{
    // A 40 m fan: the band is 5 m wide about 7.5 m, so high to 5 m, low from 10 m.
    const test::View view{48.0};
    m_source.configuredRange = 40.0;
    m_source.frequency = 3;
    // This picture is thrown away. The call loads the high frequency, which the renderer must keep
    // when the low frame follows.
    show(highFrame(40.0), view);
    const QImage image = show(lowFrame(40.0), view);
    keep(image, QStringLiteral("combined-blended"));
    struct Case {
        double range;
        int grey;
    };
    // 4.5 m and 11 m lie just outside the two ends of the band and must show one frequency
    // unmixed; at 7.5 m, the middle, the expected grey is (50 + 200) / 2 = 125.
    const Case cases[] = {{3.0, kHighLevel}, {4.5, kHighLevel}, {7.5, (kHighLevel + kLowLevel) / 2},
                          {11.0, kLowLevel}, {30.0, kLowLevel}};
    for (const Case& c : cases)
        EXPECT_NEAR(greyAt(image, view, 0.0, c.range), c.grey, 10) << "at " << c.range << " m";
}

TEST_F(CombinedRender, ASingleModeShowsTheCurrentFrequencyOnly)
{
    const test::View view{24.0};
    m_source.configuredRange = 20.0;
    struct Case {
        int mode;
        bool highLast;
        int grey;   // straight ahead at 10 m; -1 for nothing drawn
    };
    // Mode 0 shows the low frequency and mode 1 the high, whichever frame came last; mode 2
    // follows the newest frame. Modes 4 and -1 stand for values without a picture and must leave
    // the view black.
    const Case cases[] = {{0, false, kLowLevel}, {1, true, kHighLevel}, {2, false, kLowLevel},
                          {2, true, kHighLevel}, {4, false, -1},        {-1, true, -1}};
    for (const Case& c : cases) {
        m_source.frequency = c.mode;
        // The other frequency goes in first, so both are loaded and a wrong choice shows up as the
        // other level and not as an empty fan.
        show(c.highLast ? lowFrame(20.0) : highFrame(20.0), view);
        const QImage image = show(c.highLast ? highFrame(20.0) : lowFrame(20.0), view);
        const int grey = greyAt(image, view, 0.0, 10.0);
        if (c.grey < 0)
            EXPECT_EQ(grey, 0) << "mode " << c.mode;
        else
            EXPECT_NEAR(grey, c.grey, 8) << "mode " << c.mode << (c.highLast ? " high" : " low") << " last";
    }
}

TEST_F(CombinedRender, TheBrightestAndStretchedSamplesShowThePalettesLastEntry)
{
    // Through the renderer's own repeating palette texture: a lookup at 1.0 or
    // beyond it would wrap round to the darkest entries.
    const test::View view{24.0};
    m_source.configuredRange = 20.0;
    m_source.paletteName = QStringLiteral("Fire 1");
    struct Case {
        const char* what;
        int mode;
        std::uint8_t level;
        bool stretched;
        int entry;
    };
    // In the stretched case the upper bound is 200, so a level of 250 lies beyond the top and must
    // be held at entry 255. The plain case checks that an ordinary level still picks the entry of
    // its own number.
    const Case cases[] = {{"brightest, single", 0, 255, false, 255}, {"brightest, blended", 3, 255, false, 255},
                          {"stretched past the top", 0, 250, true, 255}, {"plain", 0, 100, false, 100}};
    for (const Case& c : cases) {
        m_source.frequency = c.mode;
        m_source.dynamicRange = c.stretched;
        m_source.upper = c.stretched ? 200 : 255;
        // Both frequencies carry the same level, so the expected colour does not depend on which
        // of them, or what mix, is drawn at a point.
        show(test::flatFrame(48, 400, 45, 20.0, c.level, true), view);
        const QImage image = show(test::flatFrame(48, 400, 45, 20.0, c.level, false), view);
        keep(image, QStringLiteral("combined-bright"));
        // One point nearer and one farther than the 7.5 m blend distance, so the blended case
        // samples both sides of it.
        for (double at : {5.0, 15.0})
            EXPECT_LE(test::colourDistance(QColor(image.pixel(view.pixelOf(0.0, at))),
                                           test::paletteColour(m_gl.gl(), m_source.paletteName, c.entry)),
                      4)
                << c.what << " at " << at << " m";
    }
}

TEST_F(CombinedRender, TheDualDisplayStacksTheHighFanAboveTheLowAndMatchesTheGoldenPicture)
{
    const test::View view{24.0};
    m_source.configuredRange = 10.0;
    m_source.dual = true;
    // The layout is chosen from the view's size: 800 x 600 stacks the fans, while the 1000 x 600
    // of the hit test below puts them side by side.
    m_renderer.resizeGL(m_gl.gl(), 800, 600);
    ASSERT_TRUE(m_renderer.stacked());
    show(highFrame(10.0), view);
    const QImage image = show(lowFrame(10.0), view);
    keep(image, QStringLiteral("combined-dual-stacked"));
    // The high fan starts a range and an eighth above the sonar.
    EXPECT_EQ(m_renderer.secondFanOffset(m_source), QVector3D(0.0f, 11.25f, 0.0f));
    // The low fan ends at 10 m and the high one begins at 10 x 9/8 = 11.25 m, so 5 m into the high
    // fan is 16.25 m in the view, and 10.6 m falls in the gap.
    EXPECT_NEAR(greyAt(image, view, 0.0, 5.0), kLowLevel, 8);
    EXPECT_NEAR(greyAt(image, view, 0.0, 11.25 + 5.0), kHighLevel, 8);
    EXPECT_EQ(greyAt(image, view, 0.0, 10.6), 0) << "the gap between the fans";

    const QImage golden(QStringLiteral(HALVORN_LUMORA_GOLDEN "/combined-dual-stacked.png"));
    ASSERT_FALSE(golden.isNull()) << "missing golden picture";
    ASSERT_EQ(golden.size(), image.size());
    // Half a percent of the pixels may differ, which leaves room for small changes along edges but
    // not for a fan that has moved. The sizes are checked first because the comparison goes pixel
    // by pixel.
    EXPECT_LE(test::differingPixels(image, golden, 24), test::kRenderSize * test::kRenderSize / 200);
}

TEST_F(CombinedRender, TheOtherFrequencyShowsAnEmptyFanUntilItsFirstFrame)
{
    m_source.configuredRange = 10.0;
    m_source.start = 20.0;
    m_source.end = -20.0;
    m_source.dual = true;
    m_renderer.resizeGL(m_gl.gl(), 800, 600);
    // Not transmitting: the configured +-20 degrees; transmitting: the frame's +-45.
    for (bool transmitting : {false, true}) {
        // A new renderer for each turn, since one that had already taken a high frame would not
        // show the empty fan. TearDown() knows nothing of it, so it is released by hand below.
        CombinedFreqRenderer fresh;
        fresh.initialise(m_gl.gl());
        fresh.resizeGL(m_gl.gl(), 800, 600);
        m_source.sending = transmitting;
        const CTgtImg frame = lowFrame(10.0);
        m_source.show(frame);
        fresh.update(m_gl.gl(), m_source, frame);
        const auto& high = fresh.highState();
        // The empty fan has just its two edge bearings, held in radians and with the positive,
        // left-hand edge first.
        ASSERT_EQ(high.bearings.size(), 2u);
        EXPECT_NEAR(high.bearings.front() * 180 / M_PI, transmitting ? 45.0 : 20.0, 1e-9);
        EXPECT_NEAR(high.bearings.back() * 180 / M_PI, transmitting ? -45.0 : -20.0, 1e-9);
        EXPECT_EQ(high.frequencyIndex, 2);
        fresh.releaseGL(m_gl.gl());
    }
}

TEST_F(CombinedRender, TheHitTestAndImageRectangleCoverBothFansOfTheDualDisplay)
{
    const test::View view{24.0};
    m_source.configuredRange = 10.0;
    m_source.dual = true;
    m_renderer.resizeGL(m_gl.gl(), 1000, 600);
    ASSERT_FALSE(m_renderer.stacked());
    show(highFrame(10.0), view);
    show(lowFrame(10.0), view);
    // Beside: left by 10 (sin 60 + sin 60) and a sixth more.
    const double dx = -10.0 * 2 * std::sin(M_PI / 3) * 7 / 6;
    // The spread comes from the configured +-60 degrees, not from the frames' +-45: 20 x sin 60 x
    // 7/6 is about 20.21 m to the left.
    EXPECT_NEAR(m_renderer.secondFanOffset(m_source).x(), dx, 1e-4);
    const QRectF rect = m_renderer.getImageRect(m_source);
    EXPECT_TRUE(rect.contains(QPointF(dx, 9.0)));
    EXPECT_TRUE(rect.contains(QPointF(0.0, 9.0)));
    struct Case {
        QPointF point;
        bool hit;
    };
    // The point 7.5 m right of the second apex and 1 m ahead lies at about 82 degrees, outside
    // that fan's sector, and is too far from the first fan as well. The last point, 3 m left and 5
    // m ahead, is 31 degrees off and 5.8 m out, a hit.
    const Case cases[] = {{{0.0, 5.0}, true},   {{dx, 5.0}, true},   {{dx, 10.5}, false},
                          {{dx + 7.5, 1.0}, false}, {{0.0, 10.5}, false}, {{dx - 3.0, 5.0}, true}};
    for (const Case& c : cases) {
        // Starts at a value no hit may leave behind, so the zero expected on a hit must have been
        // written by the call.
        double distance = 99.0;
        EXPECT_EQ(m_renderer.screenToImage(m_source, c.point, distance), c.hit)
            << c.point.x() << ", " << c.point.y();
        if (c.hit) {
            EXPECT_EQ(distance, 0.0);
        }
    }
    // In a view with a second renderer the dual display behaves as the single one.
    m_renderer.setAloneInView(false);
    // The offset falls back to zero, and the middle of the second fan, a hit a moment ago, now
    // misses.
    EXPECT_EQ(m_renderer.secondFanOffset(m_source), QVector3D());
    double distance = 99.0;
    EXPECT_FALSE(m_renderer.screenToImage(m_source, QPointF(dx, 5.0), distance));
}

TEST_F(CombinedRender, TheFanViewMakesTheRendererTheSettingNames)
{
    auto source = std::make_shared<test::FakeFanSource>();
    source->mode = QStringLiteral("Combined Frequency");
    source->show(lowFrame(10.0));
    GLContext& gl = m_gl.gl();
    DeviceLumoraRenderer view(source, nullptr, false);
    view.initialiseGL(gl);
    EXPECT_NE(dynamic_cast<CombinedFreqRenderer*>(view.imageRenderer()), nullptr);
    source->mode = QStringLiteral("Sonar");
    // The changed setting takes effect here: prepareGL() replaces the image renderer without the
    // view being initialised again.
    view.prepareGL(gl);
    EXPECT_EQ(dynamic_cast<CombinedFreqRenderer*>(view.imageRenderer()), nullptr);
    EXPECT_EQ(view.displayMode(), QStringLiteral("Sonar"));
    ASSERT_NE(view.gridRenderer(), nullptr);
    view.cleanup(gl);
    // A zoom view keeps to its own image renderer even when the setting asks for the combined one.
    DeviceLumoraRenderer zoomView(source, nullptr, true);
    source->mode = QStringLiteral("Combined Frequency");
    zoomView.initialiseGL(gl);
    EXPECT_EQ(dynamic_cast<CombinedFreqRenderer*>(zoomView.imageRenderer()), nullptr);
    EXPECT_NE(zoomView.zoomImageRenderer(), nullptr);
    zoomView.cleanup(gl);
}

} // namespace
} // namespace opengl
