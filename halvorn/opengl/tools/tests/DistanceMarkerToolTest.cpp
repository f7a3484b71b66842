// The distance marker's model and its renderer's drags, mirrored and not.

#include "opengl/tools/DistanceMarkerToolRenderer.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace gui {
namespace {

// The marker and the set point lie far apart, so a press on one cannot catch the other.
DistanceMarkerSettings invertedSettings()
{
    DistanceMarkerSettings settings;
    settings.inverted = true;
    settings.markerPosition = {0.0, 2.0, 0.0};
    settings.setPointPosition = {5.0, 5.0, 0.0};
    return settings;
}

TEST(DistanceMarker, AnInvertedMarkerIsHitAndDraggedWhereItIsDrawn)
{
    auto tool = DistanceMarkerToolPtr::create();
    tool->onSetDistanceMarkerSettings(invertedSettings());
    DistanceMarkerToolRenderer renderer(tool);
    QSignalSpy moved(tool.data(), &DistanceMarkerTool::setDistanceMarkerPosition);
    // Starts away from 0 so that the 0.0 checked below must have been written by a hit test.
    double distance = 1.0;
    // Inversion flips the sign of y on screen: a marker stored at y = 2 is hit at -2 only.
    EXPECT_FALSE(renderer.hitTest({0, 2, 0}, {}, 0.1, distance));
    EXPECT_TRUE(renderer.hitTest({0, -2, 0}, {}, 0.1, distance));
    EXPECT_EQ(distance, 0.0);

    Qt::CursorShape cursor = Qt::ArrowCursor;
    renderer.mousePressEvent(nullptr, {0, -2, 0}, {}, 0.1, cursor);
    EXPECT_TRUE(tool->m_markerDragged);
    // The drag undoes the flip, so world y = -3 is stored as 3, while x = 0.5 is stored unchanged.
    renderer.mouseMoveEvent(nullptr, {0.5f, -3, 0}, {}, 0.1, cursor);
    EXPECT_DOUBLE_EQ(tool->settings().markerPosition.y, 3.0);
    EXPECT_DOUBLE_EQ(tool->settings().markerPosition.x, 0.5);
    ASSERT_EQ(moved.count(), 1);
    renderer.mouseReleaseEvent(nullptr, cursor);
    EXPECT_FALSE(tool->m_markerDragged);
    // Without a drag the position is taken as it is (an altimeter value).
    tool->moveDistanceMarker({0, 4, 0});
    EXPECT_DOUBLE_EQ(tool->settings().markerPosition.y, 4.0);
}

// The press at y = 0.55 is 0.05 from both the set point at 0.5 and the marker at 0.6, well within
// the radius of 0.2. The set point takes precedence, and the marker must not move with it.
TEST(DistanceMarker, APointInsideBothHitSquaresDragsTheSetPoint)
{
    auto tool = DistanceMarkerToolPtr::create();
    DistanceMarkerSettings settings;
    settings.setPointPosition = {0.0, 0.5, 0.0};
    settings.markerPosition = {0.0, 0.6, 0.0};
    tool->onSetDistanceMarkerSettings(settings);
    DistanceMarkerToolRenderer renderer(tool);
    QSignalSpy setPoint(tool.data(), &DistanceMarkerTool::setSetPoint);
    Qt::CursorShape cursor = Qt::ArrowCursor;
    renderer.mousePressEvent(nullptr, {0, 0.55f, 0}, {}, 0.2, cursor);
    EXPECT_TRUE(tool->m_setPointDragged);
    EXPECT_FALSE(tool->m_markerDragged);
    renderer.mouseMoveEvent(nullptr, {1, 1, 0}, {}, 0.2, cursor);
    ASSERT_EQ(setPoint.count(), 1);
    EXPECT_DOUBLE_EQ(tool->settings().setPointPosition.x, 1.0);
    EXPECT_DOUBLE_EQ(tool->settings().markerPosition.y, 0.6);
}

TEST(DistanceMarker, OffsetTextsLineUpPositiveAndNegativeValues)
{
    EXPECT_EQ(DistanceMarkerToolRenderer::distanceText("Distance X: ", 0.0), "Distance X: 0.00");
    EXPECT_EQ(DistanceMarkerToolRenderer::distanceText("Distance X: ", 1.5), "Distance X:  1.50");
    EXPECT_EQ(DistanceMarkerToolRenderer::distanceText("Distance Y: ", -2.25), "Distance Y: -2.25");
}

} // namespace
} // namespace gui
