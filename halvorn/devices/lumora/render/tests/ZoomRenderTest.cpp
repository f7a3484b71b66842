// The zoom view drawn by Mesa off-screen: the main image with the zoom
// sector left out and the frame's zoom image drawn into it.

#include "devices/lumora/render/AcousticZoomRenderer.h"
#include "devices/lumora/render/DeviceLumoraRenderer.h"
#include "devices/lumora/render/tests/FakeFanSource.h"
#include "devices/lumora/render/tests/RenderSupport.h"
#include "opengl/testsupport/OffscreenGL.h"

#include <gtest/gtest.h>

#include <cmath>

namespace opengl {
namespace {

using test::colourDistance;
using test::keep;

// Paints a synthetic frame through the zoom view and reads single pixels back to tell the zoom
// image from the main one. The constants describe one frame, zoomFrame builds it, and along turns
// a beam and a range into a view point that greyAt looks up in the picture. Two tests go without a
// picture: one feeds frames straight to the zoom renderer and reads its state, the other only asks
// views for their bounds.
const test::View kView{20.0};
constexpr int kBeams = 64;
constexpr int kLines = 128;
constexpr double kHalf = 45.0;
constexpr double kRange = 16.0;
// The zoom block: beams 16..31, range lines 40..80 (5 m to 10 m).
constexpr int kZoomFirstBeam = 16;
constexpr int kZoomBeams = 16;
constexpr int kZoomFirstLine = 40;
constexpr int kZoomLastLine = 80;
constexpr int kZoomLines = 32;
// Well away from the zoom image's 128 and 255, so a grey value tells which image was drawn at a
// pixel.
constexpr std::uint8_t kMainLevel = 60;

// The main image at one grey level and a zoom image whose near half is white
// and far half mid grey.
CTgtImg zoomFrame()
{
    CTgtImg frame = test::flatFrame(kBeams, kLines, kHalf, kRange, kMainLevel, false);
    // Range scale P / Q of 1: a zoom line is as deep as a main line.
    frame.m_header.m_param5[4] = 1;
    frame.m_header.m_param5[5] = 1;
    frame.m_header.m_zoomEnabled = 1;
    frame.m_zoomRangeCount = kZoomLines;
    frame.m_zoomBeamCount = kZoomBeams;
    frame.m_zoomFirstBeam = kZoomFirstBeam;
    // The last beam is exclusive: 16 + 16 = 32 for beams 16 to 31.
    frame.m_zoomLastBeam = kZoomFirstBeam + kZoomBeams;
    frame.m_zoomFirstRange = kZoomFirstLine;
    frame.m_zoomLastRange = kZoomLastLine;
    // Stored line by line, 32 x 16 = 512 bytes; the first 256 become white and the rest 128.
    frame.m_zoomPixels.assign(std::size_t(kZoomLines) * kZoomBeams, 0);
    for (int line = 0; line < kZoomLines; ++line)
        std::fill_n(frame.m_zoomPixels.begin() + line * kZoomBeams, kZoomBeams, line < kZoomLines / 2 ? 255 : 128);
    return frame;
}

// The view point at `range` metres along the bearing of the middle of beam `beam`.
QPointF along(const CTgtImg& frame, double beam, double range)
{
    // A fractional beam is interpolated between its two neighbours in the bearing table, so 23.5
    // lies halfway between entries 23 and 24. The whole part is used as an index, so beam must lie
    // within the table and the table must not be empty.
    const auto& b = frame.m_header.m_bearings;
    const double lower = b[std::size_t(std::floor(beam))];
    // Held at the last entry, so that the last beam does not read past the table.
    const double upper = b[std::min(b.size() - 1, std::size_t(std::floor(beam)) + 1)];
    const double bearing = lower + (upper - lower) * (beam - std::floor(beam));
    // The quarter turn puts bearing 0 straight up the y axis and positive bearings to the left, at
    // negative x.
    return QPointF(range * std::cos(bearing + M_PI / 2), range * std::sin(bearing + M_PI / 2));
}

class ZoomRender : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_gl.valid());
        kView.set(m_gl.gl());
        m_source->paletteName = QStringLiteral("Grey Scale");
        m_source->zoom = true;
    }

    // Builds a new renderer for each picture, so nothing uploaded for an earlier frame can show up
    // in a later one. The pixels are read before cleanup.
    QImage paint()
    {
        DeviceLumoraRenderer view(m_source, nullptr, true);
        GLContext& gl = m_gl.gl();
        view.initialiseGL(gl);
        m_gl.begin(Qt::black);
        view.prepareGL(gl);
        view.paintGL(gl);
        const QImage image = m_gl.read().convertToFormat(QImage::Format_RGB32);
        view.cleanup(gl);
        return image;
    }
    int greyAt(const QImage& image, QPointF p) const
    {
        // One channel is enough, because the Grey Scale palette gives red, green and blue the same
        // value.
        return QColor(image.pixel(kView.pixelOf(p.x(), p.y()))).red();
    }

    test::OffscreenGL m_gl{QSize(test::kRenderSize, test::kRenderSize)};
    std::shared_ptr<test::FakeFanSource> m_source = std::make_shared<test::FakeFanSource>();
};

