// The tracking overlay drawn in a real OpenGL context: the marks land where
// the targets are, in their colour, and nothing is drawn while disabled.

#include "devices/lumora/render/overlays/DeviceLumoraTrackingRenderer.h"
#include "OverlayPaintSupport.h"

#include <gtest/gtest.h>

namespace gui {
namespace {

// Tracking is always reported as enabled here, so when nothing is drawn the cause is the
// renderer's own state.
struct Model : TrackingOverlayModel {
    bool targetTrackingEnabled() const override { return true; }
    TrackingDrawSettings trackingDrawSettings() const override { return settings; }
    TrackingDrawSettings settings;
};

struct TrackingPaint : ::testing::Test {
    void SetUp() override
    {
        ASSERT_TRUE(offscreen.valid());
        test::setUpView(offscreen.gl());
        renderer.initialise(offscreen.gl());
    }
    // The renderer's GL objects are released here, while the context in offscreen still exists.
    void TearDown() override { renderer.cleanup(offscreen.gl()); }

    QImage paint()
    {
        // Each picture starts from black, so any colour found in it comes from the marks.
        offscreen.begin(Qt::black);
        renderer.draw(offscreen.gl());
        return offscreen.read();
    }

    // The order of these members matters: the renderer is initialised from model and so must
    // follow it, and offscreen, declared first, is destroyed last.
    opengl::test::OffscreenGL offscreen{QSize(test::kViewPixels, test::kViewPixels)};
    std::shared_ptr<Model> model = std::make_shared<Model>();
    DeviceLumoraTrackingRenderer renderer{model};
};

// The size is the full extent on both axes, so the mark is a circle with a radius of half of it.
TrackedTargetReport at(float x, float y, double size, std::uint32_t flags)
{
    TrackedTargetReport t;
    t.position = QVector3D(x, y, 0);
    t.a = size;
    t.b = size;
    t.flags = flags;
    return t;
}

TEST_F(TrackingPaint, AClickAndTrackTargetIsARingOfItsSize)
{
    renderer.onSetDetectedTargetsColour(Qt::green);
    TrackedTargetsStatus status;
    status.targets = {at(2, 1, 10, 0)};   // radius 5 m about (2, 1)
    renderer.onSetTargetTrackingStatus(status);
    const QImage image = paint();
    test::keepPicture(image, QStringLiteral("tracking-ring"));
    // The three points lie 5 m from the centre to the right, above and to the left. The search
    // covers a neighbourhood because a thin line may fall on the next pixel.
    EXPECT_GT(test::strongestNear(image, 7, 1, &QColor::green), 200);
    EXPECT_GT(test::strongestNear(image, 2, 6, &QColor::green), 200);
    EXPECT_GT(test::strongestNear(image, -3, 1, &QColor::green), 200);
    EXPECT_EQ(test::pixelAt(image, 2, 1), QColor(Qt::black)) << "only the ring is drawn";
    // This point is about 4.2 m from the centre, inside the ring, so it would be green if the ring
    // were filled.
    EXPECT_EQ(test::pixelAt(image, 5, 4), QColor(Qt::black));

    renderer.onSetTargetTrackingState(false);
    const QImage off = paint();
    EXPECT_EQ(test::strongestNear(off, 7, 1, &QColor::green), 0);
}

TEST_F(TrackingPaint, ATooCloseKorrantTargetIsABandThatBlinks)
{
    model->settings.trackingType = eKorrant;
    TrackedTargetsStatus status;
    // The target's size of 1 plays no part, as the band has a fixed size in pixels.
    status.targets = {at(0, 0, 1, 0x1 | 0x8)};
    renderer.onSetTargetTrackingStatus(status);
    // The band lies between 21 and 30 pixels from its centre.
    const float middle = 25.5f * test::kViewMetres / test::kViewPixels;
    // The alpha changes only through the slot call between the two pictures, so no timer is
    // involved.
    const QImage first = paint();
    renderer.onSetChangeTransparency();
    const QImage second = paint();
    test::keepPicture(first, QStringLiteral("tracking-band-a"));
    test::keepPicture(second, QStringLiteral("tracking-band-b"));
    const int red1 = test::pixelAt(first, middle, 0).red();
    const int red2 = test::pixelAt(second, middle, 0).red();
    // Over black, the red value is the alpha times 255: 51 for 0.2 and 230 for 0.9. Taking the
    // smaller and the larger keeps the check independent of the phase the renderer starts in.
    EXPECT_EQ(std::min(red1, red2), qRound(0.2 * 255)) << red1 << " " << red2;
    EXPECT_EQ(std::max(red1, red2), qRound(0.9 * 255)) << red1 << " " << red2;
    // The centre stays black because the band has a hole with a radius of 21 pixels.
    EXPECT_EQ(test::pixelAt(first, 0, 0), QColor(Qt::black));
}

} // namespace
} // namespace gui
