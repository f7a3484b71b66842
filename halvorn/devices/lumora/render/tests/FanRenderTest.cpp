// The fan and grid drawn by Mesa off-screen: pixels read back, compared with
// the palette and with a golden picture; pictures kept as test artefacts.

#include "devices/lumora/render/DeviceLumoraGridRenderer.h"
#include "devices/lumora/render/LumoraRenderer.h"
#include "devices/lumora/render/tests/FakeFanSource.h"
#include "devices/lumora/render/tests/RenderSupport.h"
#include "opengl/palettes/Palettes.h"
#include "opengl/testsupport/OffscreenGL.h"

#include <QDir>
#include <QImage>
#include <QOpenGLFunctions>

#include <gtest/gtest.h>

#include <cmath>

namespace opengl {
namespace {

constexpr int kSize = test::kRenderSize;
using test::colourDistance;
using test::keep;
using test::paletteColour;
using test::View;

const View kFanView;

QPoint pixelOf(double x, double y) { return kFanView.pixelOf(x, y); }

class FanRender : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_gl.valid());
        kFanView.set(m_gl.gl());
        m_renderer.initialise(m_gl.gl());
        ASSERT_NE(m_renderer.program(), 0u);
    }
    void TearDown() override { m_renderer.releaseGL(m_gl.gl()); }

    QImage paint()
    {
        m_gl.begin(Qt::black);
        GLContext& gl = m_gl.gl();
        const CTgtImg empty;
        m_renderer.update(gl, m_source, m_source.frame ? *m_source.frame : empty);
        m_renderer.paintGL(gl, m_source, gl.m_camera, gl.m_projection, m_source.frame ? *m_source.frame : empty, 1.0f);
        return m_gl.read().convertToFormat(QImage::Format_RGB32);
    }

    test::OffscreenGL m_gl{QSize(kSize, kSize)};
    test::FakeFanSource m_source;
    LumoraRenderer m_renderer;
};

TEST_F(FanRender, RangeLinesMapThroughTheNamedPalette)
{
    m_source.paletteName = QStringLiteral("Fire 1");
    m_source.show(test::rampFrame(64, 128, 45, 16));
    const QImage image = paint();
    keep(image, QStringLiteral("fan-fire1"));
    // Straight ahead at a fraction f of the range the pixel is about f x 255.
    for (double f : {0.25, 0.5, 0.75, 0.95}) {
        const QPoint at = pixelOf(0.0, 16.0 * f);
        const int entry = int(std::lround(255 * f));
        const QColor seen(image.pixel(at));
        int nearest = 256;
        for (int e = std::max(0, entry - 3); e <= std::min(255, entry + 3); ++e)
            nearest = std::min(nearest, colourDistance(seen, paletteColour(m_gl.gl(), m_source.paletteName, e)));
        EXPECT_LE(nearest, 6) << "at " << f << " of the range: " << seen.name().toStdString();
    }
    // The brightest sample shows the palette's last entry (not its first).
    CTgtImg bright = test::rampFrame(64, 128, 45, 16);
    std::fill(bright.m_pixels.begin(), bright.m_pixels.end(), 255);
    m_source.show(bright);
    const QImage full = paint();
    EXPECT_LE(colourDistance(QColor(full.pixel(pixelOf(0.0, 8.0))), paletteColour(m_gl.gl(), m_source.paletteName, 255)), 2);
    // Outside the +-45 degree sector and beyond the range: background.
    EXPECT_EQ(QColor(image.pixel(pixelOf(9.0, 3.0))), QColor(Qt::black));
    EXPECT_EQ(QColor(image.pixel(pixelOf(0.0, 17.0))), QColor(Qt::black));
    EXPECT_EQ(QColor(image.pixel(pixelOf(0.0, -1.0))), QColor(Qt::black));
    EXPECT_EQ(m_source.screenLockPixels, unsigned(kSize / 2));
}

TEST_F(FanRender, MatchesTheGoldenPicture)
{
    m_source.paletteName = QStringLiteral("Sonar");
    test::FakeFanSource& s = m_source;
    CTgtImg frame = test::rampFrame(96, 200, 60, 15);
    // A bright target across a few beams and lines.
    for (int r = 120; r < 130; ++r)
        for (int b = 40; b < 50; ++b)
            frame.m_pixels[std::size_t(r) * 96 + std::size_t(b)] = 255;
    s.show(frame);
    const QImage image = paint();
    keep(image, QStringLiteral("fan-sonar"));
    const QImage golden(QStringLiteral(HALVORN_LUMORA_GOLDEN "/fan-sonar.png"));
    ASSERT_FALSE(golden.isNull()) << "missing golden picture";
    ASSERT_EQ(golden.size(), image.size());
    const QImage expected = golden.convertToFormat(QImage::Format_RGB32);
    int different = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            if (colourDistance(QColor(image.pixel(x, y)), QColor(expected.pixel(x, y))) > 24)
                ++different;
    // Rasterisers may differ on edge pixels, not on the picture.
    EXPECT_LE(different, kSize * kSize / 200) << different << " pixels differ";
}