TEST_F(ZoomRender, TheZoomImageFillsItsSectorNearLinesFirst)
{
    const CTgtImg frame = zoomFrame();
    m_source->show(frame);
    const QImage image = paint();
    keep(image, QStringLiteral("zoom-view"));
    // Beams 16 to 31 have their centre at 16 + 8 - 0.5 = 23.5.
    const double middle = kZoomFirstBeam + kZoomBeams / 2.0 - 0.5;
    // Row 0 of the zoom block is its nearest line: white from 5 to 7.5 m, grey beyond.
    EXPECT_GE(greyAt(image, along(frame, middle, 6.0)), 245);
    EXPECT_NEAR(greyAt(image, along(frame, middle, 9.0)), 128, 8);
    // The main image outside the zoom sector, in range and in bearing.
    EXPECT_NEAR(greyAt(image, along(frame, middle, 12.0)), kMainLevel, 8);
    EXPECT_NEAR(greyAt(image, along(frame, middle, 3.0)), kMainLevel, 8);
    // Beam 40 is outside the zoom beams although 8 m is inside the zoom's ranges, so only the
    // bearing keeps the zoom image away.
    EXPECT_NEAR(greyAt(image, along(frame, kBeams / 2.0 + 8, 8.0)), kMainLevel, 8);
}

// Starts from a frame that is drawn and spoils one thing per case, so a failing case points at the
// one condition that was missed.
TEST_F(ZoomRender, OnlyAUsableZoomImageOfASwitchedOnZoomIsDrawn)
{
    struct Case {
        const char* name;
        // A plain function pointer suffices, since the lambdas capture nothing.
        void (*change)(CTgtImg&, test::FakeFanSource&);
        bool drawn;
    };
    const Case cases[] = {
        {"usable", [](CTgtImg&, test::FakeFanSource&) {}, true},
        {"zoom switched off on the sonar", [](CTgtImg&, test::FakeFanSource& s) { s.zoom = false; }, false},
        {"frame's zoom flag off", [](CTgtImg& f, test::FakeFanSource&) { f.m_header.m_zoomEnabled = 0; }, false},
        {"zoom pixels shorter than lines x beams",
         [](CTgtImg& f, test::FakeFanSource&) { f.m_zoomPixels.resize(f.m_zoomPixels.size() - 1); }, false},
        {"zoom beams beyond the bearing table", [](CTgtImg& f, test::FakeFanSource&) { f.m_zoomFirstBeam = 60; },
         false},
        {"negative first zoom beam", [](CTgtImg& f, test::FakeFanSource&) { f.m_zoomFirstBeam = -4; }, false},
        {"one zoom beam", [](CTgtImg& f, test::FakeFanSource&) {
             f.m_zoomBeamCount = 1;
             // Shrunk to 32 lines x 1 beam so that the length still fits, which leaves the beam
             // count as the only ground for refusal.
             f.m_zoomPixels.resize(kZoomLines);
         }, false},
        {"main image without bearing table", [](CTgtImg& f, test::FakeFanSource&) { f.m_header.setBearingCount(0); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The source is shared by all cases, and one of them switches the zoom off.
        m_source->zoom = true;
        CTgtImg frame = zoomFrame();
        // Worked out before the change, because the last case empties the bearing table that along
        // reads.
        const QPointF inside = along(frame, kZoomFirstBeam + kZoomBeams / 2.0 - 0.5, 6.0);
        c.change(frame, *m_source);
        m_source->show(frame);
        const int grey = greyAt(paint(), inside);
        // Only an upper bound is asked when nothing is to be drawn: the pixel may show the main
        // level of 60 or, with no main image either, the black background.
        if (c.drawn)
            EXPECT_GE(grey, 245);
        else
            EXPECT_LE(grey, kMainLevel + 8) << "zoom pixels drawn";
    }
}

TEST_F(ZoomRender, ALaterFrameWithoutZoomImageTakesTheOldOneAway)
{
    GLContext& gl = m_gl.gl();
    AcousticZoomRenderer renderer;
    renderer.setZoomView(true);
    renderer.initialise(gl);
    m_source->show(zoomFrame());
    renderer.update(gl, *m_source, *m_source->frame);
    EXPECT_FALSE(renderer.fanState().vertices.empty());
    EXPECT_DOUBLE_EQ(renderer.fanState().minRange, kZoomFirstLine * kRange / kLines);
    EXPECT_DOUBLE_EQ(renderer.fanState().maxRange, kZoomLastLine * kRange / kLines);
    EXPECT_EQ(renderer.fanState().bearings.size(), std::size_t(kZoomBeams));
    EXPECT_DOUBLE_EQ(renderer.fanState().bearings.front(), m_source->frame->m_header.m_bearings[kZoomFirstBeam]);
    CTgtImg plain = zoomFrame();
    // The zoom pixels stay in the frame; clearing the flag alone must empty the vertices left from
    // the frame before.
    plain.m_header.m_zoomEnabled = 0;
    m_source->show(plain);
    renderer.update(gl, *m_source, *m_source->frame);
    EXPECT_TRUE(renderer.fanState().vertices.empty());
    renderer.releaseGL(gl);
}

// Needs no GL set-up. Both views exist before replaying is switched on, so the box has to be
// worked out from the source at each call and not kept from construction.
TEST_F(ZoomRender, TheZoomViewBoundsTheWidestFanOrTheReplayedArea)
{
    m_source->widest = QRectF(-8.66, 0, 17.32, 10);
    m_source->area = QRectF(-1, 4, 2, 3);
    DeviceLumoraRenderer zoomView(m_source, nullptr, true);
    DeviceLumoraRenderer mainView(m_source, nullptr, false);
    EXPECT_EQ(zoomView.boundingBox(), m_source->widest);
    m_source->replaying = true;
    EXPECT_EQ(zoomView.boundingBox(), m_source->area);
    // Replaying changes the bounds of the zoom view only.
    EXPECT_NE(mainView.boundingBox(), m_source->area);
}

} // namespace
} // namespace opengl
