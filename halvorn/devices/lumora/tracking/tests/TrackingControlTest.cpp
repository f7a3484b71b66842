/*
 * Drives the tracking control with stub trackers in place of real ones and checks what it sends to
 * them and what comes back through its hooks. The fixture's factory hands each stub to the control
 * and keeps a plain pointer to it, so a test can read the recorded calls and decide when a posted
 * frame is answered. Answers normally run on the test's own thread, which makes the order of
 * frames, statuses, counts and texts exact. With the threaded flag set before tracking starts, the
 * stub answers from its own worker instead.
 */
#include "StubTracker.h"

#include "devices/lumora/tracking/LumoraTrackingControl.h"

#include "framework/base/DeviceAlerts.h"
#include "support/Eventually.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace gui::lumora;
using lumoratest::StubTracker;

namespace {

// The image has no pixels; the stub records the range count beside the frame id, which is how a
// test sees which frame was posted.
CTgtImg frame(std::uint32_t marker)
{
    CTgtImg image;
    image.m_rangeCount = marker;   // tells the frames apart
    return image;
}

TargetTracking::Target target(std::uint32_t flags, double x = 0.0, double y = 0.0, double a = 0.0, double b = 0.0)
{
    TargetTracking::Target t;
    t.flags = flags;
    t.position = {x, y, 0.0};
    t.a = a;
    t.b = b;
    return t;
}

class TrackingControl : public ::testing::Test {
protected:
    TrackingControl()
    {
        LumoraTrackingControl::Hooks hooks;
        // Runs whenever the control needs a tracker. The control owns the stub, so an entry in
        // trackers dangles once its tracker is replaced or tracking is switched off; after that
        // only the number of entries may be used.
        hooks.factory = [this](int type, TargetTracking::StatusSink sink) -> std::unique_ptr<TargetTracking> {
            auto tracker = std::make_unique<StubTracker>(type, std::move(sink), threaded);
            trackers.push_back(tracker.get());
            return tracker;
        };
        hooks.applyAreaDefinitionTool = [this] { ++areaToolApplied; };
        hooks.setTargetTrackingState = [this](bool on) { states.push_back(on); };
        hooks.setDetectedTargetsColour = [this](const QColor& c) { colours.push_back(c); };
        hooks.setPipeDetectionTrackingActive = [this](bool on) { pipeActive.push_back(on); };
        hooks.pipeDetectionChanged = [this](bool on) { pipeDetection.push_back(on); };
        hooks.postNotification = [this](const QString& text) { notifications.push_back(text); };
        hooks.trackingSensitivityChanged = [this](unsigned v) { sensitivities.push_back(v); };
        hooks.setTemplateImage = [this](const TemplateImage& t) { templates.push_back(t); };
        hooks.alerts = &alerts;
        // With a threaded stub this hook runs on the worker, hence the atomic counter. The counts
        // and texts are plain vectors, to be read only in tests that answer on the test's thread.
        hooks.setTargetTrackingStatus = [this](const TargetTracking::TargetTrackingStatus&) { ++statuses; };
        hooks.sendKorrantCount = [this](const KorrantTargetCount& c) { counts.push_back(c); };
        hooks.trackingText = [this](const QString& t) { texts.push_back(t); };
        control = std::make_unique<LumoraTrackingControl>(hooks);
    }
    // Destroying the control destroys its stub, whose destructor joins the worker, so no hook can
    // still be writing to the members below when they go.
    ~TrackingControl() override { control.reset(); }

    // Valid only while the control still holds the newest tracker; with no tracker made yet,
    // back() on the empty vector is undefined.
    StubTracker& tracker() { return *trackers.back(); }

