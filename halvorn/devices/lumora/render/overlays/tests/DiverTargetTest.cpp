// The diver target marker: a left click inside the sector sets and sends
// it, a click outside clears it on this side only, and disabling or closing
// clears it on both.

#include "FakeLumoraModels.h"

#include <QMouseEvent>

#include <gtest/gtest.h>

namespace gui {
namespace {

// The renderer shares the model with the test, which sets the sonar's state in it and reads back
// what was sent. The model has to be declared first because members are built in order and the
// renderer takes it.
struct DiverTarget : ::testing::Test {
    void SetUp() override { renderer.onDiverTargetEnabled(true); }
    std::shared_ptr<test::FakeDiverModel> model = std::make_shared<test::FakeDiverModel>();
    DiverTargetRenderer renderer{model};
    // The events carry only the button; the clicked world point is passed to mousePressEvent
    // separately, so their own position stays empty.
    QMouseEvent left{QEvent::MouseButtonPress, QPointF(), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier};
    QMouseEvent right{QEvent::MouseButtonPress, QPointF(), Qt::RightButton, Qt::RightButton, Qt::NoModifier};
};

TEST_F(DiverTarget, ALeftClickInsideTheSectorSetsAndSendsTheTarget)
{
    // A shift of 1 separates the two planes: the click at (2, 3) in the view is (3, 3) for the
    // sonar, and that is what is both kept and sent.
    model->plane.shift = QVector3D(1, 0, 0);
    renderer.mousePressEvent(&left, {2, 3, 0}, {});
    ASSERT_TRUE(renderer.hasLocalTarget());
    EXPECT_EQ(renderer.localTarget(), QVector3D(3, 3, 0));
    ASSERT_EQ(model->sent.size(), 1u);
    EXPECT_EQ(model->sent[0], QVector3D(3, 3, 0));
}

TEST_F(DiverTarget, AClickOutsideClearsTheLocalTargetWithoutSending)
{
    renderer.mousePressEvent(&left, {2, 3, 0}, {});
    renderer.onDiverTargetReceived(1, 1, 0);
    // The sector spans x from -8 to 8, so 20 is outside. The sent list must still hold only the
    // first click's target.
    renderer.mousePressEvent(&left, {20, 3, 0}, {});
    EXPECT_FALSE(renderer.hasLocalTarget());
    EXPECT_EQ(model->sent.size(), 1u);
    EXPECT_TRUE(renderer.hasReceivedTarget()) << "the other side's target stays";
}

TEST_F(DiverTarget, OnlyALeftClickOfAnActiveSideCounts)
{
    renderer.mousePressEvent(&right, {2, 3, 0}, {});
    EXPECT_FALSE(renderer.hasLocalTarget());
    model->plane.passive = true;
    renderer.mousePressEvent(&left, {2, 3, 0}, {});
    EXPECT_FALSE(renderer.hasLocalTarget());
    model->plane.passive = false;
    renderer.onDiverTargetEnabled(false);
    // The record is emptied after disabling, so whatever it held before cannot be mistaken for a
    // result of the click.
    model->sent.clear();
    renderer.mousePressEvent(&left, {2, 3, 0}, {});
    EXPECT_FALSE(renderer.hasLocalTarget());
    EXPECT_TRUE(model->sent.empty());
}

TEST_F(DiverTarget, DisablingOrClosingClearsTheTargetOnBothSides)
{
    renderer.mousePressEvent(&left, {2, 3, 0}, {});
    renderer.onDiverTargetEnabled(false);
    EXPECT_FALSE(renderer.hasLocalTarget());
    // The fake model records a request to clear as (0, 0, -1), the same z below zero that a
    // receiver reads as no target.
    EXPECT_EQ(model->sent.back(), QVector3D(0, 0, -1));
    model->sent.clear();
    // Closing sends the clearing message again, exactly once, although the target is already gone
    // and the marker disabled.
    renderer.onAppClosing();
    EXPECT_EQ(model->sent, (std::vector<QVector3D>{QVector3D(0, 0, -1)}));
}

TEST_F(DiverTarget, AReceivedTargetBelowTheSurfaceMeansNone)
{
    renderer.onDiverTargetReceived(1, 2, 0.5);
    EXPECT_TRUE(renderer.hasReceivedTarget());
    renderer.onDiverTargetReceived(0, 0, -1);
    EXPECT_FALSE(renderer.hasReceivedTarget());
}

TEST_F(DiverTarget, TheCrossScalesWithTheRange)
{
    const std::vector<float> cross = DiverTargetRenderer::crossVertices();
    ASSERT_EQ(cross.size(), 24u);
    // The cross is scaled by the range over 12, here 24 / 12 = 2. So (1, 0) lands at 1 + 2 = 3,
    // and -0.2 becomes 2 - 0.4 = 1.6.
    const QMatrix4x4 m = DiverTargetRenderer::crossMatrix({1, 2, 0}, 24.0);
    EXPECT_EQ(m.map(QVector3D(1, 0, 0)), QVector3D(3, 2, 0));
    EXPECT_EQ(m.map(QVector3D(0, -0.2f, 0)), QVector3D(1, 1.6f, 0));
}

} // namespace
} // namespace gui
