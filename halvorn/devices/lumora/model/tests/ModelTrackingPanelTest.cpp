// What the settings panel and toolbar drive on the model beyond the sonar's
// own settings: trencher mode and the distance marker, the pipe-lay display
// switch and its settings, the tracking records handed back whole, the area
// the area-definition tool edits, and the sources a sonar attaches to when a
// node joins.

#include "framework/base/DeviceCatalogue.h"
#include "devices/lumora/model/DeviceLumora.h"
#include "devices/lumora/model/DeviceLumoraImageFlow.h"
#include "devices/lumora/tracking/tests/StubTracker.h"
#include "opengl/tools/DistanceMarkerTool.h"
#include "tracking/settings/TargetTrackingSettings.h"

#include <QApplication>
#include <QMessageBox>
#include <QSignalSpy>

#include <boost/property_tree/ptree.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using namespace gui;

namespace {

constexpr int kTrencherType = 60;   // a type with trencher mode
// These two keys are compared with the first argument of propertyChanged. If the model numbers its
// keys differently, announced() finds no match, returns an empty list, and the comparisons below
// fail.
constexpr int kShowFreezeButton = 90;
constexpr int kPipeGraphic = 67;

std::shared_ptr<DeviceLumora> sonar(int type = kTrencherType)
{
    // The id 12 matters to two tests: the compass entry in the node hook-up list carries the same
    // 12, and the replayed sonar has to take that id to find the mounting stored by the live one.
    auto m = std::make_shared<DeviceLumora>(DeviceCatalogue().findType(type));
    m->setDeviceID(12);
    return m;
}

// The values of every propertyChanged(key, ...) the spy saw, in order.
std::vector<QVariant> announced(const QSignalSpy& spy, int key)
{
    // An empty result means the key was not announced while the spy was listening. Callers compare
    // the whole list, so a value announced twice fails just as a wrong value does. QSignalSpy
    // keeps a QVariant argument as it is, without wrapping it again, so the second argument
    // compares directly with the expected value.
    std::vector<QVariant> values;
    for (const QList<QVariant>& args : spy)
        if (args.at(0).toInt() == key)
            values.push_back(args.at(1));
    return values;
}

// The "Not enough points!" boxes now open; each is closed after being read.
std::vector<std::pair<QString, QString>> takeWarnings()
{
    // This can only find boxes that leave the caller running, since it is called after the model's
    // slot has returned. Title and text are copied before the box is closed, and closing it keeps
    // it out of the next pass's count. A box that was closed but still exists is skipped by the
    // visibility check.
    std::vector<std::pair<QString, QString>> seen;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (!box || !box->isVisible())
            continue;
        seen.emplace_back(box->windowTitle(), box->text());
        box->close();
    }
    return seen;
}

std::vector<app::Vec3> gateOf(std::size_t points)
{
    // The points run along x while y alternates between 1 and 2: three points give (0,1), (1,2),
    // (2,1), which enclose an area instead of lying on one line. Zero points give an empty gate.
    std::vector<app::Vec3> gate;
    for (std::size_t i = 0; i < points; ++i)
        gate.push_back({double(i), 1.0 + double(i % 2), 0.0});
    return gate;
}

// A model whose trackers are stubs the test can look at.
struct TrackedSonar {
    TrackedSonar(int type = kTrencherType) : model(sonar(type))
    {
        // The factory captures this, so a TrackedSonar has to stay where it was built: a copy
        // would share the model, but new trackers would still be recorded in the first object.
        model->imageFlow().setTrackerFactory([this](int kind, gui::lumora::TargetTracking::StatusSink sink) {
            auto made = std::make_unique<lumoratest::StubTracker>(kind, std::move(sink), false);
            // The raw pointer is taken before ownership goes to the caller with the return. It
            // does not keep the stub alive, and a later call of the factory overwrites it with the
            // newest one.
            tracker = made.get();
            return made;
        });
    }
    std::shared_ptr<DeviceLumora> model;
    // Still null means that the model has not asked the factory for a tracker, which several tests
    // check directly.
    lumoratest::StubTracker* tracker = nullptr;
};

} // namespace

