// The distance marker reaching a sonar view as view property 78 (relayed by
// the view controls as the view controller wires them) and leaving it as 79:
// what the view draws, read back from the framebuffer.

#include "views/ViewControls.h"
#include "devices/lumora/views/DeviceSonarWidget.h"

#include "opengl/render/ViewProperties.h"
#include "opengl/sonar/SonarGLWidget.h"
#include "opengl/tools/DistanceMarkerToolRenderer.h"
#include "opengl/widget/RefreshTick.h"
#include "opengl/widget/tests/ViewTestSupport.h"

#include <gtest/gtest.h>

namespace views {
namespace test {
namespace {

// Counts the pixels near pure yellow. QRect's bottom() and right() are the last row and column
// inside the area, hence the <= in both loops. The area must lie within the image.
int yellowIn(const QImage& image, const QRect& area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c(image.pixel(x, y));
            count += c.red() > 200 && c.green() > 200 && c.blue() < 60;
        }
    return count;
}

// The limit for green is lower than the one for yellow, so darker greens and the smoothed edges of
// text count too.
int greenIn(const QImage& image, const QRect& area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c(image.pixel(x, y));
            count += c.green() > 100 && c.red() < 60 && c.blue() < 60;
        }
    return count;
}

int markerRenderers(opengl::GLWidget& gl)
{
    int count = 0;
    // Renderers are told apart by their label; the comparison is by text, not by pointer.
    for (opengl::GLRendererBase* r : gl.getRenderers().renderers())
        count += r->getLabel() == QLatin1String(gui::DistanceMarkerToolRenderer::kDistanceMarkerToolLabel);
    return count;
}

TEST(DistanceMarkerView, TheMarkerPropertyAddsOneMarkerThatTheViewDrawsAndTheRemovalTakesItAway)
{
    opengl::RefreshTick tick;
    DeviceSonarWidget view(nullptr, &tick);
    ViewControls controls;
    QObject::connect(&controls, &ViewControls::propertyChanged, &view, &ViewWidget::onPropertyChanged);
    view.resize(320, 240);
    ASSERT_TRUE(opengl::test::showAndWait(view));
    opengl::SonarGLWidget& gl = *view.glWidget();
    // Grabbed before the marker exists, as proof that the yellow found later comes from it.
    const QImage before = gl.grabFramebuffer();
    const int h = before.height();
    const int w = before.width();

    // The marker across the middle of the view, the set point below it.
    QVector3D middle;
    QVector3D lower;
    ASSERT_TRUE(gl.getWorldCoordinate(w / 2.0f, h / 2.0f, middle));
    ASSERT_TRUE(gl.getWorldCoordinate(w / 2.0f, h * 0.8f, lower));
    QVector3D left;
    ASSERT_TRUE(gl.getWorldCoordinate(w * 0.25f, h / 2.0f, left));
    gui::DistanceMarkerSettings settings;
    settings.markerPosition = {double(middle.x()), double(middle.y()), 0.0};
    settings.setPointPosition = {double(lower.x()), double(lower.y()), 0.0};
    // From a quarter of the width to the middle is a quarter of the view, so twice that is half of
    // it. In an image 320 wide the marker runs from 80 to 240.
    settings.width = 2.0 * double(middle.x() - left.x());   // half the view wide
    auto tool = gui::DistanceMarkerToolPtr::create();
    tool->onSetDistanceMarkerSettings(settings);
    tool->onEnableTool(true);

    // A strip seven rows high that stops 8 pixels short of both marker ends: at 320 by 240 it
    // covers columns 88 to 231 and rows 117 to 123.
    const QRect markerRow(w / 4 + 8, h / 2 - 3, w / 2 - 16, 7);
    EXPECT_EQ(yellowIn(before, markerRow), 0);

    controls.onPropertyChanged(opengl::ePropertyAddRenderer, QVariant::fromValue(tool));
    // The same tool a second time must not add a second renderer.
    controls.onPropertyChanged(opengl::ePropertyAddRenderer, QVariant::fromValue(tool));
    EXPECT_EQ(markerRenderers(gl), 1);
    const QImage shown = gl.grabFramebuffer();
    // At a width of 320 this asks for more than 130 yellow pixels in a strip of 144 columns, so a
    // line one pixel thick with small gaps passes.
    EXPECT_GT(yellowIn(shown, markerRow), w / 2 - 30);
    // Outside the marker's width nothing is yellow.
    EXPECT_EQ(yellowIn(shown, QRect(0, h / 2 - 3, w / 4 - 8, 7)), 0);
    // The offsets in green in the lower left.
    EXPECT_GT(greenIn(shown, QRect(10, h - 140, 150, 40)), 30);

    // The removal needs no tool in its value; the marker is found without it.
    controls.onPropertyChanged(opengl::ePropertyRemoveRenderer, QVariant());
    EXPECT_EQ(markerRenderers(gl), 0);
    EXPECT_EQ(yellowIn(gl.grabFramebuffer(), markerRow), 0);
}

TEST(DistanceMarkerView, AValueThatCarriesNoToolAddsNothing)
{
    opengl::RefreshTick tick;
    DeviceSonarWidget view(nullptr, &tick);
    view.onPropertyChanged(opengl::ePropertyAddRenderer, QVariant(5));
    // The right type, but with a null pointer inside: checking the type of the value alone would
    // let this one through.
    view.onPropertyChanged(opengl::ePropertyAddRenderer, QVariant::fromValue(gui::DistanceMarkerToolPtr()));
    EXPECT_EQ(markerRenderers(*view.glWidget()), 0);
}

} // namespace
} // namespace test
} // namespace views
