// The view's own measurement tool, driven by real mouse events: what it draws,
// read back from the framebuffer.

#include "opengl/tools/MeasurementToolRenderer.h"

#include "application/project/ProjectSettings.h"
#include "opengl/widget/GLWidget.h"
#include "opengl/widget/RefreshTick.h"
#include "opengl/widget/tests/ViewTestSupport.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace opengl {
namespace {

// The held argument is the state after the event, so a press passes the left button and a release
// passes none.
void send(QWidget& widget, QEvent::Type type, QPoint at, Qt::MouseButtons held)
{
    QMouseEvent event(type, at, widget.mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

void drag(QWidget& widget, QPoint from, QPoint to)
{
    send(widget, QEvent::MouseButtonPress, from, Qt::LeftButton);
    // A stop halfway makes the drag look like a real one: from (40, 150) to (200, 150) it passes
    // (120, 150). The last move reaches the end point before the button is let go.
    send(widget, QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
    send(widget, QEvent::MouseMove, to, Qt::LeftButton);
    send(widget, QEvent::MouseButtonRelease, to, Qt::NoButton);
}

bool isRegionRed(QRgb pixel)
{
    const QColor c(pixel);
    // The limits leave room for edge pixels blended slightly with the black background, yet keep
    // out the white of the label, which is high in all three channels.
    return c.red() > 200 && c.green() < 60 && c.blue() < 60;
}

int redIn(const QImage& image, const QRect& area)
{
    int count = 0;
    // QRect's bottom and right are the last row and column inside it, hence <=. The area must lie
    // within the image, since nothing is clipped here.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += isRegionRed(image.pixel(x, y));
    return count;
}

struct MeasurePaint : ::testing::Test {
    void SetUp() override
    {
        view.resize(240, 200);
        view.addRenderer(new test::FillRenderer("black", 0, Qt::black));
        ASSERT_TRUE(test::showAndWait(view));
        // The fixture leaves the view with the measure tool chosen, so a test can start dragging
        // at once.
        view.onSetToolType(ToolType::measure);
    }
    // Declared before the view, which is given its address and is destroyed first.
    RefreshTick tick;
    GLWidget view{nullptr, &tick};
};

TEST_F(MeasurePaint, ADragWithTheMeasureToolDrawsTheSegmentAndItsLength)
{
    ASSERT_NE(view.getMeasurementToolRenderer(), nullptr);
    // With no red before the drag, any red found later must come from the measurement.
    EXPECT_EQ(redIn(view.grabFramebuffer(), QRect(0, 0, 240, 200)), 0);

    drag(view, QPoint(40, 150), QPoint(200, 150));
    const gui::MeasurementTool* tool = view.getMeasurementToolRenderer()->tool();
    ASSERT_EQ(tool->points().size(), 2u);
    ASSERT_EQ(tool->results().size(), 1u);
    // The length is the distance on the plane between the points under the press and the release.
    QVector3D from;
    QVector3D to;
    ASSERT_TRUE(view.getWorldCoordinate(40.0f, 150.0f, from));
    ASSERT_TRUE(view.getWorldCoordinate(200.0f, 150.0f, to));
    ASSERT_GT(from.distanceToPoint(to), 0.0f);
    // The tolerance is relative, one part in 10000 of the length, so it does not depend on the
    // camera's distance.
    EXPECT_NEAR(tool->results()[0], from.distanceToPoint(to), 1e-4 * from.distanceToPoint(to));

    // The strip checked first covers rows 147 to 153 and 120 columns well inside the end points.
    // More than 100 red pixels there mean a line that runs nearly all the way.
    const QImage image = view.grabFramebuffer();
    // The segment along row 150 and nothing red far from it.
    EXPECT_GT(redIn(image, QRect(60, 147, 120, 7)), 100);
    EXPECT_EQ(redIn(image, QRect(0, 0, 240, 60)), 0);
    // The white label sits above the segment's middle.
    EXPECT_GT(test::brightPixels(image, QRect(70, 100, 100, 46), 200), 20);
}

TEST_F(MeasurePaint, AnAreaIsDrawnAsItsOutline)
{
    // In this mode the two ends of the drag are opposite corners, here columns 40 to 200 and rows
    // 60 to 160.
    view.onPropertyChanged(ePropertyMeasureMode, 2);
    drag(view, QPoint(40, 60), QPoint(200, 160));
    const QImage image = view.grabFramebuffer();
    // Left and right edges, and the inside left empty.
    EXPECT_GT(redIn(image, QRect(37, 80, 7, 60)), 40);
    // Seven columns centred on 200, over 60 rows that stay clear of the corners. The horizontal
    // edges therefore add nothing to the count.
    EXPECT_GT(redIn(image, QRect(197, 80, 7, 60)), 40);
    EXPECT_EQ(redIn(image, QRect(60, 80, 120, 60)), 0);
}

TEST_F(MeasurePaint, ChoosingTheSelectToolClearsTheMeasurement)
{
    drag(view, QPoint(40, 150), QPoint(200, 150));
    // Shows that there is something to clear; otherwise the zero below would prove nothing.
    ASSERT_GT(redIn(view.grabFramebuffer(), QRect(60, 147, 120, 7)), 100);
    view.onPropertyChanged(ePropertyViewToolType, 0);
    EXPECT_EQ(redIn(view.grabFramebuffer(), QRect(0, 0, 240, 200)), 0);
}

// The region colour the user chose on the settings page draws the
// measurement, in views made before and after the choice.
TEST(MeasurePaintColours, TheMeasurementTakesTheRegionColourOfTheSettings)
{
    // The settings object is never passed to the view, so the colour has to reach the measurement
    // without the test's help.
    app::ProjectSettings project;
    QColor green(0, 255, 0);
    project.display.onSetRegionColour(green);
    RefreshTick tick;
    GLWidget view{nullptr, &tick};
    view.resize(240, 200);
    view.addRenderer(new test::FillRenderer("black", 0, Qt::black));
    ASSERT_TRUE(test::showAndWait(view));
    view.onSetToolType(ToolType::measure);
    drag(view, QPoint(40, 150), QPoint(200, 150));

    // Grabs a new frame on each call, so a colour changed in between is seen. The matcher is a
    // plain function pointer, which works because the lambdas passed in capture nothing.
    const auto count = [&view](bool (*match)(const QColor&)) {
        const QImage image = view.grabFramebuffer();
        int n = 0;
        for (int y = 147; y < 154; ++y)
            for (int x = 60; x < 180; ++x)
                n += match(QColor(image.pixel(x, y))) ? 1 : 0;
        return n;
    };
    const auto isGreen = [](const QColor& c) { return c.green() > 200 && c.red() < 60 && c.blue() < 60; };
    const auto isBlue = [](const QColor& c) { return c.blue() > 200 && c.red() < 60 && c.green() < 60; };
    EXPECT_GT(count(isGreen), 100);
    QColor blue(0, 0, 255);
    // No new drag follows: the measurement already on the screen must change its colour.
    project.display.onSetRegionColour(blue);
    EXPECT_GT(count(isBlue), 100) << "a later choice redraws the measurement";
}

} // namespace
} // namespace opengl
