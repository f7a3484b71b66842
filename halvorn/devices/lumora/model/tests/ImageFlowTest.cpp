// Frames through the node into the model and what comes out: the rates, the
// frame the views draw, what the frame announces, the tracker, the tracked-
// target sentence, the zoom record and the diver exchanges, checked where
// they leave the node for the back end.

#include "framework/base/DeviceCatalogue.h"
#include "devices/lumora/imagepath/tests/TestFrames.h"
#include "devices/lumora/model/DeviceLumora.h"
#include "devices/lumora/model/DeviceLumoraGroup.h"
#include "devices/lumora/model/DeviceLumoraImageFlow.h"
#include "devices/lumora/node/DeviceLumoraNode.h"
#include "devices/lumora/node/tests/PropertyRecorder.h"
#include "devices/lumora/tracking/LumoraTrackers.h"
#include "devices/lumora/tracking/tests/StubTracker.h"

#include "console/recorders/TargetImageRecord.h"

#include "support/Eventually.h"

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <vector>

using namespace gui;
using ::lumora::testing::makeFrame;
using lumoratest::PropertyRecorder;
using lumoratest::Sent;

namespace {

constexpr rdx::UInt16 kNode = 7;
// The tests meet this number again as the device field of the tracked-target sentence and as the
// selected sonar for the hand controller.
constexpr std::uint32_t kDeviceId = 300;
// These property numbers pick out, from what the recorder kept, the messages a test wants to
// examine.
constexpr int kRangeProperty = 1;
constexpr int kZoomProperty = 23;
constexpr int kApertureProperty = 24;
constexpr int kTrackingOutputProperty = 49;

// The recorder is built on the node and the node on the model, so their declaration order matters:
// each is made after the one it needs and destroyed before it.
struct Bench {
    explicit Bench(int type = 41)
        : model(std::make_shared<DeviceLumora>(DeviceCatalogue().findType(type))), node(model, kNode), recorder(node)
    {
        model->setDeviceID(kDeviceId);
        node.attach();
        // Empties the recorder after attaching, so a test sees what its own steps send and not
        // what the set-up sent.
        recorder.sent.clear();
    }
    // The frame as the back end hands it over: its image record through the node.
    void deliver(const CTgtImg& frame)
    {
        VQF::GLogTargetImage record;
        console::pingRecordFromTargetImage(frame, record);
        node.onMessage(kNode, 32, sizeof record, reinterpret_cast<const char*>(&record));
    }
    // Keeps the order of sending and leaves out entries that carry a param. The result is a copy,
    // so clearing the recorder later does not disturb it.
    std::vector<Sent> sentWith(std::uint32_t id) const
    {
        std::vector<Sent> out;
        for (const Sent& s : recorder.sent)
            if (s.id == id && !s.param)
                out.push_back(s);
        return out;
    }
    DeviceLumoraImageFlow& flow() { return model->imageFlow(); }

    std::shared_ptr<DeviceLumora> model;
    DeviceLumoraNode node;
    PropertyRecorder recorder;
};

// For plain records that may be copied byte by byte. A wrong size is reported but does not end the
// test: the copy is limited to the smaller size and the rest of the value stays zero.
template <typename T>
T fromBytes(const std::vector<uint8_t>& bytes)
{
    T value {};
    EXPECT_EQ(bytes.size(), sizeof value);
    std::memcpy(static_cast<void*>(&value), bytes.data(), std::min(bytes.size(), sizeof value));
    return value;
}

// Every announced value of one key, in order.
std::vector<QVariant> announced(const QSignalSpy& spy, int key)
{
    // In propertyChanged the first argument is the key and the second the value, so calls for
    // other keys are passed over.
    std::vector<QVariant> values;
    for (const QList<QVariant>& call : spy)
        if (call[0].toInt() == key)
            values.push_back(call[1]);
    return values;
}

// Fills entry 0 and leaves the rest of the request as its constructor made it.
console::RemV4OutputRequest serialRouting(const char* port)
{
    console::RemV4OutputRequest routing;
    console::RemV4SlotConfig& entry = console::routingEntry(routing, 0);
    entry.enabled = 1;
    entry.outputMode = 1;
    entry.setName(port);
    return routing;
}

} // namespace