    bool threaded = false;
    std::vector<StubTracker*> trackers;
    int areaToolApplied = 0;
    std::vector<bool> states, pipeActive, pipeDetection;
    std::vector<QColor> colours;
    std::vector<QString> notifications;
    std::vector<unsigned> sensitivities;
    std::vector<TemplateImage> templates;
    gui::DeviceAlerts alerts;
    std::atomic<int> statuses {0};
    std::vector<KorrantTargetCount> counts;
    std::vector<QString> texts;
    std::unique_ptr<LumoraTrackingControl> control;
};

} // namespace

// Parameters and type are set while tracking is off, so the single tracker made by switching on
// must receive them from what the control has stored. The call list is compared whole: an extra,
// missing or reordered call fails.
TEST_F(TrackingControl, KorrantTrackerIsConfiguredInOrder)
{
    TrackerParameters korrant;
    korrant.sensitivity = 77;
    control->onSetKorrantParameters(korrant);
    control->onSetTargetTrackingType(KorrantTracking);
    control->onSetTargetTrackingState(true);
    ASSERT_EQ(trackers.size(), 1u);
    EXPECT_EQ(tracker().type, KorrantTracking);
    EXPECT_EQ(tracker().calls, (std::vector<std::string> {"setParameters", "setShowDetectedTargets", "setTrackingMode",
                                                          "setMatchTemplateMethod", "setSelectTemplate",
                                                          "setTemplateImage"}));
    EXPECT_EQ(tracker().parameters[0].sensitivity, 77u);
    EXPECT_EQ(states, std::vector<bool> {true});
    EXPECT_EQ(pipeActive, std::vector<bool> {false});
}

// For this application the control reports tracking as on, yet asks the factory for nothing;
// trackingEnabled and hasTracker are therefore separate questions.
TEST_F(TrackingControl, ViewTrackedApplicationsCreateNoTracker)
{
    control->onSetTargetTrackingType(AutoTrackingModel);
    control->onSetTargetTrackingState(true);
    EXPECT_TRUE(trackers.empty());
    EXPECT_FALSE(control->hasTracker());
    EXPECT_EQ(states, std::vector<bool> {true});
    EXPECT_TRUE(control->trackingEnabled());
}

TEST_F(TrackingControl, SwitchingToStingerWhileTrackingReplacesTheTracker)
{
    control->onSetTargetTrackingState(true);
    // Setting the points does not replace the running tracker. The control keeps them, and the
    // stinger tracker made later gets all four in its one parameter block.
    control->onSetAreaDefinitionPoints({{-1.5, 2.5, 0}, {1.5, 2.5, 0}, {1.0, 1.0, 0}, {-1.0, 1.0, 0}});
    ASSERT_EQ(trackers.size(), 1u);
    control->onSetTargetTrackingType(PipeLayStinger);
    ASSERT_EQ(trackers.size(), 2u);
    EXPECT_EQ(tracker().type, PipeLayStinger);
    ASSERT_EQ(tracker().parameters.size(), 1u);
    EXPECT_EQ(tracker().parameters[0].region.size(), 4u);
    EXPECT_EQ(tracker().parameters[0].region[0].x, -1.5);
    EXPECT_EQ(pipeActive.back(), true);
    EXPECT_EQ(pipeDetection.back(), true);
    // Replacing the tracker shows up in the state hook as off and then on again.
    EXPECT_EQ(states, (std::vector<bool> {true, false, true}));
}

// With tracking off, a new application makes no tracker, but the area tool is applied once and the
// pipe detection state is still announced.
TEST_F(TrackingControl, ChangingTheApplicationWhileOffOnlyRefreshes)
{
    control->onSetTargetTrackingType(PipeLayStinger);
    EXPECT_TRUE(trackers.empty());
    EXPECT_EQ(areaToolApplied, 1);
    EXPECT_EQ(pipeDetection, std::vector<bool> {true});
}