TEST(LumoraModelTrencher, TrencherModeTurnsTheFanMirrorsItShowsTheFreezeButtonAndInvertsTheMarker)
{
    auto m = sonar();
    auto tool = QSharedPointer<DistanceMarkerTool>::create();
    m->setDistanceMarkerTool(tool);
    // The spies start after the tool is attached, so whatever attaching emits is not counted and
    // the counts below belong to the property change alone.
    QSignalSpy properties(m.get(), &DeviceBase::propertyChanged);
    QSignalSpy synced(m.get(), &DeviceLumora::syncDistanceMarker);
    QSignalSpy trencher(m.get(), &DeviceLumora::updateTrencherMode);

    m->onSetProperty(EPropertyType(lumorakeys::TrencherMode), true);
    EXPECT_TRUE(m->trencherMode());
    EXPECT_EQ(m->onGetProperty(EPropertyType(lumorakeys::TrencherMode)), QVariant(true));
    EXPECT_TRUE(m->drawInvertX());
    EXPECT_DOUBLE_EQ(m->devicePosition().heading(), 180.0);
    EXPECT_TRUE(m->showFreezeButton());
    EXPECT_EQ(announced(properties, kShowFreezeButton), std::vector<QVariant> {QVariant(true)});
    // The count is asserted, not merely expected, because the next line indexes the first
    // emission. The settings are the signal's second argument.
    ASSERT_EQ(synced.count(), 1);
    EXPECT_TRUE(synced.at(0).at(1).value<devset::DistanceMarkerSettings>().inverted);
    EXPECT_TRUE(tool->settings().inverted) << "the toolbar's tool takes the inverted settings";
    EXPECT_EQ(trencher.count(), 1);

    m->onSetProperty(EPropertyType(lumorakeys::TrencherMode), false);
    EXPECT_FALSE(m->trencherMode());
    EXPECT_FALSE(m->drawInvertX());
    // Switching off undoes the half turn, 180 back to 0, and lifts the marker's inversion with it.
    // The update signal counts both directions, hence 2 below.
    EXPECT_DOUBLE_EQ(m->devicePosition().heading(), 0.0);
    EXPECT_FALSE(tool->settings().inverted);
    EXPECT_EQ(trencher.count(), 2);
}

TEST(LumoraModelTrencher, TrencherModeAndTheMarkerComeBackFromTheProjectAndAreAnnounced)
{
    auto saved = sonar();
    saved->onSetProperty(EPropertyType(lumorakeys::TrencherMode), true);
    // The marker is edited starting from the model's own settings, so the inversion that trencher
    // mode brought stays in the record when it is handed back whole.
    devset::DistanceMarkerSettings marker = saved->distanceMarkerSettings();
    marker.width = 3.5;
    marker.markerPosition = {0.25, 4.0, 0.0};
    saved->onSetDistanceMarkerSettings(marker);
    saved->onSetDistanceMarkerEnabled(true);
    boost::property_tree::ptree project;
    saved->saveSettings(project);

    auto loaded = sonar();
    auto tool = QSharedPointer<DistanceMarkerTool>::create();
    // The tool is attached before loading, so the checks on it below show that loadSettings passes
    // the loaded marker on to a tool already in place. Attaching a tool to a model that already
    // has settings is covered by the distance marker test further down.
    loaded->setDistanceMarkerTool(tool);
    QSignalSpy properties(loaded.get(), &DeviceBase::propertyChanged);
    QSignalSpy reload(loaded.get(), &DeviceLumora::reloadSettings);
    loaded->loadSettings(project);
    EXPECT_TRUE(loaded->trencherMode());
    EXPECT_TRUE(loaded->distanceMarkerEnabled());
    EXPECT_DOUBLE_EQ(loaded->distanceMarkerSettings().width, 3.5);
    EXPECT_DOUBLE_EQ(loaded->distanceMarkerSettings().markerPosition.y, 4.0);
    EXPECT_TRUE(loaded->distanceMarkerSettings().inverted);
    EXPECT_TRUE(tool->isToolEnabled());
    EXPECT_DOUBLE_EQ(tool->settings().width, 3.5);
    EXPECT_EQ(announced(properties, lumorakeys::TrencherMode), std::vector<QVariant> {QVariant(true)});
    EXPECT_EQ(reload.count(), 1) << "the panel reads the loaded values again";
}

TEST(LumoraModelTrencher, ATypeWithoutTrencherModeNeverAnnouncesIt)
{
    auto saved = sonar(kTrencherType);
    saved->onSetProperty(EPropertyType(lumorakeys::TrencherMode), true);
    boost::property_tree::ptree project;
    saved->saveSettings(project);
    // The project holds trencher mode switched on, but it is loaded into a type without that mode.
    // Loading and joining a node both run under the same spy, so an announcement from either would
    // show up in the list.
    auto other = sonar(41);
    QSignalSpy properties(other.get(), &DeviceBase::propertyChanged);
    other->loadSettings(project);
    other->onConnectedToNode();
    EXPECT_TRUE(announced(properties, lumorakeys::TrencherMode).empty());
}