TEST(LumoraImageFlow, FramesThroughTheNodeGiveRateTimeAndDataRate)
{
    Bench bench;
    QSignalSpy fps(bench.model.get(), &DeviceLumora::framesPerSecondChanged);
    QSignalSpy times(bench.model.get(), &DeviceLumora::imageTimeChanged);
    QSignalSpy shown(bench.model.get(), &DeviceLumora::newImageUpdate);
    const std::uint64_t serial = bench.model->imageSerial();
    for (double t : {1.0, 1.1, 1.2})
        bench.deliver(makeFrame(64, 100, 7, t));
    // Stops the test here if a rate is missing, since the lines below index the recorded calls.
    ASSERT_EQ(fps.size(), 3);
    // The first frame has no earlier one to measure an interval from, so its rate is announced as
    // zero.
    EXPECT_DOUBLE_EQ(fps[0][0].toDouble(), 0.0);
    EXPECT_NEAR(fps[2][0].toDouble(), 10.0, 1e-9);   // two intervals over 0.2 s
    EXPECT_DOUBLE_EQ(times[2][0].toDouble(), 1.2);
    // 100 lines x 10 frames/s x 64 beams x 8 bits = 0.512 Mbit/s, truncated.
    EXPECT_DOUBLE_EQ(bench.model->dataRate(), 0.5);
    EXPECT_EQ(shown.size(), 3);
    EXPECT_EQ(bench.model->imageSerial(), serial + 3);
    EXPECT_EQ(bench.model->imageToShow()->m_beamCount, 64u);

    // Replay moved back: shown, but neither rate nor time moves.
    bench.deliver(makeFrame(64, 100, 9, 1.05));
    // The ping time 1.05 lies before the 1.2 already seen. The image signal goes to four while the
    // rate signal stays at three, and the fill of 9 in place of 7 proves that the picture itself
    // was replaced.
    EXPECT_EQ(shown.size(), 4);
    EXPECT_EQ(fps.size(), 3);
    EXPECT_EQ(bench.model->currentImage().m_pixels[0], 9);
}

// Works on slave heads directly, with no node, so the signals counted are those of a single head.
TEST(LumoraImageFlow, OnlyTheReportingHeadOfAGroupAnnouncesTheFrameRate)
{
    struct Case {
        int position;
        bool reports;
    };
    // Sector mode 9 pings heads 1 and 3; the lowest of them reports for the group.
    for (const Case& c : {Case {1, true}, Case {3, false}}) {
        SCOPED_TRACE(c.position);
        DeviceLumoraSlave head(DeviceCatalogue().findType(50));
        head.changeGroupPosition(static_cast<uint16_t>(c.position));
        head.onSetProperty(lumorakeys::SectorPingMode, 9);
        QSignalSpy fps(&head, &DeviceLumora::framesPerSecondChanged);
        QSignalSpy shown(&head, &DeviceLumora::newImageUpdate);
        head.onSetImage(makeFrame(8, 10, 1, 1.0));
        head.onSetImage(makeFrame(8, 10, 1, 1.1));
        EXPECT_EQ(shown.size(), 2);
        // Head 3 still shows both frames; just its rate is held back. The reporting head announces
        // on the first frame too, hence two.
        EXPECT_EQ(fps.size(), c.reports ? 2 : 0);
    }
}