TEST(KorrantCount, TargetsCountInEveryCategoryTheyHave)
{
    TargetTracking::TargetTrackingStatus status;
    status.targets = {target(0x03), target(0x41), target(0x43), target(0x40)};
    // A target counts only with bit 0x01 set. Bit 0x02 feeds index 0 (0x03 and 0x43 give 2) and
    // bit 0x40 feeds index 4 (0x41 and 0x43 give 2). 0x43 counts in both, while 0x40 alone lacks
    // 0x01 and counts nowhere.
    EXPECT_EQ(korrantTargetCount(status), (KorrantTargetCount {2, 0, 0, 0, 2, 0}));
    EXPECT_EQ(korrantTargetCount({}), (KorrantTargetCount {}));
}

TEST_F(TrackingControl, SensitivitySteps)
{
    control->onSetTargetTrackingType(PipeLayMoonpool);
    // The method is still automatic here, so the step yields only a message and the sensitivity
    // stays at its default of 50.
    control->adjustTrackingSensitivity(1);
    EXPECT_EQ(notifications, std::vector<QString> {QStringLiteral("Detection Method set to 'Auto', no Sensitivity adjustment.")});
    EXPECT_EQ(control->pipeDetectionParameters().sensitivity, 50u);

    TrackerParameters p;
    p.detectionMethod = TemplateMatchMethod;
    p.sensitivity = 100;
    control->onSetPipeDetectionParameters(p);
    // The value stops at 100, and the refused step does not reach sensitivityChanged's hook: the
    // list checked below holds only the 99 of the step down.
    control->adjustTrackingSensitivity(1);
    EXPECT_EQ(control->pipeDetectionParameters().sensitivity, 100u);
    control->adjustTrackingSensitivity(-1);
    EXPECT_EQ(control->pipeDetectionParameters().sensitivity, 99u);
    EXPECT_EQ(notifications.back(), QStringLiteral("Detection Sensitivity = 99%"));
    EXPECT_EQ(sensitivities, std::vector<unsigned> {99});

    // The sensitivity is unsigned, so a step below 0 has to be stopped before it wraps to a huge
    // value.
    p.sensitivity = 0;
    control->onSetPipeDetectionParameters(p);
    control->adjustTrackingSensitivity(-1);
    EXPECT_EQ(control->pipeDetectionParameters().sensitivity, 0u);

    control->onSetTargetTrackingType(ClickAndTrack);
    // Click and track has no sensitivity to step, so not even a message is posted.
    const std::size_t before = notifications.size();
    control->adjustTrackingSensitivity(1);
    EXPECT_EQ(notifications.size(), before);
}

// The control keeps one frame with the tracker and at most one waiting. Frame 1 is posted, frame 2
// waits, and frame 3 takes its place; the first answer then sends frame 3, and the second finds
// nothing left to send.
TEST_F(TrackingControl, OneFrameInFlightOneWaitingTheOlderDropped)
{
    control->onSetTargetTrackingState(true);
    control->onHandleImage(frame(1));
    control->onHandleImage(frame(2));
    control->onHandleImage(frame(3));
    ASSERT_EQ(tracker().posted.size(), 1u);
    EXPECT_EQ(tracker().posted[0].second, 1u);

    ASSERT_TRUE(tracker().answer());
    ASSERT_EQ(tracker().posted.size(), 2u);
    EXPECT_EQ(tracker().posted[1].second, 3u);   // frame 2 was replaced while waiting
    EXPECT_EQ(statuses, 1);
    ASSERT_TRUE(tracker().answer());
    EXPECT_EQ(tracker().posted.size(), 2u);
    EXPECT_EQ(statuses, 2);
}

TEST_F(TrackingControl, AStatusNotInFlightChangesNothing)
{
    // Text output is switched on so that the empty texts below come from the unknown id and not
    // from a disabled output.
    control->setTextSource({3, true, true, 0, {}});
    control->onSetTargetTrackingState(true);
    control->onHandleImage(frame(1));
    control->onHandleImage(frame(2));
    // Id 99 is not that of the posted frame. The status is dropped whole: no hook runs, and frame
    // 2 goes on waiting because frame 1 still counts as in flight.
    tracker().answerWith(99);
    EXPECT_EQ(statuses, 0);
    EXPECT_TRUE(counts.empty());
    EXPECT_TRUE(texts.empty());
    EXPECT_EQ(tracker().posted.size(), 1u);
}

