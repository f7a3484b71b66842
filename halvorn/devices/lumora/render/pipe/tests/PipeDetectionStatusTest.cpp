// How the pipe display takes the tracker's statuses: the pipe centre by
// detection method, clearance and its colour, the one-second history gap, the
// five-second reset, inactive tracking and replays that jump back.

#include "devices/lumora/render/pipe/PipeDetectionRenderer.h"

#include "PipeFixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace opengl {
namespace {

// Tracking starts active because statuses are otherwise ignored. The tests keep the source
// pointer, so a setting changed there reaches the renderer, which holds the same source.
class PipeStatus : public ::testing::Test {
protected:
    void SetUp() override { renderer.onSetPipeDetectionTrackingActive(true); }
    std::shared_ptr<test::FakePipeSource> source = std::make_shared<test::FakePipeSource>();
    PipeDetectionRenderer renderer{source};
    const double t0 = 1.7e9;   // seconds since 1970
};

// With the OD of 0.36, methods 0 and 2 move the centre from the edge at y 2.0 by 0.18 to 2.18,
// while method 1 takes 2.0 as the centre itself. All three statuses carry the time t0, so a status
// as old as the last one must still be accepted.
TEST_F(PipeStatus, TheCentreLiesHalfAnODBeyondTheDetectedEdgeUnlessTemplateMatched)
{
    struct Case {
        int method;
        double centreY;
    };
    for (const Case c : {Case{0, 2.18}, Case{1, 2.0}, Case{2, 2.18}}) {
        source->settings.detectionMethod = c.method;
        renderer.onSetTargetTrackingStatus(test::statusAt(t0, {0, 2.0, 0}));
        EXPECT_NEAR(renderer.pipeCentre().y, c.centreY, 1e-12) << "method " << c.method;
        EXPECT_NEAR(renderer.detectedPosition().y, 2.0, 1e-12);
    }
}

// Method 1 keeps the half-OD shift out of the sums: the position is the centre, and only the
// radius of 0.18 comes off the distance to the gate.
TEST_F(PipeStatus, ClearanceIsMeasuredFromThePipeSurfaceToTheGate)
{
    source->settings.detectionMethod = 1;
    renderer.onSetTargetTrackingStatus(test::statusAt(t0, {0, 1.75, 0}));
    ASSERT_TRUE(renderer.detected());
    // The gate's top edge is at y 2.5, so 0.57 m stay free, more than one OD of 0.36: green.
    EXPECT_NEAR(renderer.clearance(), 0.75 - 0.18, 1e-12);
    EXPECT_EQ(renderer.clearanceColour(), QColor(Qt::green));
    EXPECT_NEAR(renderer.closestGatePoint().y, 2.5, 1e-12);
    EXPECT_NEAR(renderer.nearSurfacePoint().y, 1.75 + 0.18, 1e-12);

    renderer.onSetTargetTrackingStatus(test::statusAt(t0 + 2, {0, 2.2, 0}));
    // At y 2.2 only 0.12 m stay free, less than half an OD (0.18): red.
    EXPECT_NEAR(renderer.clearance(), 0.3 - 0.18, 1e-12);
    EXPECT_EQ(renderer.clearanceColour(), QColor(Qt::red));

    // No target detected: the flag clears, the clearance stays.
    renderer.onSetTargetTrackingStatus(test::statusAt(t0 + 3, {0, 1.5, 0}, false));
    EXPECT_FALSE(renderer.detected());
    EXPECT_NEAR(renderer.clearance(), 0.12, 1e-12);
}

// The gap is strict and counts from the last entry, not the last status: the third status comes
// 0.001 s after the second but 1.001 s after the entry at t0, so it is added.
TEST_F(PipeStatus, AnEntryNeedsMoreThanOneSecond)
{
    renderer.onSetTargetTrackingStatus(test::statusAt(t0, {0, 1.75, 0}));
    ASSERT_EQ(renderer.history().count(), 1);
    renderer.onSetTargetTrackingStatus(test::statusAt(t0 + 1.0, {0, 1.75, 0}));
    EXPECT_EQ(renderer.history().count(), 1);
    renderer.onSetTargetTrackingStatus(test::statusAt(t0 + 1.001, {0, 1.75, 0}));
    EXPECT_EQ(renderer.history().count(), 2);
}

// Index 0 is the newest entry. The five seconds count from the last detection at t0, not from the
// last entry: the status at 5.0 still adds a third one, and a millisecond later all are dropped.
TEST_F(PipeStatus, ALostPipeRepeatsItsLastPositionInRedUntilFiveSecondsPass)
{
    renderer.onSetTargetTrackingStatus(test::statusAt(t0, {0, 1.75, 0}));
    renderer.onSetTargetTrackingStatus(test::statusAt(t0 + 1.5, {0, 0, 0}, false));
    ASSERT_EQ(renderer.history().count(), 2);
    EXPECT_EQ(renderer.history().older(0).colour, QColor(Qt::red));
    EXPECT_NEAR(renderer.history().older(0).position.y, renderer.history().older(1).position.y, 1e-12);
    renderer.onSetTargetTrackingStatus(test::statusAt(t0 + 5.0, {0, 0, 0}, false));
    EXPECT_EQ(renderer.history().count(), 3) << "exactly 5 s: kept";
    renderer.onSetTargetTrackingStatus(test::statusAt(t0 + 5.001, {0, 0, 0}, false));
    EXPECT_EQ(renderer.history().count(), 0) << "beyond 5 s: cleared";
    EXPECT_EQ(renderer.lastDetectionTime(), 0.0);
}

TEST_F(PipeStatus, InactiveTrackingAndOlderStatusesAreIgnored)
{
    renderer.onSetTargetTrackingStatus(test::statusAt(t0, {0, 1.75, 0}));
    renderer.onSetPipeDetectionTrackingActive(false);
    renderer.onSetTargetTrackingStatus(test::statusAt(t0 + 2, {0, 2.2, 0}));
    // Still 1.75 + 0.18 from the first status; the one sent while inactive would have given 2.38.
    EXPECT_NEAR(renderer.pipeCentre().y, 1.93, 1e-12);
    renderer.onSetPipeDetectionTrackingActive(true);
    renderer.onSetTargetTrackingStatus(test::statusAt(t0 - 10, {0, 2.2, 0}));   // a replay jumped back
    EXPECT_NEAR(renderer.pipeCentre().y, 1.93, 1e-12);
    // The repeat signal empties the history and lets earlier times in again, so the same status
    // that was just ignored now moves the centre.
    renderer.onLogRepeating();
    EXPECT_EQ(renderer.history().count(), 0);
    renderer.onSetTargetTrackingStatus(test::statusAt(t0 - 10, {0, 2.2, 0}));
    EXPECT_NEAR(renderer.pipeCentre().y, 2.38, 1e-12);
}

TEST_F(PipeStatus, SettingsMarkTheLayoutAndOnlyRealGatesMoveTheBox)
{
    EXPECT_FALSE(renderer.layoutDirty());
    PipeDisplaySettings settings;
    renderer.onSetPipeDetectionSettings(settings);
    EXPECT_TRUE(renderer.layoutDirty());
    EXPECT_EQ(renderer.gateBox().width, 3.0);
    // Two points enclose no area, so the box keeps the default gate's width of 3 instead of
    // growing to span 10.
    settings.gate = {{0, 0, 0}, {10, 10, 0}};
    renderer.onSetPipeDetectionSettings(settings);
    EXPECT_EQ(renderer.gateBox().width, 3.0);
}

} // namespace
} // namespace opengl