TEST(LumoraImageFlow, BadFramesAreDroppedAndCountedNeverShown)
{
    struct Case {
        const char* name;
        std::function<void(CTgtImg&)> spoil;
    };
    // Each entry spoils an otherwise good 16 x 20 frame in one way, so a drop can be put down to
    // that fault: one pixel too few, 3 bearings for 16 beams, a zero sample rate, or 1048576
    // beams.
    const std::vector<Case> cases = {
        {"pixel block shorter than the geometry", [](CTgtImg& f) { f.m_pixels.resize(f.m_pixels.size() - 1); }},
        {"bearing table shorter than the beams", [](CTgtImg& f) { f.m_header.setBearingCount(3); }},
        {"no sample rate", [](CTgtImg& f) { f.m_header.m_sampleRate = 0; }},
        {"beams beyond any sonar", [](CTgtImg& f) { f.m_beamCount = 1u << 20; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bench bench;
        QSignalSpy shown(bench.model.get(), &DeviceLumora::newImageUpdate);
        CTgtImg frame = makeFrame(16, 20, 1, 2.0);
        c.spoil(frame);
        const std::uint64_t serial = bench.model->imageSerial();
        // Given to the model directly, without the record conversion of deliver(), so the damage
        // arrives exactly as it was made.
        bench.model->onSetImage(frame);
        EXPECT_EQ(bench.model->droppedFrames(), 1u);
        EXPECT_EQ(shown.size(), 0);
        EXPECT_EQ(bench.model->imageSerial(), serial);
        // No good frame came before, so there is nothing to show and the pointer stays null.
        EXPECT_EQ(bench.model->imageToShow(), nullptr);
    }
}

TEST(LumoraImageFlow, ImageToShowIsTheDisplayFiltersImageWhileTheyAreOn)
{
    struct Case {
        const char* name;
        bool on;
        int averaging, movement, persistence;
        double expected;   // after a frame of 200 and then one of 100
    };
    // The second frame decides each value. Averaging 4 gives 198 + 1 = 199 and averaging 1 gives
    // 40 + 80 = 120. Movement 1 gives 180. With averaging 2 and movement 1 together the average of
    // 150 is shown, not 180. Persistence 1 gives 180 - 110 = 70.
    const std::vector<Case> cases = {
        {"filters off", false, 4, 0, 0, 100.0},
        {"averaging 4 moves 1 % toward the new frame", true, 4, 0, 0, 200 * 0.99 + 100 * 0.01},
        {"averaging 1 moves 80 %", true, 1, 0, 0, 200 * 0.2 + 100 * 0.8},
        {"movement 1 holds the peak less 10 %", true, 0, 1, 0, 200 * 0.9},
        {"averaging, computed first, is the one shown", true, 2, 1, 0, 200 * 0.5 + 100 * 0.5},
        {"persistence 1: the held peak above the average", true, 0, 0, 1, 200 * 0.9 - (200 * 0.1 + 100 * 0.9)},
        {"all levels 0: the current image", true, 0, 0, 0, 100.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bench bench;
        // The levels are set before the first frame, so the frame of 200 is the starting state the
        // second one is blended with.
        bench.model->setDisplayFiltersEnabled(c.on);
        bench.model->setFilterAveraging(c.averaging);
        bench.model->setFilterMovement(c.movement);
        bench.model->setFilterPersistence(c.persistence);
        bench.deliver(makeFrame(8, 10, 200, 1.0));
        const std::uint64_t serial = bench.model->imageSerial();
        bench.deliver(makeFrame(8, 10, 100, 1.1));
        EXPECT_GT(bench.model->imageSerial(), serial);
        const CTgtImg* shown = bench.model->imageToShow();
        ASSERT_NE(shown, nullptr);
        // The filters work on an image of their own: the current image keeps the received value of
        // 100 whichever filter is on.
        EXPECT_EQ(bench.model->currentImage().m_pixels[5], 100);
        // Pixels are whole numbers, so the result may lie up to one away from the calculated
        // value.
        EXPECT_NEAR(shown->m_pixels[5], c.expected, 1.0);
        const bool filtered = c.on && (c.averaging || c.movement || c.persistence);
        // Compares addresses, not contents. With no filter at work imageToShow() must return the
        // current image itself, and with one it must return a different object.
        EXPECT_EQ(shown != &bench.model->currentImage(), filtered);
    }
}

// The second frame has 12 lines instead of 10, so its pixels no longer match the held image. Had
// the average gone on, the value would be 200 * 0.99 + 50 * 0.01 = 198.5; exactly 50 shows a fresh
// start.
TEST(LumoraImageFlow, ARangeChangeRestartsTheFilterFromTheNextFrame)
{
    Bench bench;
    bench.model->setDisplayFiltersEnabled(true);
    bench.model->setFilterAveraging(4);
    bench.deliver(makeFrame(8, 10, 200, 1.0));
    bench.deliver(makeFrame(8, 12, 50, 1.1));
    ASSERT_EQ(bench.model->imageToShow()->m_rangeCount, 12u);
    EXPECT_EQ(bench.model->imageToShow()->m_pixels[3], 50);
}

TEST(LumoraImageFlow, FrequencyInUseIsAnnouncedWithTheApertureOnlyWhenItChanges)
{
    Bench bench(41);
    bench.model->changeFrequencyMode(0);
    // Setting the mode may itself send something, so the recorder is emptied before the frames
    // begin.
    bench.recorder.sent.clear();
    QSignalSpy keys(bench.model.get(), &DeviceBase::propertyChanged);
    // The two kinds of frame differ in bit 0x0100 of the mode word and are otherwise alike apart
    // from their time.
    const auto frameAt = [](double t, bool high) {
        CTgtImg f = makeFrame(16, 20, 3, t);
        f.m_header.m_modeHigh = high ? 0x0101 : 0x0001;
        return f;
    };
    bench.deliver(frameAt(1.0, true));
    bench.deliver(frameAt(1.1, true));
    bench.deliver(frameAt(1.2, false));
    // A frequency mode set again is announced again by the next frame, unchanged or not.
    bench.model->changeFrequencyMode(0);
    bench.deliver(frameAt(1.3, false));
    const std::vector<QVariant> high = announced(keys, lumoraimagekeys::HighFrequencyActive);
    // Four frames give three announcements: the first is high, the second repeats it and is
    // silent, the third turns low, and the fourth is low again but follows a newly set mode.
    ASSERT_EQ(high.size(), 3u);
    EXPECT_TRUE(high[0].toBool());
    EXPECT_FALSE(high[1].toBool());
    EXPECT_FALSE(high[2].toBool());
    // The aperture went to the back end with each change: the frame's +60/-60 bearings.
    const std::vector<Sent> apertures = bench.sentWith(kApertureProperty);
    // A lower bound, because setting the frequency mode in between may send an aperture as well.
    // The last one sent is examined.
    ASSERT_GE(apertures.size(), 2u);
    const auto aperture = fromBytes<console::ApertureConfig>(apertures.back().bytes);
    EXPECT_NEAR(aperture.startAngle, 60.0, 1e-9);
    EXPECT_NEAR(aperture.endAngle, -60.0, 1e-9);
}

TEST(LumoraImageFlow, ReplayedFramesAreSaturationFilteredAndSetTheGain)
{
    Bench bench(41);
    // Replay mode and the filter's settings come before the frame, since they decide how that
    // frame is treated.
    bench.model->setReplayMode(true);
    bench.model->changeSaturationFilter(true);
    bench.model->changeSaturationFilterSens(8);
    bench.model->changeSaturationFilterLevel(5);
    // Each range line: maximum 200, mean 40; pixels below 8 x 200 / 10 = 160 are halved.
    CTgtImg frame = makeFrame(10, 2, 0, 3.0);
    // The values add up to 400 over 10 beams, which gives the mean of 40, and 200 / 40 = 5 is the
    // level set above. Only the 200 reaches the threshold of 160, so 100 becomes 50, 40 becomes 20
    // and 30 becomes 15.
    const std::vector<uint8_t> line = {200, 100, 40, 30, 30, 0, 0, 0, 0, 0};
    for (std::uint32_t r = 0; r < 2; ++r)
        std::copy(line.begin(), line.end(), frame.m_pixels.begin() + r * 10);
    frame.m_gain = 42;
    bench.deliver(frame);
    const std::vector<uint8_t> expected = {200, 50, 20, 15, 15, 0, 0, 0, 0, 0};
    const CTgtImg& shown = *bench.model->imageToShow();
    EXPECT_EQ(std::vector<uint8_t>(shown.m_pixels.begin(), shown.m_pixels.begin() + 10), expected);
    // The second line is checked as well, so a filter that treated the first line alone would
    // fail.
    EXPECT_EQ(std::vector<uint8_t>(shown.m_pixels.begin() + 10, shown.m_pixels.begin() + 20), expected);
    // The gain was given in the frame and never set on the model, so 42 must have come from the
    // replayed frame.
    EXPECT_EQ(bench.model->gain(), 42);
}

TEST(LumoraImageFlow, TrackerResultsReachTheViewsFromItsWorker)
{
    Bench bench;
    std::atomic<lumoratest::StubTracker*> tracker {nullptr};
    // The factory goes in before tracking is switched on, because switching on is what asks it for
    // a tracker.
    bench.flow().setTrackerFactory([&](int type, gui::lumora::TargetTracking::StatusSink sink) {
        auto made = std::make_unique<lumoratest::StubTracker>(type, std::move(sink), true);
        // A plain look at an object the flow will own. It is valid just as long as the flow keeps
        // that tracker, so it is not used after tracking is switched off.
        tracker = made.get();
        return made;
    });
    bench.model->onSetTargetTrackingType(gui::lumora::ClickAndTrack);
    QSignalSpy statuses(&bench.flow().trackingEvents(), &LumoraTrackingEvents::setTargetTrackingStatus);
    QSignalSpy state(bench.model.get(), &DeviceLumora::setTargetTrackingState);
    bench.model->onSetTargetTrackingState(true);
    ASSERT_NE(tracker.load(), nullptr);
    ASSERT_EQ(state.size(), 1);
    // The line count grows from 20 to 24, which lets the last frame be recognised by its marker of
    // 24.
    for (int i = 0; i < 5; ++i)
        bench.deliver(makeFrame(16, 20 + i, 1, 1.0 + 0.1 * i));
    // Each result arrives queued on this thread; the newest frame is the last posted.
    ASSERT_TRUE(testsupport::eventually([&] {
        // Run inside the condition, because a queued status is not delivered to the spy until this
        // thread handles its events.
        QCoreApplication::processEvents();
        return tracker.load()->lastPostedMarker() == 24u && !statuses.isEmpty();
    }));
    // Fewer posts than frames are allowed: frames may be passed over while the tracker is busy, as
    // long as the newest gets there.
    EXPECT_LE(tracker.load()->postedCount(), 5u);
    bench.model->onSetTargetTrackingState(false);
    EXPECT_FALSE(bench.flow().tracking().hasTracker());
}

// Tracking the settings ask for runs in replay: entering replay makes the
// tracker that is missing, leaving it switches tracking off.
TEST(LumoraImageFlow, ReplayStartsTheTrackingAskedForAndLeavingItStopsTracking)
{
    Bench bench;
    int made = 0;
    // While this is set the factory returns null, which brings about the state the test needs:
    // tracking enabled but no tracker running.
    bool refuse = true;
    bench.flow().setTrackerFactory([&](int type, gui::lumora::TargetTracking::StatusSink sink)
                                       -> std::unique_ptr<gui::lumora::TargetTracking> {
        if (refuse)
            return nullptr;
        ++made;
        return std::make_unique<lumoratest::StubTracker>(type, std::move(sink), false);
    });
    bench.model->onSetTargetTrackingType(gui::lumora::ClickAndTrack);
    bench.model->onSetTargetTrackingState(true);   // asked for, no tracker made
    ASSERT_TRUE(bench.model->targetTrackingEnabled());
    ASSERT_FALSE(bench.flow().tracking().hasTracker());
    refuse = false;

    // Created after tracking was asked for, so it records just what entering and leaving replay
    // announce.
    QSignalSpy state(bench.model.get(), &DeviceLumora::setTargetTrackingState);
    bench.model->setReplayMode(true);
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(bench.flow().tracking().hasTracker());
    bench.model->setReplayMode(true);   // a tracker runs: none made again
    EXPECT_EQ(made, 1);

    bench.model->setReplayMode(false);
    EXPECT_FALSE(bench.flow().tracking().hasTracker());
    EXPECT_FALSE(bench.model->targetTrackingEnabled());
    // Guards last(), which must not be called on an empty list. The final announcement has to be
    // false, so that the views learn that tracking has stopped.
    ASSERT_FALSE(state.isEmpty());
    EXPECT_FALSE(state.last()[0].toBool());
}

// A replayed project whose sonar asks for Korrant tracking: the program's
// Korrant tracker follows the replayed frames with the limits the project
// holds, so the 4 m blob counts as a possible target, not a large one.
TEST(LumoraImageFlow, AReplayedProjectTracksItsFramesWithTheProgramsTrackerAndTheProjectsLimits)
{
    // The default factory is shared by the whole program, so it is put back to null at the end of
    // the test.
    gui::lumora::setDefaultTargetTrackingFactory(&gui::lumora::makeLumoraTracker);
    // A destructor does this even when an assertion returns early. Being declared before the
    // model, it runs after the model is gone.
    struct Restore {
        ~Restore() { gui::lumora::setDefaultTargetTrackingFactory(nullptr); }
    } restore;
    // The limits are in millimetres: 10000 is 10 m, well above the blob's 4 m, while the default
    // of 2000 would be below it.
    std::istringstream xml(
        "<device><target_tracking_settings>"
        "<target_tracking_enabled>true</target_tracking_enabled><target_tracking_type>3</target_tracking_type>"
        "<korrant_tracking_settings><korrant_tracking_parameters>"
        "<korrant_max_target_width>10000</korrant_max_target_width>"
        "<korrant_max_target_height>10000</korrant_max_target_height>"
        "</korrant_tracking_parameters></korrant_tracking_settings>"
        "</target_tracking_settings></device>");
    boost::property_tree::ptree project;
    boost::property_tree::read_xml(xml, project);
    auto model = std::make_shared<DeviceLumora>(DeviceCatalogue().findType(41));
    // Replay is entered before the settings are loaded, so loading a project that asks for
    // tracking has to make the tracker itself. The next assertion checks this without any frame.
    model->setReplayMode(true);
    model->loadSettings(project.get_child("device"));
    ASSERT_TRUE(model->imageFlow().tracking().hasTracker());

    QObject receiver;   // the counts come from the tracker's worker, queued to this thread
    std::vector<gui::lumora::KorrantTargetCount> counts;
    // The receiver belongs to this thread, so counts emitted on the worker are queued here and the
    // vector is touched by one thread only.
    QObject::connect(&model->imageFlow().trackingEvents(), &LumoraTrackingEvents::sendKorrantCount, &receiver,
                     [&counts](gui::lumora::KorrantTargetCount c) { counts.push_back(c); });
    for (int i = 0; i < 3; ++i) {
        // 200 range lines over 100 m, 128 beams: the 8 x 8 blob spans about 4 m each way.
        CTgtImg frame = makeFrame(128, 200, 8, 1.0e9 + 0.05 * i);
        // 750 * 200 / 100 = 1500 samples a second. At 0.5 m a line the 8 lines make 4 m, and the
        // blob moves out by one line, 0.5 m, with each frame.
        frame.m_header.m_sampleRate = static_cast<std::uint32_t>(750.0 * 200 / 100.0);
        for (std::uint32_t line = 100 + i; line < 108u + i; ++line)
            for (std::uint32_t beam = 60; beam < 68; ++beam)
                ::lumora::testing::pixel(frame, line, beam) = 250;
        // Waits for a further count after each frame, so the tracker has answered one frame before
        // the next is handed over.
        const std::size_t before = counts.size();
        model->onSetImage(frame);   // as the replay hands its frames to the sonar
        ASSERT_TRUE(testsupport::eventually([&] {
            QCoreApplication::processEvents();
            return counts.size() > before;
        })) << "frame " << i;
    }
    // Possible (bit 0x10) with the project's limits; with the default
    // 2000 mm the blob would be large (bit 0x02) instead.
    EXPECT_EQ(counts.back()[2], 1u);
    EXPECT_EQ(counts.back()[4], 0u);
    model->setReplayMode(false);
    EXPECT_FALSE(model->imageFlow().tracking().hasTracker());
}

TEST(LumoraImageFlow, TrackedTargetSentenceReachesTheBackEndWithTheInjectedClock)
{
    Bench bench;
    lumoratest::StubTracker* tracker = nullptr;
    bench.flow().setTrackerFactory([&](int type, gui::lumora::TargetTracking::StatusSink sink) {
        auto made = std::make_unique<lumoratest::StubTracker>(type, std::move(sink), false);
        tracker = made.get();
        return made;
    });
    // The lambda below captures this by reference, so adding to it later moves the clock the
    // outputs see, with no real waiting.
    auto now = std::chrono::steady_clock::time_point {} + std::chrono::hours(1);
    // The wall clock is fixed, which makes the date and time fields predictable: 10:15:02.149 is
    // written as 101502.1, cut to tenths.
    bench.flow().setOutputClocks([] { return QDateTime(QDate(2026, 12, 18), QTime(10, 15, 2, 149)); },
                                 [&] { return now; });
    bench.model->getStatus().onSetTransmitting(true);
    bench.model->onSetRemV4Output(serialRouting("/dev/ttyUSB0"));
    // Checked before anything is sent, so a routing that was not accepted fails here and not as
    // missing sentences later.
    ASSERT_TRUE(bench.flow().outputs().isPortHolder());
    bench.model->onSetTargetTrackingType(gui::lumora::ClickAndTrack);
    bench.model->onSetTargetTrackingState(true);
    ASSERT_NE(tracker, nullptr);
    bench.deliver(makeFrame(16, 20, 1, 1.0));
    gui::lumora::TargetTracking::Target target;
    target.position = app::Vec3 {1.5, 2.25, 0.0};
    target.a = 0.4;
    target.b = 0.3;
    target.flags = 1;
    // This stub is made with false and the test gives its answer by hand, which decides exactly
    // when the one target becomes known.
    ASSERT_TRUE(tracker->answer({target}));
    bench.recorder.sent.clear();

    // The timer's slot is called directly, so each call gives one sentence at a known moment.
    bench.flow().outputs().onPKRVTROutputTimer();
    now += std::chrono::milliseconds(1000);   // no result for a second: no target any more
    bench.flow().outputs().onPKRVTROutputTimer();

    const std::vector<Sent> sentences = bench.sentWith(kTrackingOutputProperty);
    ASSERT_EQ(sentences.size(), 2u);
    // The checksum is the exclusive or of the characters between the dollar sign and the asterisk,
    // written as two upper-case hex digits and followed by carriage return and line feed.
    const auto expectSentence = [](const Sent& sent, const std::string& body) {
        int sum = 0;
        for (char ch : body)
            sum ^= static_cast<unsigned char>(ch);
        char tail[8];
        std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
        EXPECT_EQ(std::string(sent.bytes.begin(), sent.bytes.end()), "$" + body + tail);
    };
    expectSentence(sentences[0], "PKRVTR,18122026,101502.1,300,1,1,1.50,2.25,0.40,0.30");
    // A second later the sixth field turns from 1 to 0, while the last position and size are still
    // sent. The time field stays the same because the injected wall clock does not move.
    expectSentence(sentences[1], "PKRVTR,18122026,101502.1,300,1,0,1.50,2.25,0.40,0.30");
}

TEST(LumoraImageFlow, ZoomAreaBecomesTheSectorSentToTheSonar)
{
    struct Case {
        const char* name;
        int performanceLevel;
        int areasSet;   // the same area is set again only after another
    };
    // At performance levels 0 and 1 switching the zoom on first sends the
    // wide reset sector, so the real one follows one area later.
    const std::vector<Case> cases = {{"level 2", 2, 1}, {"level 1", 1, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bench bench(41);
        bench.model->changePerformanceLevel(c.performanceLevel);
        bench.model->changeRange(20.0);
        bench.model->changeAperture(120.0);
        // The zoom is switched on before the recorder is cleared, so whatever that sends is not
        // taken for the answer to an area.
        bench.flow().zoom().settings().onEnable(true);
        bench.recorder.sent.clear();
        QSignalSpy keys(bench.model.get(), &DeviceBase::propertyChanged);
        // A square about the sonar: from the sonar out to its far corners, the whole aperture.
        const QRectF area(-5.0, -5.0, 10.0, 10.0);
        // Runs once for level 1 and not at all for level 2. The shift of 0.5 makes this a
        // different rectangle, because the same one set twice would send nothing the second time.
        for (int i = 1; i < c.areasSet; ++i)
            bench.model->onSetAcousticZoomArea(area.translated(0.0, 0.5));
        bench.model->onSetAcousticZoomArea(area);
        const std::vector<Sent> zooms = bench.sentWith(kZoomProperty);
        ASSERT_FALSE(zooms.empty());
        ASSERT_EQ(zooms.back().count, 48u);
        const auto record = fromBytes<LmrAcousticZoomConfig>(zooms.back().bytes);
        EXPECT_EQ(record.zoomOn, 1);
        EXPECT_DOUBLE_EQ(record.zoomFactor, 1.5);
        EXPECT_DOUBLE_EQ(record.rangeStart, 0.0);
        // The corners lie at the square root of 5 * 5 + 5 * 5, about 7.07 m, which is inside the
        // 20 m range. The sonar is within the square, so the start is 0.
        EXPECT_NEAR(record.rangeEnd, std::sqrt(50.0), 1e-9);
        // The sonar's convention: the settings' bearings negated.
        EXPECT_DOUBLE_EQ(record.angleStart, -60.0);
        EXPECT_DOUBLE_EQ(record.angleEnd, 60.0);
        const std::vector<QVariant> areas = announced(keys, lumoraimagekeys::AcousticZoomArea);
        ASSERT_FALSE(areas.empty());
        // The views get back the rectangle as it was set, not the sector worked out from it.
        EXPECT_EQ(areas.back().toRectF(), area);
        // The same rectangle again sends nothing.
        const std::size_t before = bench.recorder.sent.size();
        bench.model->onSetAcousticZoomArea(area);
        EXPECT_EQ(bench.recorder.sent.size(), before);
    }
}

TEST(LumoraImageFlow, DiverButtonsStepTheMenuAndTheRangeReachesTheBackEnd)
{
    Bench bench(41);
    bench.model->changeRange(12.0);
    bench.recorder.sent.clear();
    QSignalSpy items(bench.model.get(), &DeviceLumora::diverOpModeChanged);
    bench.model->onDiverButtonPressed(console::DiverButton1);   // menu: range
    bench.model->onDiverButtonPressed(console::DiverButton2);   // plus: the next step above 12 m
    bench.model->onDiverButtonPressed(console::DiverButton2);
    // The two plus presses announce the item as well, which makes three announcements for three
    // presses.
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0][0].toInt(), 1);
    EXPECT_TRUE(bench.model->imageFlow().diverMenuTimer().isActive());
    const std::vector<Sent> ranges = bench.sentWith(kRangeProperty);
    // Two presses step from 12 to 15 and from 15 to 20, each sent to the back end separately.
    ASSERT_EQ(ranges.size(), 2u);
    EXPECT_DOUBLE_EQ(fromBytes<double>(ranges[0].bytes), 15.0);
    EXPECT_DOUBLE_EQ(fromBytes<double>(ranges[1].bytes), 20.0);
    // The menu's time-out: the next menu press starts again at the first item.
    bench.model->onDiverButtonPressed(console::DiverButton1);
    QTimer& timeout = bench.model->imageFlow().diverMenuTimer();
    QSignalSpy fired(&timeout, &QTimer::timeout);
    // Restarting the model's own timer with 0 makes it fire on the next run of the event loop,
    // which wait() provides.
    timeout.start(0);   // the menu's 10 s, run out now
    ASSERT_TRUE(fired.wait(30000));
    bench.model->onDiverButtonPressed(console::DiverButton1);
    // The item is back at 1, the same as after the very first press, so the time-out did reset the
    // menu.
    EXPECT_EQ(items.back()[0].toInt(), 1);
}

TEST(LumoraImageFlow, DiverExchangesFromTheNodeReachTheViews)
{
    Bench bench;
    QSignalSpy messages(bench.model.get(), &DeviceLumora::diverMessageReceived);
    QSignalSpy targets(bench.model.get(), &DeviceLumora::diverTargetReceived);
    QSignalSpy points(bench.model.get(), &DeviceLumora::measurementToolCoordinateReceived);
    QSignalSpy updates(bench.model.get(), &DeviceBase::updated);
    bench.model->onDiverMessageReceived("surface here");
    bench.model->onDiverTargetReceived(1.0, 2.0, -1.0);
    console::LumoraMeasurementPos pos;
    // Two coordinates are set and the others are expected to arrive as zero, so the record must
    // start out zeroed.
    pos.toolType = 3;
    pos.first[0] = 4.0;
    pos.second[1] = 5.0;
    bench.model->onMeasurementToolCoordinateReceived(pos);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0][0].toString(), QStringLiteral("surface here"));
    ASSERT_EQ(targets.size(), 1);
    EXPECT_DOUBLE_EQ(targets[0][2].toDouble(), -1.0);
    ASSERT_EQ(points.size(), 1);
    // The two points travel in one vector, the first before the second, with their coordinates
    // turned into floats.
    const auto received = points[0][0].value<std::vector<QVector3D>>();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0], QVector3D(4.0f, 0.0f, 0.0f));
    EXPECT_EQ(received[1], QVector3D(0.0f, 5.0f, 0.0f));
    // Each of the three exchanges has to announce an update once.
    EXPECT_EQ(updates.size(), 3);
}