TEST_F(TrackingControl, AReplacedTrackerLeavesNoFrameInFlight)
{
    control->onSetTargetTrackingState(true);
    control->onHandleImage(frame(1));
    control->onHandleImage(frame(2));
    StubTracker* first = trackers.back();
    ASSERT_EQ(first->posted.size(), 1u);

    // Switching on while already on makes a new tracker. Had frame 1 still counted as in flight,
    // frame 3 would wait for an answer that never comes; had frame 2 been kept, it would have been
    // posted too.
    control->onSetTargetTrackingState(true);   // replaced before it answered
    ASSERT_EQ(trackers.size(), 2u);
    control->onHandleImage(frame(3));
    ASSERT_EQ(tracker().posted.size(), 1u);
    EXPECT_EQ(tracker().posted[0].second, 3u);
}

TEST_F(TrackingControl, TrackingTextForTheDataOutput)
{
    QMatrix4x4 mounting;
    // Column 3 is the translation, so this mounting shifts a point by 10 in x and 20 in y.
    mounting.setColumn(3, QVector4D(10.0f, 20.0f, 0.0f, 1.0f));
    control->onSetTargetTrackingState(true);

    control->setTextSource({3, false, false, 0, mounting});
    control->onHandleImage(frame(1));
    tracker().answer({target(0x1, 1.0, 2.0, 0.5, 0.25)});
    EXPECT_TRUE(texts.empty());   // no serial output: no text

    control->setTextSource({3, true, true, 0, mounting});
    control->onHandleImage(frame(2));
    // Of the two targets only the first is written, and the third field stays 1, so it tells
    // whether there is a target and not how many.
    tracker().answer({target(0x1, 1.0, 2.0, 0.5, 0.25), target(0x1, 9.0, 9.0)});
    // With the fourth field at 1 the mounting is applied: (1, 2) becomes (11, 22). With 0 the
    // position is written as it came.
    control->setTextSource({3, true, true, 1, mounting});
    control->onHandleImage(frame(3));
    tracker().answer({target(0x1, 1.0, 2.0, 0.5, 0.25)});
    control->onHandleImage(frame(4));
    // A frame without targets still gives a line, all zeros and without the mounting's shift.
    tracker().answer();
    EXPECT_EQ(texts, (std::vector<QString> {QStringLiteral("3,1,1,1.00,2.00,0.50,0.25"),
                                            QStringLiteral("3,1,1,11.00,22.00,0.50,0.25"),
                                            QStringLiteral("3,1,0,0.00,0.00,0.00,0.00")}));
    // Counts are sent for each of the four answered frames, including the first, which had no
    // text.
    ASSERT_EQ(counts.size(), 4u);
}

TEST_F(TrackingControl, TooCloseAlertOnlyWhileKorrantTracks)
{
    // Ignored while Korrant is not tracking, and not remembered: the alert has to be set again
    // once it is.
    control->onSetKorrantAlertDistance(true);
    EXPECT_FALSE(alerts.hasAlert(13));
    control->onSetTargetTrackingType(KorrantTracking);
    control->onSetTargetTrackingState(true);
    control->onSetKorrantAlertDistance(true);
    EXPECT_TRUE(alerts.hasAlert(13));
    control->onSetKorrantAlertDistance(false);
    EXPECT_FALSE(alerts.hasAlert(13));
    control->onSetKorrantAlertDistance(true);
    // Switching tracking off must clear the alert too, since no tracker is left to withdraw it.
    control->onSetTargetTrackingState(false);
    EXPECT_FALSE(alerts.hasAlert(13));
}