TEST_F(FanRender, AFrameIsUploadedOnceHoweverOftenItIsPainted)
{
    m_source.show(test::rampFrame(32, 64, 30, 10));
    paint();
    paint();
    paint();
    EXPECT_EQ(m_renderer.uploadCount(), 1);
    m_source.show(test::rampFrame(32, 64, 30, 10));
    paint();
    EXPECT_EQ(m_renderer.uploadCount(), 2);
    // A display setting that changes the bytes uploads again.
    m_source.assist = true;
    paint();
    EXPECT_EQ(m_renderer.uploadCount(), 3);
}

TEST_F(FanRender, DynamicRangeSwitchedOnOverAStillFrameMeasuresThatFrame)
{
    // A frozen or paused image: no new frame comes, yet the window the
    // dynamic range draws through must be that of the image shown.
    m_source.paletteName = QStringLiteral("Grey Scale");
    m_source.show(test::rampFrame(64, 128, 45, 16));
    paint();
    paint();
    m_source.dynamicRange = true;
    paint();
    paint();
    EXPECT_NEAR(m_renderer.levels().mean, 127, 1);
    EXPECT_NEAR(m_source.lastMean, 127, 1);
}

TEST_F(FanRender, AFrameWithoutUsableBearingsShowsTheEmptyConfiguredSector)
{
    m_source.paletteName = QStringLiteral("Sonar");
    m_source.configuredRange = 12.0;
    m_source.start = 30.0;
    m_source.end = -30.0;
    CTgtImg frame = test::rampFrame(32, 64, 60, 16);
    frame.m_pixels.resize(100);   // shorter than its lines x beams
    m_source.show(frame);
    const QImage image = paint();
    keep(image, QStringLiteral("fan-empty"));
    const QColor entry0 = paletteColour(m_gl.gl(), m_source.paletteName, 0);
    EXPECT_LE(colourDistance(QColor(image.pixel(pixelOf(0.0, 6.0))), entry0), 2);
    // The configured +-30 degrees, not the frame's +-60, out to 12 m.
    EXPECT_EQ(QColor(image.pixel(pixelOf(8.0, 6.0))), QColor(Qt::black));
    EXPECT_EQ(QColor(image.pixel(pixelOf(0.0, 13.0))), QColor(Qt::black));
    EXPECT_EQ(m_renderer.fanState().bearings.size(), 2u);
}

TEST_F(FanRender, DynamicRangeCutsDarkSamplesAndStretchesTheRest)
{
    m_source.paletteName = QStringLiteral("Grey Scale");
    m_source.dynamicRange = true;
    m_source.lower = 128;
    m_source.upper = 200;
    m_source.show(test::rampFrame(64, 128, 45, 16));
    paint();
    const QImage image = paint();
    keep(image, QStringLiteral("fan-dynamic-range"));
    EXPECT_NEAR(m_source.lastMean, 127, 1);
    EXPECT_FLOAT_EQ(m_source.lastPeak, 255.0f);
    // Below 128 black; at 0.6 x 255 = 153, stretched by 255 / 200 to 195.
    EXPECT_LE(QColor(image.pixel(pixelOf(0.0, 16.0 * 0.4))).red(), 2);
    EXPECT_NEAR(QColor(image.pixel(pixelOf(0.0, 16.0 * 0.6))).red(), 195, 6);
}