TEST(LumoraImageFlow, HandControllerStepsOnlyTheSelectedSonar)
{
    // Builds a 32-byte record with the buttons in byte 12 and the axes as 16-bit values, low byte
    // first, from byte 16. Axis 3 takes bytes 22 and 23, so -20 is stored as EC FF. An axis of -1
    // leaves them all zero.
    const auto record = [](uchar buttons, int axis, qint16 value) {
        QByteArray r(32, '\0');
        r[12] = char(buttons);
        if (axis >= 0) {
            r[16 + 2 * axis] = char(value & 0xFF);
            r[17 + 2 * axis] = char((value >> 8) & 0xFF);
        }
        return r;
    };
    Bench bench(41);
    bench.model->changeFrequencyMode(0);
    bench.model->changeAperture(100.0);
    // Captured by reference below, so assigning to it later changes the selection without setting
    // the callback again.
    std::uint32_t selected = kDeviceId + 1;
    bench.flow().setSelectedViewDevice([&] { return selected; });
    bench.recorder.sent.clear();
    // Carries a button and a deflected axis together, so neither may get through while another
    // sonar is selected.
    bench.model->onProcessRatDataMsg(record(0x40, 3, -1));
    EXPECT_TRUE(bench.recorder.sent.empty());

    selected = kDeviceId;
    bench.model->onProcessRatDataMsg(record(0x40, -1, 0));
    EXPECT_EQ(bench.model->frequencyMode(), 1);
    bench.model->onProcessRatDataMsg(record(0xC0, -1, 0));   // bit 7 set: no step
    EXPECT_EQ(bench.model->frequencyMode(), 1);
    // Steer the sector one degree: both edges turn.
    bench.recorder.sent.clear();
    bench.model->onProcessRatDataMsg(record(0, 3, -20));
    const std::vector<Sent> apertures = bench.sentWith(kApertureProperty);
    // An aperture of 100 has its edges at 50 and -50. Turned by one degree they become 51 and -49,
    // so the width is unchanged, and both edges go out in one message.
    ASSERT_EQ(apertures.size(), 1u);
    const auto aperture = fromBytes<console::ApertureConfig>(apertures[0].bytes);
    EXPECT_DOUBLE_EQ(aperture.startAngle, 51.0);
    EXPECT_DOUBLE_EQ(aperture.endAngle, -49.0);
    // A short record is refused.
    bench.model->onProcessRatDataMsg(record(0x40, -1, 0).left(20));
    // The button in the cut record would otherwise have stepped the mode, so the unchanged 1 shows
    // that the record was refused.
    EXPECT_EQ(bench.model->frequencyMode(), 1);
}