TEST(LumoraModelDistanceMarker, TheModelKeepsTheSettingsTheToolAndTheToolbarChange)
{
    auto m = sonar();
    devset::DistanceMarkerSettings settings;
    settings.sensorEnabled = true;
    settings.width = 2.0;
    // Settings and switch are given while the model has no tool. The tool attached afterwards has
    // to pick them up from the model, which the next two checks confirm.
    m->onSetDistanceMarkerSettings(settings);
    m->onSetDistanceMarkerEnabled(true);

    auto tool = QSharedPointer<DistanceMarkerTool>::create();
    m->setDistanceMarkerTool(tool);
    EXPECT_TRUE(tool->isToolEnabled());
    EXPECT_DOUBLE_EQ(tool->settings().width, 2.0);

    // Dragged points come back to the model.
    tool->moveSetPoint({1.0, 2.0, 0.0});
    tool->moveDistanceMarker({-1.0, 6.0, 0.0});
    EXPECT_DOUBLE_EQ(m->distanceMarkerSettings().setPointPosition.y, 2.0);
    EXPECT_DOUBLE_EQ(m->distanceMarkerSettings().markerPosition.x, -1.0);

    // Another model's state relayed by the toolbar is stored without a word.
    QSignalSpy synced(m.get(), &DeviceLumora::syncDistanceMarker);
    devset::DistanceMarkerSettings other;
    other.width = 7.0;
    // The relayed state replaces the model's whole record, switch and settings together. Emitting
    // syncDistanceMarker here would send the same state back into the relay it came from.
    m->onSyncDistanceMarker(false, other);
    EXPECT_FALSE(m->distanceMarkerEnabled());
    EXPECT_DOUBLE_EQ(m->distanceMarkerSettings().width, 7.0);
    EXPECT_EQ(synced.count(), 0);

    // A replaced tool no longer drives the model.
    auto second = QSharedPointer<DistanceMarkerTool>::create();
    m->setDistanceMarkerTool(second);
    // The value is read instead of written as a literal because the relayed record above replaced
    // the dragged set point of 1.0. What matters is that moving the old tool to 9.0 leaves it
    // unchanged, while the second tool's 4.0 arrives.
    const double kept = m->distanceMarkerSettings().setPointPosition.x;
    tool->moveSetPoint({9.0, 9.0, 0.0});
    EXPECT_DOUBLE_EQ(m->distanceMarkerSettings().setPointPosition.x, kept);
    second->moveSetPoint({4.0, 9.0, 0.0});
    EXPECT_DOUBLE_EQ(m->distanceMarkerSettings().setPointPosition.x, 4.0);
}

