// The zoom outline in the main fan view: its corners, and how dragging and
// wheeling over it reach the model, never for a replayed sonar.

#include "FakeLumoraModels.h"

#include <QMouseEvent>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace gui {
namespace {

// The events carry fixed button and wheel data, while positions go to the overlay as separate
// points. Moves are sent with a null event, so hovering and panning have to follow from the point
// alone.
struct ZoomOutline : ::testing::Test {
    std::shared_ptr<test::FakeZoomModel> model = std::make_shared<test::FakeZoomModel>();
    AcousticZoomOverlayRenderer outline{model};
    QMouseEvent press{QEvent::MouseButtonPress, QPointF(), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier};
    QWheelEvent wheel{QPointF(), QPointF(), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false};
};

TEST_F(ZoomOutline, CornersRunFromTheLowerYEdgeRoundTheArea)
{
    // The rectangle spans x 1 to 4 and y 2 to 6, so the walk is (1, 6), (4, 6), (4, 2), (1, 2),
    // with a zero z after each pair.
    const std::vector<float> corners = AcousticZoomOverlayRenderer::outlineOf(QRectF(1, 2, 3, 4));
    EXPECT_EQ(corners, (std::vector<float>{1, 6, 0, 4, 6, 0, 4, 2, 0, 1, 2, 0}));
}

TEST_F(ZoomOutline, DraggingInsidePansByTheSonarPlaneOffset)
{
    model->plane.shift = QVector3D(0, 1, 0);   // the view point (0, 3) is (0, 4) in the sonar plane
    EXPECT_TRUE(outline.hitTest({0, 3, 0}, {}));
    outline.mousePressEvent(&press, {0, 3, 0}, {});
    EXPECT_TRUE(outline.isDragging());
    EXPECT_TRUE(outline.isHovering());
    outline.mouseMoveEvent(nullptr, {1, 3.5f, 0}, {});
    outline.mouseMoveEvent(nullptr, {9, 9, 0}, {});   // dragging goes on outside
    ASSERT_EQ(model->pans.size(), 2u);
    EXPECT_EQ(model->pans[0], QVector3D(1, 0.5f, 0));
    // Each pan is measured from the previous move, not from the press: (9, 9) less (1, 3.5) gives
    // (8, 5.5), where the press point would give (9, 6).
    EXPECT_EQ(model->pans[1], QVector3D(8, 5.5f, 0));
    outline.mouseReleaseEvent();
    EXPECT_FALSE(outline.isDragging());
    // With the drag over, the same far point pans nothing and instead ends the hover.
    outline.mouseMoveEvent(nullptr, {9, 9, 0}, {});
    EXPECT_FALSE(outline.isHovering());
    EXPECT_EQ(model->pans.size(), 2u);
}

TEST_F(ZoomOutline, APressOutsideOrWithTheZoomOffTakesNothing)
{
    outline.mousePressEvent(&press, {5, 4, 0}, {});
    EXPECT_FALSE(outline.isDragging());
    model->enabled = false;
    EXPECT_FALSE(outline.hitTest({0, 4, 0}, {}));
    outline.mousePressEvent(&press, {0, 4, 0}, {});
    EXPECT_FALSE(outline.isDragging());
    model->enabled = true;
    // The zoom is switched on again first, so the refusal can come from the empty area alone.
    model->area = QRectF();
    EXPECT_FALSE(outline.hitTest({0, 0, 0}, {})) << "a null area contains nothing";
}

TEST_F(ZoomOutline, WheelingZoomsOnlyWhileHovering)
{
    outline.mouseWheelEvent(&wheel, {0, 4, 0});
    EXPECT_TRUE(model->scrolls.empty());
    // Hovering is set by a move, not by the wheel event's own point, which is why the identical
    // wheel call above was ignored.
    outline.mouseMoveEvent(nullptr, {0, 4, 0}, {});
    outline.mouseWheelEvent(&wheel, {0, 4, 0});
    ASSERT_EQ(model->scrolls.size(), 1u);
    EXPECT_EQ(model->scrolls[0].second, 120);
    outline.mouseFocusRelease();
    EXPECT_FALSE(outline.isHovering());
}

TEST_F(ZoomOutline, AReplayedSonarsOutlineCannotBeMoved)
{
    model->plane.passive = true;
    EXPECT_FALSE(outline.hitTest({0, 4, 0}, {}));
    // The point lies inside the area, so the passive plane is what blocks press, move and wheel.
    outline.mousePressEvent(&press, {0, 4, 0}, {});
    outline.mouseMoveEvent(nullptr, {1, 4, 0}, {});
    outline.mouseWheelEvent(&wheel, {0, 4, 0});
    EXPECT_FALSE(outline.isDragging());
    EXPECT_FALSE(outline.isHovering());
    EXPECT_TRUE(model->pans.empty());
    EXPECT_TRUE(model->scrolls.empty());
}

} // namespace
} // namespace gui