TEST(LumoraImageFlow, ASelectionReachesTheTrackerInTheSonarsFrame)
{
    Bench bench;
    lumoratest::StubTracker* tracker = nullptr;
    bench.flow().setTrackerFactory([&](int type, gui::lumora::TargetTracking::StatusSink sink) {
        auto made = std::make_unique<lumoratest::StubTracker>(type, std::move(sink), false);
        tracker = made.get();
        return made;
    });
    // Without a tracker a selection is ignored.
    bench.model->onSetSelectTarget(QVector3D(10.0f, 1.0f, 0.0f));
    bench.model->onSetTargetTrackingType(gui::lumora::ClickAndTrack);
    bench.model->onSetTargetTrackingState(true);
    ASSERT_NE(tracker, nullptr);
    // A frame is given before the selection, so the tracker already has an image when the point
    // arrives.
    bench.deliver(makeFrame(16, 20, 1, 1.0));
    // The sonar sits at (10, 0), turned by 90 degrees, its image mirrored.
    bench.model->devicePosition().OnSetPosition(QVector3D(10.0f, 0.0f, 0.0f));
    bench.model->devicePosition().OnSetHeading(90.0);
    bench.model->changeInvertX(true);
    // The point lies at (0, 1) from the sonar, 1 m away. After the quarter turn and the mirroring
    // it has to reach the tracker as (1, 0).
    bench.model->onSetSelectTarget(QVector3D(10.0f, 1.0f, 0.0f));
    // Just one selection is recorded, so the one made before the tracker existed was not kept and
    // passed on later.
    ASSERT_EQ(tracker->selected.size(), 1u);
    // The turn goes through floating-point arithmetic, so the coordinates are compared with a
    // small tolerance.
    EXPECT_NEAR(tracker->selected[0].x(), 1.0, 1e-9);
    EXPECT_NEAR(tracker->selected[0].y(), 0.0, 1e-9);
}
