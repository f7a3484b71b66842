// The pipe display drawn on a real context with the default gate and a
// detected pipe: the gate outline, the pipe in its clearance colour and the
// warning light are read back where the layout puts them, and the picture is
// kept.

#include "devices/lumora/render/pipe/PipeDetectionRenderer.h"
#include "opengl/testsupport/OffscreenGL.h"

#include "PipeFixtures.h"

#include <QDir>
#include <QPainter>
#include <QOpenGLFunctions>

#include <gtest/gtest.h>

namespace opengl {
namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

void keep(const QImage& image, const QString& name)
{
    QDir().mkpath(QStringLiteral(HALVORN_TEST_ARTEFACTS));
    image.save(QStringLiteral(HALVORN_TEST_ARTEFACTS) + QLatin1Char('/') + name);
}

class PipeDisplayGpu : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(offscreen.valid());
        source->settings.display = true;
        renderer.onSetPipeDetectionSettings(source->settings);   // as the model does once at creation
        renderer.initialiseGL(offscreen.gl());
        renderer.resizeGL(offscreen.gl(), kWidth, kHeight);
    }
    void TearDown() override { renderer.cleanup(offscreen.gl()); }

    QImage paint()
    {
        // The layout settles over a few frames (grid step, time divisions).
        for (int frame = 0; frame < 10; ++frame) {
            offscreen.begin(Qt::black);
            renderer.paintGL(offscreen.gl());
            if (!renderer.layoutDirty())
                break;
        }
        EXPECT_FALSE(renderer.layoutDirty());
        // The display clears to transparent; the colours as they show over black.
        QImage onBlack(kWidth, kHeight, QImage::Format_RGB32);
        onBlack.fill(Qt::black);
        QPainter painter(&onBlack);
        painter.drawImage(0, 0, offscreen.read());
        return onBlack;
    }

    // The widget pixel of a plan-view world point (y upwards), as the
    // display's projection places it.
    QPoint planPixel(double x, double y) const
    {
        const PixelRect& p = renderer.pixelRect(ePlanView);
        const WorldRect& w = renderer.worldRect(ePlanView);
        const double k = (1.04 - 1.0) / 2.0;
        const double fx = (x - (w.left - k * w.width)) / (w.width * 1.04);
        const double fy = (y - (w.bottom - k * w.height)) / (w.height * 1.04);
        return QPoint(int(p.left + fx * p.width), kHeight - 1 - int(p.bottom + fy * p.height));
    }

    // Some pixel within two of the point matches.
    template <typename Match>
    static bool near(const QImage& image, QPoint p, Match match)
    {
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                if (match(image.pixelColor(p + QPoint(dx, dy))))
                    return true;
        return false;
    }

    test::OffscreenGL offscreen{QSize(kWidth, kHeight)};
    std::shared_ptr<test::FakePipeSource> source = std::make_shared<test::FakePipeSource>();
    PipeDetectionRenderer renderer{source};
};

TEST_F(PipeDisplayGpu, TheDefaultGateWithADetectedPipe)
{
    renderer.onSetPipeDetectionTrackingActive(true);
    const double t0 = 1.7e9;
    renderer.onSetTargetTrackingStatus(test::statusAt(t0, {0.5, 2.0, 0}));
    renderer.onSetTargetTrackingStatus(test::statusAt(t0 + 2, {0.4, 1.95, 0}));
    renderer.onSetTargetTrackingStatus(test::statusAt(t0 + 4, {0.3, 1.9, 0}));
    ASSERT_TRUE(renderer.detected());
    const QColor clearance = renderer.clearanceColour();
    // The pipe's surface is 0.24 m from the gate's top edge: between half an OD and one OD.
    ASSERT_EQ(clearance, QColor(Qt::yellow));

    const QImage image = paint();
    keep(image, QStringLiteral("lumora-pipe-display-default-gate.png"));

    // The plan view is the default gate's snapped rectangle.
    EXPECT_DOUBLE_EQ(renderer.worldRect(ePlanView).width, 3.0);
    EXPECT_DOUBLE_EQ(renderer.worldRect(ePlanView).height, 1.5);

    auto green = [](const QColor& c) { return c.green() > 150 && c.red() < 80 && c.blue() < 80; };
    EXPECT_TRUE(near(image, planPixel(0.0, 2.5), green)) << "gate's top edge";
    EXPECT_TRUE(near(image, planPixel(-1.0, 1.0), green)) << "gate's bottom-left corner";
    EXPECT_FALSE(near(image, planPixel(-1.4, 1.2), green)) << "outside the gate";

    // The pipe: its disc half-transparent yellow, beside the centre's marker.
    const app::Vec3 c = renderer.pipeCentre();
    const QColor inside = image.pixelColor(planPixel(c.x - 0.12, c.y));
    EXPECT_GT(inside.red(), 90);
    EXPECT_LT(inside.red(), 170);
    EXPECT_GT(inside.green(), 90);
    EXPECT_LT(inside.blue(), 40);

    // The warning light: a disc 100 pixels across in the legend.
    const PixelRect& legend = renderer.pixelRect(eLegend);
    // Its centre 100 pixels under the "WARNING LIGHT" text, drawn at 0.8 alpha.
    const QPoint light(legend.left + legend.width / 4, kHeight - 1 - (legend.bottom + int(0.75 * legend.height) - 100));
    for (const QPoint offset : {QPoint(0, 0), QPoint(40, 0), QPoint(0, -40)}) {
        const QColor lamp = image.pixelColor(light + offset);
        EXPECT_NEAR(lamp.red(), 204, 12) << "lamp at " << (light + offset).x() << "," << (light + offset).y();
        EXPECT_NEAR(lamp.green(), 204, 12);
        EXPECT_LT(lamp.blue(), 40);
    }
    EXPECT_LT(image.pixelColor(light + QPoint(0, 60)).red(), 60) << "outside the lamp";
}

TEST_F(PipeDisplayGpu, NothingIsDrawnWhileTheDisplayIsOff)
{
    source->settings.display = false;
    offscreen.begin(Qt::blue);
    renderer.paintGL(offscreen.gl());
    const QImage image = offscreen.read();
    EXPECT_EQ(image.pixelColor(10, 10), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(400, 300), QColor(Qt::blue));
}

TEST_F(PipeDisplayGpu, AFlatGateIsDrawnWithoutDividingByZero)
{
    source->settings.gate = {{-1.0, 2.0, 0}, {0.0, 2.0, 0}, {1.0, 2.0, 0}};
    renderer.onSetPipeDetectionSettings(source->settings);
    const QImage image = paint();
    keep(image, QStringLiteral("lumora-pipe-display-flat-gate.png"));
    EXPECT_GT(renderer.worldRect(ePlanView).height, 0.0);
    EXPECT_GT(renderer.pixelRect(ePlanView).width, 0);
    EXPECT_TRUE(near(image, planPixel(0.5, 2.0), [](const QColor& c) { return c.green() > 150; }));
}

} // namespace
} // namespace opengl