class GridRender : public testing::Test {
protected:
    QImage paintGrid(bool labels, const QPointF* pointer = nullptr)
    {
        m_source.labels = labels;
        DeviceLumoraGridRenderer grid(std::shared_ptr<LumoraFanSource>(&m_source, [](LumoraFanSource*) {}), nullptr,
                                      360);
        GLContext& gl = m_gl.gl();
        m_view.set(gl);
        gl.m_appPalette.setColor(QPalette::Text, Qt::white);
        gl.m_appPalette.setColor(QPalette::Highlight, QColor(53, 141, 222));
        grid.initialiseGL(gl);
        if (pointer) {
            Qt::CursorShape cursor = Qt::ArrowCursor;
            grid.mouseMoveEvent(nullptr, QVector3D(*pointer), cursor);
            hovered = grid.isHovering() && cursor == Qt::SizeHorCursor;
        }
        m_gl.begin(Qt::black);
        grid.paintGL(gl, QMatrix4x4(), QMatrix4x4(), nullptr);
        grid.cleanup(gl);
        labelTexts.clear();
        for (const GridLabel& label : grid.state().labels)
            labelTexts << label.text;
        return m_gl.read().convertToFormat(QImage::Format_RGB32);
    }

    test::OffscreenGL m_gl{QSize(kSize, kSize)};
    test::FakeFanSource m_source;
    QStringList labelTexts;
    bool hovered = false;
    View m_view{40.0};
};

TEST_F(GridRender, RangeLabelsAtFiveTenAndFifteenMetres)
{
    ASSERT_TRUE(m_gl.valid());
    m_source.configuredRange = 16.0;
    m_source.start = 45.0;
    m_source.end = -45.0;
    const QImage without = paintGrid(false);
    const QImage with = paintGrid(true);
    keep(with, QStringLiteral("grid-labels"));
    EXPECT_TRUE(labelTexts.contains(QStringLiteral("5.00m")));
    EXPECT_TRUE(labelTexts.contains(QStringLiteral("10.00m")));
    EXPECT_TRUE(labelTexts.contains(QStringLiteral("15.00m")));
    // Grey rings drawn in both; straight ahead at 10 m a ring crosses.
    const QColor ring(without.pixel(m_view.pixelOf(0.0, 10.0)));
    EXPECT_GT(ring.red(), 40) << "no ring at 10 m";
    // Each ring label (end side, just right of the fan's right edge) adds text.
    for (double r : {5.0, 10.0, 15.0}) {
        const double angle = (-45.0 + 90.0) * M_PI / 180.0 - 0.005;
        const QPoint anchor = m_view.pixelOf(r * std::cos(angle), r * std::sin(angle));
        int changed = 0;
        for (int dy = -12; dy <= 12; ++dy)
            for (int dx = -4; dx <= 30; ++dx) {
                const QPoint p = anchor + QPoint(dx, dy);
                if (QRect(0, 0, kSize, kSize).contains(p) && with.pixel(p) != without.pixel(p))
                    ++changed;
            }
        EXPECT_GT(changed, 10) << "no label beside the ring at " << r << " m";
    }
}

TEST_F(GridRender, AnEdgeUnderThePointerIsHighlighted)
{
    ASSERT_TRUE(m_gl.valid());
    m_source.configuredRange = 16.0;
    m_source.start = 45.0;
    m_source.end = -45.0;
    m_source.grid = false;   // the highlight shows without the grid
    const double a = (45.0 + 90.0) * M_PI / 180.0;
    const QPointF onStartEdge(8 * std::cos(a), 8 * std::sin(a));
    const QImage image = paintGrid(false, &onStartEdge);
    keep(image, QStringLiteral("grid-hovered-edge"));
    EXPECT_TRUE(hovered);
    const QColor edge(image.pixel(m_view.pixelOf(onStartEdge.x(), onStartEdge.y())));
    EXPECT_GT(edge.blue(), 150) << edge.name().toStdString();
    const double b = (-45.0 + 90.0) * M_PI / 180.0;
    EXPECT_EQ(QColor(image.pixel(m_view.pixelOf(8 * std::cos(b), 8 * std::sin(b)))), QColor(Qt::black));
}

// A frame of `beams` bearings from `start` to `end` degrees, 10 m long.
CTgtImg frameBetween(double start, double end, int beams = 16)
{
    CTgtImg frame;
    frame.setImageSize(beams, 4);
    frame.m_header.setBearingCount(beams);
    frame.m_header.m_bearings.clear();
    for (int b = 0; b < beams; ++b)
        frame.m_header.m_bearings.push_back((start + (end - start) * b / (beams - 1)) * M_PI / 180.0);
    frame.m_lastRange = 10;
    return frame;
}