TEST_F(TrackingControl, TemplateFromTheTwoCornerTrackingArea)
{
    CTgtImg image;
    image.setImageSize(4, 5);   // 4 range lines of 5 beams
    for (std::size_t i = 0; i < image.m_pixels.size(); ++i)
        image.m_pixels[i] = static_cast<std::uint8_t>(i);
    // World x is the beam, y the range line.
    const auto toPixel = [](const app::Vec3& p, int& line, int& beam) {
        // The limits let in x = 5 and y = 4, one past the last beam and line, because the far edge
        // of an area is not part of the template.
        if (p.x < 0 || p.x > 5 || p.y < 0 || p.y > 4)
            return false;
        line = int(p.y);
        beam = int(p.x);
        return true;
    };
    control->onSetSelectTemplate(true, nullptr, {});
    // Three points are not a two-corner area, so no template is taken.
    control->onSetAreaDefinitionPoints({{1, 1, 0}, {3, 3, 0}, {2, 2, 0}});
    EXPECT_FALSE(control->selectTemplateFromArea(image, toPixel));

    control->onSetAreaDefinitionPoints({{4, 3, 0}, {2, 1, 0}});
    control->onSetSelectTemplate(false, &image, toPixel);
    ASSERT_EQ(templates.size(), 1u);
    EXPECT_EQ(templates[0].width, 2);
    EXPECT_EQ(templates[0].height, 2);
    EXPECT_EQ(templates[0].pixels, (std::vector<std::uint8_t> {7, 8, 12, 13}));

    control->onSetSelectTemplate(true, nullptr, {});
    // The corner at x = 9 is off the image, so the selection yields nothing and the earlier 2 by 2
    // template stays.
    control->onSetAreaDefinitionPoints({{4, 3, 0}, {9, 1, 0}});
    control->onSetSelectTemplate(false, &image, toPixel);
    EXPECT_EQ(templates.size(), 1u);
    EXPECT_EQ(control->templateImage().pixels.size(), 4u);
}

TEST_F(TrackingControl, AWorkerThreadTrackerKeepsUpAndStopsCleanly)
{
    // Must be set before tracking starts, because the factory reads it when it makes the stub.
    threaded = true;
    control->setTextSource({3, true, true, 0, {}});
    control->onSetTargetTrackingState(true);
    for (std::uint32_t i = 1; i <= 200; ++i)
        control->onHandleImage(frame(i));
    // Frames overtaken while waiting are dropped, so only two answers are certain: the first frame
    // and the last.
    EXPECT_TRUE(testsupport::eventually([&] { return statuses.load() >= 2; }));
    // The last frame handed over is always the last one tracked.
    EXPECT_TRUE(testsupport::eventually([&] { return trackers.back()->lastPostedMarker() == 200u; }));
    for (std::uint32_t i = 201; i <= 300; ++i)
        control->onHandleImage(frame(i));
    // Frames may still be queued or in flight here. Returning at all shows that stopping joins the
    // worker without a deadlock; the stub is gone afterwards.
    control->onSetTargetTrackingState(false);
    EXPECT_FALSE(control->hasTracker());
}

TEST_F(TrackingControl, TrackingResumesAfterTheTemplateIsSelected)
{
    control->onSetTargetTrackingState(true);
    control->onSetSelectTemplate(true, nullptr, {});
    EXPECT_FALSE(control->trackingEnabled());
    EXPECT_FALSE(control->hasTracker());
    // No image is passed, so no template is taken, yet tracking resumes: ending the selection is
    // enough.
    control->onSetSelectTemplate(false, nullptr, {});
    EXPECT_TRUE(control->trackingEnabled());
    EXPECT_TRUE(control->hasTracker());
    EXPECT_EQ(states, (std::vector<bool> {true, false, true}));

    // Off before: stays off.
    control->onSetTargetTrackingState(false);
    control->onSetSelectTemplate(true, nullptr, {});
    control->onSetSelectTemplate(false, nullptr, {});
    EXPECT_FALSE(control->trackingEnabled());
}
