// The terrain relief drawn by Mesa off-screen, seen from above: the fan's
// echo levels through the palette, whatever the relief's height.

#include "devices/lumora/render/DeviceLumoraRenderer.h"
#include "devices/lumora/render/SonarTerrainRenderer.h"
#include "devices/lumora/render/tests/FakeFanSource.h"
#include "devices/lumora/render/tests/RenderSupport.h"
#include "opengl/testsupport/OffscreenGL.h"

#include <gtest/gtest.h>

#include <cmath>

namespace opengl {
namespace {

class ReliefSource : public test::FakeFanSource {
public:
    float zScale() const override { return relief; }
    float relief = 1.0f;
};

TEST(TerrainRender, TheReliefShowsTheEchoLevelsThroughThePalette)
{
    test::OffscreenGL offscreen{QSize(test::kRenderSize, test::kRenderSize)};
    ASSERT_TRUE(offscreen.valid());
    const test::View view{20.0};
    auto source = std::make_shared<ReliefSource>();
    source->paletteName = QStringLiteral("Grey Scale");
    source->mode = QStringLiteral("Sonar Terrain");
    source->show(test::rampFrame(64, 128, 45, 16));
    for (float relief : {0.0f, 5.0f}) {
        source->relief = relief;
        DeviceLumoraRenderer fanView(source, nullptr);
        GLContext& gl = offscreen.gl();
        view.set(gl);
        fanView.initialiseGL(gl);
        ASSERT_NE(dynamic_cast<SonarTerrainRenderer*>(fanView.imageRenderer()), nullptr);
        offscreen.begin(Qt::black);
        fanView.paintGL(gl);
        const QImage image = offscreen.read().convertToFormat(QImage::Format_RGB32);
        const auto* terrain = static_cast<SonarTerrainRenderer*>(fanView.imageRenderer());
        EXPECT_EQ(terrain->mesh().columns, 64);
        fanView.cleanup(gl);
        test::keep(image, QStringLiteral("terrain-relief-%1").arg(int(relief)));
        // At a fraction f of the range the grey is about f x 255 (10 degrees
        // off the centre line, clear of the grid's lines).
        const double a = 10.0 * M_PI / 180.0;
        for (double f : {0.25, 0.5, 0.9}) {
            const QPoint p = view.pixelOf(16.0 * f * std::sin(a), 16.0 * f * std::cos(a));
            EXPECT_NEAR(QColor(image.pixel(p)).red(), 255 * f, 12) << "relief " << relief << " at " << f;
        }
        EXPECT_EQ(QColor(image.pixel(view.pixelOf(9.0, 3.0))), QColor(Qt::black)) << "outside the sector";
    }
}

} // namespace
} // namespace opengl