// The user's new aperture is drawn at once, while the images still show the
// old one, and the images lead again once they show it; a rename reaches the
// name at the apex.
TEST_F(GridRender, ANewApertureIsDrawnBeforeTheImagesShowItAndARenameReachesTheName)
{
    ASSERT_TRUE(m_gl.valid());
    m_source.start = 45.0;
    m_source.end = -45.0;
    DeviceLumoraGridRenderer grid(std::shared_ptr<LumoraFanSource>(&m_source, [](LumoraFanSource*) {}), nullptr, 360);
    GLContext& gl = m_gl.gl();
    m_view.set(gl);
    grid.initialiseGL(gl);
    const auto paintWith = [&](const CTgtImg& frame) {
        m_gl.begin(Qt::black);
        grid.paintGL(gl, QMatrix4x4(), QMatrix4x4(), &frame);
    };
    const CTgtImg wide = frameBetween(45.0, -45.0);
    paintWith(wide);
    EXPECT_NEAR(grid.state().start, 45.0, 1e-6);

    m_source.start = 30.0;
    m_source.end = -30.0;
    grid.onPropertyChanged(16, 60.0);
    paintWith(wide);
    EXPECT_NEAR(grid.state().start, 30.0, 1e-6) << "the set aperture, not the last image's";
    EXPECT_NEAR(grid.state().end, -30.0, 1e-6);
    paintWith(frameBetween(30.0, -30.0));
    EXPECT_NEAR(grid.state().start, 30.0, 1e-6);
    // Confirmed: what the images show leads again.
    paintWith(frameBetween(40.0, -40.0));
    EXPECT_NEAR(grid.state().start, 40.0, 1e-6);

    const auto nameShown = [&] {
        for (const GridLabel& label : grid.state().labels)
            if (label.isName)
                return label.text;
        return QString();
    };
    EXPECT_EQ(nameShown(), QStringLiteral("ID 3"));
    m_source.name = QStringLiteral("Sonar - Bow");
    grid.onDeviceLabelChanged();
    paintWith(frameBetween(40.0, -40.0));
    EXPECT_EQ(nameShown(), QStringLiteral("Bow"));
    grid.cleanup(gl);
}

// A sonar that pings two frequencies keeps a grid for each fan: the image of
// one frequency moves only that fan's grid, which alone is drawn, and both
// are drawn side by side in the dual display of a sonar alone in its view.
TEST_F(GridRender, EachFrequencyOfATwoFanSonarHasItsOwnGrid)
{
    ASSERT_TRUE(m_gl.valid());
    m_source.twoFans = true;
    m_source.start = 45.0;
    m_source.end = -45.0;
    LumoraRenderer image;
    image.setAloneInView(true);
    DeviceLumoraGridRenderer grid(std::shared_ptr<LumoraFanSource>(&m_source, [](LumoraFanSource*) {}), &image, 360);
    GLContext& gl = m_gl.gl();
    m_view.set(gl);
    grid.initialiseGL(gl);
    ASSERT_NE(grid.state(2), nullptr);
    CTgtImg high = frameBetween(40.0, -40.0);
    high.m_header.m_modeHigh = std::uint16_t(high.m_header.m_modeHigh | (1u << 8));
    ASSERT_EQ(high.getFrequencyIndex(), 2);
    m_gl.begin(Qt::black);
    grid.paintGL(gl, QMatrix4x4(), QMatrix4x4(), &high);
    EXPECT_NEAR(grid.state(2)->start, 40.0, 1e-6) << "the high frequency's grid follows its image";
    EXPECT_NEAR(grid.state(1)->start, 45.0, 1e-6) << "the other keeps the sonar's aperture";
    EXPECT_TRUE(grid.fanVisible(2));
    EXPECT_FALSE(grid.fanVisible(1));
    const CTgtImg low = frameBetween(30.0, -30.0);
    grid.paintGL(gl, QMatrix4x4(), QMatrix4x4(), &low);
    EXPECT_NEAR(grid.state(1)->start, 30.0, 1e-6);
    EXPECT_NEAR(grid.state(2)->start, 40.0, 1e-6) << "an image-driven fan keeps what its images showed";
    EXPECT_TRUE(grid.fanVisible(1));
    EXPECT_FALSE(grid.fanVisible(2));
    m_source.dual = true;
    EXPECT_TRUE(grid.fanVisible(1) && grid.fanVisible(2)) << "the dual display shows both fans";
    image.setAloneInView(false);
    EXPECT_FALSE(grid.fanVisible(2)) << "not when the fan shares its view";
    grid.cleanup(gl);

    m_source.twoFans = false;
    DeviceLumoraGridRenderer single(std::shared_ptr<LumoraFanSource>(&m_source, [](LumoraFanSource*) {}), &image, 360);
    EXPECT_EQ(single.state(2), nullptr);
}

} // namespace
} // namespace opengl
