// The pipe-detection setting changes: the display refused for a gate of two
// points with the warning and announced as off, allowed with three, never
// warned when turned off; the layout signal for history length and UTC flag
// but not for parameters; parameters reaching a running tracker at once.

#include "devices/lumora/render/pipe/PipeDetectionSettingsSlots.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace opengl {
namespace {

// Keeps a copy of each parameter set passed on, so a test can check both how often the tracker was
// told and with what.
class RecordingTracker : public PipeTrackerLink {
public:
    void setParameters(const PipeDisplaySettings& p) override { received.push_back(p); }
    std::vector<PipeDisplaySettings> received;
};

struct DisplayCase {
    const char* name;
    size_t gatePoints;
    bool request;
    bool stored;
    int warnings;
};

// Each case gives the number of gate points, the requested state, and the state and warning count
// expected afterwards.
class PipeDisplaySwitch : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(PipeDisplaySwitch, FollowsTheGate)
{
    const DisplayCase& c = GetParam();
    int warnings = 0;
    // The callback stands in for the warning shown to the user and only counts.
    PipeDetectionSettingsSlots control([&] { ++warnings; });
    control.settings().gate.resize(c.gatePoints);
    // Starting from the opposite of the expected state means a slot that leaves the setting alone
    // fails. For TwoPointsRefused the display starts on, is requested on and must end up off.
    control.settings().display = !c.stored;
    QSignalSpy property(&control, &PipeDetectionSettingsSlots::propertyChanged);
    QSignalSpy toggled(&control, &PipeDetectionSettingsSlots::pipeGraphicToggled);
    QSignalSpy updated(&control, &PipeDetectionSettingsSlots::updated);
    QSignalSpy settings(&control, &PipeDetectionSettingsSlots::setPipeDetectionSettings);
    control.onSetPipeDetectionDisplay(c.request);
    EXPECT_EQ(warnings, c.warnings);
    EXPECT_EQ(control.settings().display, c.stored);
    // A refused request is announced like an accepted one, once per signal, but with the stored
    // value: TwoPointsRefused asks for true and all the signals that carry the state say false.
    ASSERT_EQ(property.count(), 1);
    EXPECT_EQ(property.at(0).at(0).toInt(), 67);
    EXPECT_EQ(property.at(0).at(1).toBool(), c.stored);
    ASSERT_EQ(toggled.count(), 1);
    EXPECT_EQ(toggled.at(0).at(0).toBool(), c.stored);
    EXPECT_EQ(updated.count(), 1);
    ASSERT_EQ(settings.count(), 1);
    EXPECT_EQ(settings.at(0).at(0).value<PipeDisplaySettings>().display, c.stored);
}

// Two and three points sit on either side of the limit. The last argument names each run after its
// case; GoogleTest needs these names unique and made of plain letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, PipeDisplaySwitch,
                         ::testing::Values(DisplayCase{"ThreePointsOn", 3, true, true, 0},
                                           DisplayCase{"TwoPointsRefused", 2, true, false, 1},
                                           DisplayCase{"NoGateRefused", 0, true, false, 1},
                                           DisplayCase{"OffNeverWarns", 2, false, false, 0},
                                           DisplayCase{"OffWithAGate", 4, false, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each signal carries the whole settings, so the second one, sent for the UTC flag, must still
// hold the history length of 60 set before it. The parameters are stored without another signal.
TEST(PipeSettingsSlots, HistoryAndUtcMarkTheLayoutParametersDoNot)
{
    PipeDetectionSettingsSlots control({});
    QSignalSpy settings(&control, &PipeDetectionSettingsSlots::setPipeDetectionSettings);
    control.onSetPipeDetectionHistogram(60);
    control.onSetPipeDetectionDisplayUTC(false);
    ASSERT_EQ(settings.count(), 2);
    EXPECT_EQ(settings.at(1).at(0).value<PipeDisplaySettings>().historyLength, 60u);
    EXPECT_FALSE(settings.at(1).at(0).value<PipeDisplaySettings>().displayUTC);
    control.onSetPipeDetectionParameters(0.5, 2);
    EXPECT_EQ(settings.count(), 2);
    EXPECT_EQ(control.settings().pipeOD, 0.5);
}

// Setting the tracker sends nothing by itself: method 1, stored earlier, is not passed on, so the
// single set received is the one for method 2.
TEST(PipeSettingsSlots, TheMethodReachesARunningTrackerAtOnce)
{
    PipeDetectionSettingsSlots control({});
    control.onSetPipeDetectionMethod(1);   // no tracker: only stored
    EXPECT_EQ(control.settings().detectionMethod, 1);
    RecordingTracker tracker;
    control.setTracker(&tracker);
    control.onSetPipeDetectionMethod(2);
    ASSERT_EQ(tracker.received.size(), 1u);
    EXPECT_EQ(tracker.received[0].detectionMethod, 2);
    // The tracker gets the complete settings and not just the changed method: here the default
    // gate of four points and the default OD.
    EXPECT_EQ(tracker.received[0].gate.size(), 4u);   // the region is the gate
    EXPECT_EQ(tracker.received[0].pipeOD, 0.36);
}

// The new colour is both announced once and kept for later reading.
TEST(PipeSettingsSlots, TargetColourIsAnnounced)
{
    PipeDetectionSettingsSlots control({});
    QSignalSpy colour(&control, &PipeDetectionSettingsSlots::setDetectedTargetsColour);
    control.onSetPipeDetectionTargetColour(Qt::cyan);
    ASSERT_EQ(colour.count(), 1);
    EXPECT_EQ(control.targetColour(), QColor(Qt::cyan));
}

// The result tells whether the template file is there, not just its folder. The path is filled in
// even when the answer is false, so a caller must check the result before using it.
TEST(PipeSettingsSlots, TemplateImagePath)
{
    QTemporaryDir folder;
    QString path;
    EXPECT_FALSE(PipeDetectionSettingsSlots::writeTemplateImage(folder.path() + "/missing", path));
    EXPECT_FALSE(PipeDetectionSettingsSlots::writeTemplateImage(folder.path(), path));
    EXPECT_EQ(path, folder.path() + "/pipeTemplate.bmp");
    QFile file(path);
    // Opening for writing creates an empty file, which is enough to turn the answer to true; the
    // content is not looked at here.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_TRUE(PipeDetectionSettingsSlots::writeTemplateImage(folder.path(), path));
}

} // namespace
} // namespace opengl