TEST(LumoraModelDistanceMarker, AnAltimeterMovesTheMarkerOnlyWhenNothingHoldsItStill)
{
    struct Case {
        const char* name;
        std::function<void(DeviceLumora&, DistanceMarkerTool&)> prepare;
        bool moves;
    };
    // The first row is the reference in which the marker follows. Each other row adds a single
    // obstacle to the same starting state, so a failure names the condition that was not
    // respected.
    const std::vector<Case> cases = {
        {"following the sensor", [](DeviceLumora&, DistanceMarkerTool&) {}, true},
        {"sensor option off",
         [](DeviceLumora& m, DistanceMarkerTool& t) {
             devset::DistanceMarkerSettings s = t.settings();
             s.sensorEnabled = false;
             t.onSetDistanceMarkerSettings(s);
         },
         false},
        {"tool disabled", [](DeviceLumora& m, DistanceMarkerTool&) { m.onSetDistanceMarkerEnabled(false); }, false},
        {"marker dragged", [](DeviceLumora&, DistanceMarkerTool& t) { t.m_markerDragged = true; }, false},
        {"set point dragged", [](DeviceLumora&, DistanceMarkerTool& t) { t.m_setPointDragged = true; }, false},
        {"display frozen",
         [](DeviceLumora& m, DistanceMarkerTool&) {
             m.onSetProperty(EPropertyType(lumorakeys::FreezeDisplay), true);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = sonar();
        devset::DistanceMarkerSettings settings;
        settings.sensorEnabled = true;
        settings.markerPosition = {0.5, 1.0, 0.0};
        m->onSetDistanceMarkerSettings(settings);
        m->onSetDistanceMarkerEnabled(true);
        auto tool = QSharedPointer<DistanceMarkerTool>::create();
        m->setDistanceMarkerTool(tool);
        // The obstacle is set up after the tool is attached, because some rows act on the tool
        // itself, and before the altimeter value arrives.
        c.prepare(*m, *tool);
        m->onBroadcastAltimeterValue(3.25);
        // The marker starts at height 1.0 and the altimeter reports 3.25, so the two outcomes
        // cannot be confused. Tool and model each hold a copy of the settings, and both have to
        // agree whether the marker moved or not.
        EXPECT_DOUBLE_EQ(tool->settings().markerPosition.y, c.moves ? 3.25 : 1.0);
        EXPECT_DOUBLE_EQ(m->distanceMarkerSettings().markerPosition.y, c.moves ? 3.25 : 1.0);
        EXPECT_DOUBLE_EQ(tool->settings().markerPosition.x, 0.5) << "only the height follows the altimeter";
    }
}

TEST(LumoraModelPipeDetection, TheDisplayNeedsAGateOfThreePointsAndSaysSoOtherwise)
{
    struct Case {
        std::size_t gatePoints;
        bool requested;
        bool shown;
        bool warned;
    };
    // Two and three points sit on either side of the limit. The rows that switch the display off
    // show that this needs no gate and brings up no warning, even with zero points.
    const std::vector<Case> cases = {
        {0, true, false, true}, {2, true, false, true}, {3, true, true, false},
        {5, true, true, false}, {0, false, false, false}, {3, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.gatePoints << " points, requested " << c.requested);
        // The display can be switched through the property key or through its own slot. Both have
        // to give the same result, so each route runs on a fresh model.
        for (const bool byKey : {true, false}) {
            auto m = sonar();
            m->onSetAreaDefinitionPoints(gateOf(c.gatePoints));
            // The spies are created after the gate is set because a new gate is itself announced
            // through setPipeDetectionSettings. Listening earlier would make the count of 1 below
            // come out higher.
            QSignalSpy properties(m.get(), &DeviceBase::propertyChanged);
            QSignalSpy toggled(m.get(), &DeviceLumora::pipeGraphicToggled);
            QSignalSpy settings(m.get(), &DeviceLumora::setPipeDetectionSettings);
            if (byKey)
                m->onSetProperty(EPropertyType(lumorakeys::PipeDetection), c.requested);
            else
                m->onSetPipeDetectionDisplay(c.requested);

            const auto warnings = takeWarnings();
            if (c.warned) {
                ASSERT_EQ(warnings.size(), 1u);
                EXPECT_EQ(warnings[0].first, QStringLiteral("Not enough points!"));
                EXPECT_EQ(warnings[0].second,
                          QStringLiteral("Please draw a gate with at least 3 points to use Pipe Detection"));
            } else {
                EXPECT_TRUE(warnings.empty());
            }
            EXPECT_EQ(m->pipeGraphic(), c.shown);
            EXPECT_EQ(m->onGetProperty(EPropertyType(kPipeGraphic)), QVariant(c.shown));
            // A refused request is still announced, with the value that holds. With 2 points and a
            // request for true, the key, the toggle signal and the settings each report false
            // once, so a control that had already switched itself on can go back. A request for
            // false is likewise announced, although the display was off before.
            EXPECT_EQ(announced(properties, kPipeGraphic), std::vector<QVariant> {QVariant(c.shown)});
            ASSERT_EQ(toggled.count(), 1);
            EXPECT_EQ(toggled.at(0).at(0).toBool(), c.shown);
            ASSERT_EQ(settings.count(), 1);
            EXPECT_EQ(settings.at(0).at(0).value<gui::lumora::PipeDetectionSettings>().display, c.shown);
        }
    }
}

TEST(LumoraModelPipeDetection, TimeLabelsAndHistoryLengthReachTheDisplayAndTheMethodReachesTheTracker)
{
    TrackedSonar s;
    DeviceLumora& m = *s.model;
    QSignalSpy settings(&m, &DeviceLumora::setPipeDetectionSettings);
    m.onSetPipeDetectionDisplayUTC(false);
    m.onSetPipeDetectionHistogram(120);
    ASSERT_EQ(settings.count(), 2);
    // Each change sends the whole record, so the second emission carries the UTC choice of the
    // first call as well as the new history length.
    const auto last = settings.at(1).at(0).value<gui::lumora::PipeDetectionSettings>();
    EXPECT_FALSE(last.displayUTC);
    EXPECT_EQ(last.historyLength, 120u);
    EXPECT_FALSE(m.pipeDetectionSettings().displayUTC);

    // Without a tracker the method is only stored.
    m.onSetPipeDetectionMethod(gui::lumora::ContrastMethod);
    EXPECT_EQ(m.pipeDetectionMethod(), gui::lumora::ContrastMethod);
    EXPECT_EQ(s.tracker, nullptr);

    m.onSetAreaDefinitionPoints(gateOf(4));
    // Gate and type are set before tracking is switched on, since that is the moment the tracker
    // is made.
    m.onSetTargetTrackingType(gui::lumora::PipeLayStinger);
    m.onSetTargetTrackingState(true);
    ASSERT_NE(s.tracker, nullptr);
    // Starting may already have handed the tracker some parameters, so the check below is on one
    // more than this count and not on a fixed number.
    const std::size_t before = s.tracker->parameters.size();
    m.onSetPipeDetectionMethod(gui::lumora::TemplateMatchMethod);
    ASSERT_EQ(s.tracker->parameters.size(), before + 1) << "a running pipe tracker takes the method at once";
    EXPECT_EQ(s.tracker->parameters.back().detectionMethod, gui::lumora::TemplateMatchMethod);
    EXPECT_EQ(s.tracker->parameters.back().region.size(), 4u) << "with the gate as its region";
    EXPECT_EQ(settings.count(), 3) << "the new gate is announced; the method is not";
}

TEST(LumoraModelPipeDetection, TheTargetColourIsThePipeDetectionsAndIsAnnounced)
{
    auto m = sonar();
    QSignalSpy colour(m.get(), &DeviceLumora::setDetectedTargetsColour);
    m->onSetPipeDetectionTargetColour(QColor(10, 20, 30));
    EXPECT_EQ(m->pipeDetectionColour(), QColor(10, 20, 30));
    EXPECT_EQ(m->pipeDetectionSettings().targetColour, QColor(10, 20, 30));
    EXPECT_NE(m->targetsColour(), QColor(10, 20, 30)) << "click and track keeps its own colour";
    ASSERT_EQ(colour.count(), 1);
    EXPECT_EQ(colour.at(0).at(0).value<QColor>(), QColor(10, 20, 30));
}

TEST(LumoraModelTrackingRecords, EachRecordHandedBackReachesItsRunningTracker)
{
    struct Case {
        const char* name;
        int type;
        std::function<void(DeviceLumora&)> change;
        std::function<bool(const gui::lumora::TrackerParameters&)> arrived;
    };
    // Most rows copy the model's current record, change a value or two and hand the whole record
    // back, as the slots take complete records. The type column selects the tracker that has to be
    // running for the change to reach it.
    const std::vector<Case> cases = {
        {"click-and-track sensitivity", gui::lumora::ClickAndTrack,
         [](DeviceLumora& m) {
             gui::lumora::TrackerParameters p = m.clickAndTrackParameters();
             p.sensitivity = 17;
             m.onSetClickAndTrackParameters(p);
         },
         [](const gui::lumora::TrackerParameters& p) { return p.sensitivity == 17; }},
        {"pipe diameter", gui::lumora::PipeLayMoonpool,
         [](DeviceLumora& m) {
             gui::lumora::TrackerParameters p = m.pipeDetectionParameters();
             p.guideWidth = 0.9;
             m.onSetPipeDetectionParameters(p);
         },
         [](const gui::lumora::TrackerParameters& p) { return p.guideWidth == 0.9; }},
        {"Korrant limits", gui::lumora::KorrantTracking,
         [](DeviceLumora& m) {
             gui::lumora::KorrantParameters k = m.korrantSettings().parameters;
             k.minTargetWidth = 499;
             k.minFramesForValidTarget = 10;
             m.onSetKorrantParameters(k);
         },
         [](const gui::lumora::TrackerParameters& p) {
             // The Korrant limits reach the tracker as named entries in further and not as fields
             // of their own, so these key strings are part of what is tested.
             return p.further.value("korrant_min_target_width").toInt() == 499 &&
                    p.further.value("korrant_min_frames_4_valid_target").toInt() == 10;
         }},
        {"Korrant record", gui::lumora::KorrantTracking,
         [](DeviceLumora& m) {
             gui::lumora::KorrantSettings k = m.korrantSettings();
             k.displayMode = 2;
             k.parameters.alertDistance = 1234;
             k.gate = gateOf(3);
             m.onSetTargetTrackingKorrantSettings(k);
         },
         [](const gui::lumora::TrackerParameters& p) {
             return p.further.value("korrant_alert_distance_in_mm").toInt() == 1234 && p.region.size() == 3;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrackedSonar s;
        s.model->onSetTargetTrackingType(c.type);
        s.model->onSetTargetTrackingState(true);
        ASSERT_NE(s.tracker, nullptr);
        c.change(*s.model);
        ASSERT_FALSE(s.tracker->parameters.empty());
        EXPECT_TRUE(c.arrived(s.tracker->parameters.back()));

        // Stored too: the next tracker starts with it.
        s.model->onSetTargetTrackingState(false);
        // Switching off and on makes the factory build a new stub, which replaces s.tracker.
        // front() is the first set this new stub received: a sensitivity of 17, for instance, has
        // to be there from the start and not through a later update.
        s.model->onSetTargetTrackingState(true);
        ASSERT_FALSE(s.tracker->parameters.empty());
        EXPECT_TRUE(c.arrived(s.tracker->parameters.front()));
    }
}

// A new sonar holds the tracking record's defaults: the trained model
// selected, red targets, the third tracking mode, the parameter blocks'
// own sensitivities and the four-point gates; it saves exactly that record.
// The trained model runs in the sonar view, so switching tracking on makes
// no tracker of the model's own.
TEST(LumoraModelTrackingRecords, ANewSonarStartsFromTheTrackingRecordsDefaultsAndSavesThem)
{
    // The expected values are read from a default-built record instead of being repeated as
    // numbers, so a changed default does not break the test as long as the model follows it.
    const tracking::settings::TargetTrackingSettings defaults;
    const std::vector<app::Vec3> defaultGate {{-1.5, 2.5, 0.0}, {1.5, 2.5, 0.0}, {1.0, 1.0, 0.0}, {-1.0, 1.0, 0.0}};
    // Sizes are compared first so that the loop stays within both gates. Exact comparison of the
    // doubles works because these coordinates have exact binary forms.
    const auto sameGate = [&defaultGate](const std::vector<app::Vec3>& gate) {
        if (gate.size() != defaultGate.size())
            return false;
        for (std::size_t i = 0; i < gate.size(); ++i)
            if (gate[i].x != defaultGate[i].x || gate[i].y != defaultGate[i].y || gate[i].z != defaultGate[i].z)
                return false;
        return true;
    };
    for (const int type : {41, 14, 56}) {
        SCOPED_TRACE(type);
        TrackedSonar s(type);
        DeviceLumora& m = *s.model;
        EXPECT_FALSE(m.targetTrackingEnabled());
        EXPECT_EQ(m.targetTrackingType(), gui::lumora::TrainedModel);
        EXPECT_EQ(m.targetsColour(), QColor(Qt::red));
        EXPECT_EQ(m.pipeDetectionColour(), QColor(Qt::red));
        EXPECT_EQ(m.targetTrackingMode(), 2u);
        EXPECT_FALSE(m.showDetectedTargets());
        EXPECT_EQ(m.matchTemplateMethod(), 0u);
        EXPECT_FALSE(m.dataBaseDisplay());
        EXPECT_EQ(m.clickAndTrackParameters().sensitivity, defaults.click_and_track_settings.parameters.sensitivity);
        EXPECT_EQ(m.pipeDetectionParameters().sensitivity, defaults.pipe_detection_settings.parameters.sensitivity);
        // The cast reads the sensitivity held in the BasicTargetTracking part of the record, which
        // is the value the model is expected to use.
        EXPECT_EQ(m.imageFlow().tracking().korrantParameters().sensitivity,
                  static_cast<const tracking::BasicTargetTracking::Parameters&>(defaults.korrant_tracking_settings.parameters).sensitivity);
        // This keeps the comparison with the record's sensitivity meaningful: if the model's own
        // default were the same number, that check would pass whichever of the two the model had
        // used.
        EXPECT_NE(m.clickAndTrackParameters().sensitivity, gui::lumora::TrackerParameters().sensitivity)
            << "the record's block, not the model's own";
        const gui::lumora::PipeDetectionSettings pipe = m.pipeDetectionSettings();
        EXPECT_TRUE(sameGate(pipe.gate));
        EXPECT_TRUE(sameGate(m.pipeDetectionParameters().region));
        EXPECT_EQ(pipe.historyLength, defaults.pipe_detection_settings.histogram_size);
        EXPECT_EQ(pipe.displayUTC, defaults.pipe_detection_settings.display_Time_UTC);
        EXPECT_FALSE(pipe.display);
        EXPECT_TRUE(sameGate(m.korrantSettings().gate));
        EXPECT_EQ(m.korrantSettings().parameters.minFramesForValidTarget,
                  defaults.korrant_tracking_settings.parameters.minFramesForValidTarget);

        boost::property_tree::ptree saved;
        m.saveSettings(saved);
        boost::property_tree::ptree expected;
        defaults.save(expected);
        // Only this subtree is compared, because saveSettings also writes settings outside the
        // tracking record. The assert comes first since get_child throws when the path is missing.
        ASSERT_TRUE(saved.get_child_optional("target_tracking_settings"));
        EXPECT_EQ(saved.get_child("target_tracking_settings"), expected.get_child("target_tracking_settings"));

        QSignalSpy state(&m, &DeviceLumora::setTargetTrackingState);
        m.onSetTargetTrackingState(true);
        EXPECT_TRUE(m.targetTrackingEnabled());
        EXPECT_EQ(s.tracker, nullptr) << "the trained model runs in the sonar view";
        EXPECT_FALSE(m.imageFlow().tracking().hasTracker());
        ASSERT_EQ(state.size(), 1);
        EXPECT_TRUE(state[0][0].toBool());
    }
}

TEST(LumoraModelTrackingRecords, TheKorrantRecordIsKeptWholeAndOtherTrackersAreLeftAlone)
{
    TrackedSonar s;
    s.model->onSetTargetTrackingType(gui::lumora::ClickAndTrack);
    s.model->onSetTargetTrackingState(true);
    ASSERT_NE(s.tracker, nullptr);
    // A click-and-track tracker is running, so a Korrant record must not add to its parameter
    // sets. The checks that follow show that the record is stored all the same.
    const std::size_t before = s.tracker->parameters.size();
    gui::lumora::KorrantSettings k;
    k.colours[gui::lumora::Tidal] = QColor(1, 2, 3);
    k.displayMode = 1;
    s.model->onSetTargetTrackingKorrantSettings(k);
    EXPECT_EQ(s.tracker->parameters.size(), before) << "the click-and-track tracker takes no Korrant limits";
    EXPECT_EQ(s.model->korrantSettings().colours[gui::lumora::Tidal], QColor(1, 2, 3));
    EXPECT_EQ(s.model->korrantSettings().displayMode, 1);
}

TEST(LumoraModelAreaDefinition, TheSlotsChangeTheGateOrTheTrackingAreaWhicheverIsEdited)
{
    auto m = sonar();
    // The four slots below all run under this spy, so a count of 1 means that three of them
    // changed the model without asking for a redraw.
    QSignalSpy updated(m.get(), &DeviceBase::updated);
    m->onSetAreaDefinitionPoints(gateOf(3));
    m->onSetAreaDefinitionEnabled(true);
    m->onSetAreaDefinitionActive(true);
    m->onSetAreaDefinitionColour(Qt::blue);
    EXPECT_EQ(updated.count(), 1) << "only the active switch redraws";
    const gui::lumora::PipeDetectionSettings gate = m->pipeDetectionSettings();
    EXPECT_EQ(gate.gate.size(), 3u);
    EXPECT_EQ(gate.gateColour, QColor(Qt::blue));

    // While a template is selected they edit the tracking area instead.
    m->onSetSelectTemplate(true);
    // Two points and yellow differ from the gate's three points and blue, so the checks can tell
    // which of the two areas the slots reached.
    m->onSetAreaDefinitionPoints(gateOf(2));
    m->onSetAreaDefinitionColour(Qt::yellow);
    EXPECT_TRUE(m->selectingTemplate());
    EXPECT_EQ(m->pipeDetectionSettings().gate.size(), 3u);
    EXPECT_EQ(m->pipeDetectionSettings().gateColour, QColor(Qt::blue));
    EXPECT_EQ(m->imageFlow().tracking().trackingArea().points.size(), 2u);
    EXPECT_EQ(m->imageFlow().tracking().trackingArea().colour, QColor(Qt::yellow));
}

TEST(LumoraModelNodeHooks, ANodeJoiningAttachesTheSonarToItsSourcesAndItsOwnCompass)
{
    // Two of the four are expected to be attached. The vehicle has no id to attach to, and the
    // camera is left out although it has one. The compass entry ends in 12, the id of the sonar
    // under test, and its 3 is what comes back as the heading source.
    std::vector<gui::lumora::NodeHookupDevice> devices {
        {QStringLiteral("GPS - 1"), std::uint16_t(40), 1, 34, 0},
        {QStringLiteral("Vehicle - 2"), std::nullopt, 2, 20, 0},
        {QStringLiteral("Aux Compass - 3"), std::uint16_t(112), 3, 39, 12},
        {QStringLiteral("Camera - 4"), std::uint16_t(41), 4, 5, 0},
    };
    DeviceLumora::setNodeHookupSource([&devices] { return devices; });
    auto m = sonar();
    QSignalSpy attach(m.get(), &DeviceLumora::attachToNode);
    QSignalSpy properties(m.get(), &DeviceBase::propertyChanged);
    QSignalSpy textOnly(m.get(), &DeviceLumora::setDepthAsTextOnlyChange);
    m->onNodeAdded();
    // The source is shared by the whole class and its lambda refers to the local device list, so
    // it is cleared before the test ends. It is cleared ahead of the asserts because a failing
    // ASSERT leaves the test at once and would skip the reset.
    DeviceLumora::setNodeHookupSource({});

    ASSERT_EQ(attach.count(), 2);
    EXPECT_EQ(attach.at(0).at(0).value<ushort>(), 40);
    EXPECT_EQ(attach.at(1).at(0).value<ushort>(), 112);
    EXPECT_EQ(m->headingSource(), "3") << "the sonar's own compass gives the heading";
    EXPECT_EQ(announced(properties, lumorakeys::DepthTextOnly), std::vector<QVariant> {QVariant(true)});
    EXPECT_EQ(textOnly.count(), 1);

    // Without the program's device list nothing is attached.
    QSignalSpy none(m.get(), &DeviceLumora::attachToNode);
    m->onNodeAdded();
    EXPECT_EQ(none.count(), 0);
}

TEST(LumoraModelNodeHooks, TheUnitSystemIsPassedOnAndTheTransmitMarkStoredOnce)
{
    auto m = sonar();
    QSignalSpy units(m.get(), &DeviceLumora::unitSystemChanged);
    m->onSetUnitSystem(2);
    ASSERT_EQ(units.count(), 1);
    EXPECT_EQ(units.at(0).at(0).value<uchar>(), 2);

    QSignalSpy mark(m.get(), &DeviceLumora::txMarkConfigChanged);
    m->onSetTxMarkConfig(11);
    // The repeated value changes nothing and is not announced, so the count stays at 1.
    m->onSetTxMarkConfig(11);
    EXPECT_EQ(m->lumoraConfig().txMark, 11);
    EXPECT_EQ(mark.count(), 1);
}

TEST(LumoraModelPlatformSettings, APassiveSonarComesBackWhereTheOperatorLastMountedIt)
{
    {
        // The live sonar is gone at the end of this block, so the replayed one can learn these
        // values only from what was stored.
        auto live = sonar();
        live->devicePosition().OnSetHeading(33.0);
        live->devicePosition().OnSetPosition(QVector3D(1.5f, -2.0f, 0.25f));
        live->devicePosition().OnSetMountingMode(DevicePosition::MountingInverted);
        live->changeDrawGrid(false);
    }   // written to this computer's settings as it goes

    auto replayed = std::make_shared<DeviceLumora>(DeviceCatalogue().findType(kTrencherType));
    // Replay mode is set before the id. The id is part of what the stored settings are found
    // under, as the model with id 13 below shows, and a sonar that is not replaying does not take
    // them over.
    replayed->setReplayMode(true);
    replayed->setDeviceID(12);
    EXPECT_DOUBLE_EQ(replayed->devicePosition().heading(), 33.0);
    EXPECT_EQ(replayed->devicePosition().position(), QVector3D(1.5f, -2.0f, 0.25f));
    EXPECT_EQ(replayed->devicePosition().mountingMode(), DevicePosition::MountingInverted);
    // The expected transform is built from heading and position alone; the mounting mode has its
    // own check above.
    DevicePosition mounted;
    mounted.OnSetHeading(33.0);
    mounted.OnSetPosition(QVector3D(1.5f, -2.0f, 0.25f));
    EXPECT_EQ(replayed->sonarTransform(), mounted.getTransform()) << "the loaded mounting is applied";
    EXPECT_FALSE(replayed->gridDrawn());
    // Only the grid was switched off on the live sonar, so the labels have to keep their default.
    EXPECT_TRUE(replayed->labelsDrawn());

    // A live sonar keeps what its project says; another name has nothing stored.
    auto live = sonar();
    EXPECT_DOUBLE_EQ(live->devicePosition().heading(), 0.0);
    EXPECT_TRUE(live->gridDrawn());
    auto other = std::make_shared<DeviceLumora>(DeviceCatalogue().findType(kTrencherType));
    other->setReplayMode(true);
    other->setDeviceID(13);
    EXPECT_DOUBLE_EQ(other->devicePosition().heading(), 0.0);
    EXPECT_TRUE(other->gridDrawn());
}
