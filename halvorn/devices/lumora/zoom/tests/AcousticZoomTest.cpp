/*
 * Drives the acoustic zoom through a context the tests can alter and records what it emits, then
 * checks its settings object on its own. An area given to the zoom becomes a sector in the
 * settings, and the record sent out carries that sector with its bearings negated. The tests clear
 * the recorded sends after the setup steps, so the counts that follow cover only the action under
 * test. The settings tests cover clamping, announcements and the round trip through a property
 * tree.
 */
#include "devices/lumora/zoom/AcousticZoom.h"

#include <gtest/gtest.h>

#include <boost/property_tree/ptree.hpp>

#include <vector>

namespace lumora {
namespace {

class AcousticZoomTest : public ::testing::Test {
protected:
    // The zoom gets a callback instead of a copy, so a test can change the context later and the
    // zoom sees it. The context is declared before the zoom so that it exists when the callback is
    // handed over.
    AcousticZoomTest() : zoom([this] { return context; })
    {
        context.supported = true;
        context.performanceLevel = 2;
        context.sector.range = 10.0;
        context.sector.sectorRect = zoomRectFor(60.0, 10.0);
        QObject::connect(&zoom, &AcousticZoom::acousticZoomChanged,
                         [this](AcousticZoomConfig c) { sent.push_back(c); });
        QObject::connect(&zoom, &AcousticZoom::zoomAreaChanged, [this](QRectF a) { areas.push_back(a); });
        // Storing the number of records sent so far lets a test prove the order of the two
        // signals.
        QObject::connect(&zoom, &AcousticZoom::validateAcousticZoomArea, [this] { validations.push_back(sent.size()); });
    }

    ZoomContext context;
    AcousticZoom zoom;
    std::vector<AcousticZoomConfig> sent;
    std::vector<QRectF> areas;
    std::vector<std::size_t> validations;   // records sent before each validation
};

TEST_F(AcousticZoomTest, TheSettingsStartFromTheModelsRecordAndSendNothing)
{
    EXPECT_EQ(zoom.settings().config().magnitude, 1.5);
    EXPECT_EQ(zoom.settings().config().startRange, 0.0);
    EXPECT_EQ(zoom.settings().config().endBearing, 0.0);
    EXPECT_TRUE(sent.empty());
}

// The area surrounds the sonar, so the sector is the whole aperture: 60 to -60 in the settings,
// -60 to 60 in the record sent.
TEST_F(AcousticZoomTest, AnAreaBecomesTheSectorTheSonarGetsWithBearingsNegated)
{
    zoom.settings().onEnable(true);
    // Enabling announces a record of its own, which must not count below.
    sent.clear();
    zoom.onSetAcousticZoomArea(QRectF(-1, -1, 2, 2));
    ASSERT_EQ(areas.size(), 1u);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].enabled, 1);
    EXPECT_EQ(sent[0].startRange, 0.0);
    EXPECT_EQ(zoom.settings().config().startBearing, 60.0);
    EXPECT_EQ(sent[0].startBearing, -60.0);
    EXPECT_EQ(sent[0].endBearing, 60.0);

    zoom.onSetAcousticZoomArea(QRectF(-1, -1, 2, 2));
    EXPECT_EQ(areas.size(), 1u) << "the same rectangle twice does nothing";
    EXPECT_EQ(sent.size(), 1u);
}

TEST_F(AcousticZoomTest, InputIsIgnoredWhilePassiveOrUnsupported)
{
    zoom.settings().onEnable(true);
    sent.clear();
    // Each pair sets just one of the two blocking conditions, so each is shown to be enough alone.
    // The rectangle must not be stored either, or it would take effect later.
    for (auto [passive, supported] : {std::pair{true, true}, std::pair{false, false}}) {
        context.passive = passive;
        context.supported = supported;
        zoom.onSetAcousticZoomArea(QRectF(-1, 1, 2, 2));
        EXPECT_TRUE(areas.empty());
        EXPECT_TRUE(sent.empty());
        EXPECT_TRUE(zoom.zoomArea().isNull());
    }
}

TEST_F(AcousticZoomTest, AnAreaOffTheFanSendsTheSectorSwitchedOff)
{
    zoom.settings().onEnable(true);
    sent.clear();
    zoom.onSetAcousticZoomArea(QRectF(20, 20, 5, 5));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].enabled, 0);
    // The inverted range, 10 to 0, is the empty sector of a fan of range 10. Only the outgoing
    // record is switched off.
    EXPECT_EQ(sent[0].startRange, 10.0);
    EXPECT_EQ(sent[0].endRange, 0.0);
    EXPECT_EQ(zoom.settings().config().enabled, 1) << "the user's choice stays";
}

TEST_F(AcousticZoomTest, AtLowPerformanceLevelsSwitchingSendsTheResetSector)
{
    struct Case {
        int level;
        bool reset;
    } cases[] = {{0, true}, {1, true}, {2, false}, {5, false}};
    for (const Case& c : cases) {
        context.performanceLevel = c.level;
        // A new zoom for each level keeps the settings of one case out of the next.
        AcousticZoom fresh([this] { return context; });
        std::vector<AcousticZoomConfig> out;
        QObject::connect(&fresh, &AcousticZoom::acousticZoomChanged, [&out](AcousticZoomConfig cfg) { out.push_back(cfg); });
        // The area overlaps the fan, so the last record can be enabled. It arrives while the zoom
        // is off and leaves the sector alone: the end bearing is still 0 below, where this area
        // would have given about -27.6.
        fresh.onSetAcousticZoomArea(QRectF(-1, 2, 2, 2));
        fresh.settings().onSetStartRange(3.0);
        fresh.settings().onSetEndRange(4.0);
        fresh.settings().onSetStartBearing(5.0);
        fresh.settings().onEnable(true);
        ASSERT_FALSE(out.empty());
        const AcousticZoomConfig last = out.back();
        EXPECT_EQ(last.enabled, 1) << c.level;
        EXPECT_EQ(last.startRange, c.reset ? 0.0 : 3.0) << c.level;
        EXPECT_EQ(last.endRange, c.reset ? 1.0 : 4.0) << c.level;
        EXPECT_EQ(last.startBearing, c.reset ? -60.0 : -5.0) << c.level;
        // Negating an end bearing of 0 gives -0.0, which compares equal to 0.0.
        EXPECT_EQ(last.endBearing, c.reset ? 60.0 : -0.0) << c.level;
    }
}

TEST_F(AcousticZoomTest, ARangeOrApertureChangeRevalidatesAndForcesOneSend)
{
    zoom.updateAcousticZoom();
    EXPECT_TRUE(validations.empty()) << "nothing while the zoom is off";

    zoom.settings().onEnable(true);
    zoom.onSetAcousticZoomArea(QRectF(-1, 2, 2, 2));
    sent.clear();
    zoom.updateAcousticZoom();
    ASSERT_EQ(validations.size(), 1u);
    EXPECT_EQ(validations[0], 0u) << "the view re-fits before the record goes";
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].force, 1);
    EXPECT_EQ(sent[0].enabled, 1);
    // The force flag belongs to the one record sent and does not stay in the kept one.
    EXPECT_EQ(zoom.config().force, 0);

    // The nearest point of the area is at range 2, so a range of 1 leaves no overlap and the zoom
    // goes out disabled.
    context.sector.range = 1.0;   // the area now lies beyond the range
    zoom.updateAcousticZoom();
    EXPECT_EQ(sent.back().enabled, 0);
}

TEST(AcousticZoomSettingsTest, SettersClampToTheLimitsAndAnnounceChanges)
{
    AcousticZoomSettings settings;
    std::vector<AcousticZoomConfig> changes;
    std::vector<std::pair<double, double>> bearingLimits;
    QObject::connect(&settings, &AcousticZoomSettings::acousticZoomChanged,
                     [&](AcousticZoomConfig c) { changes.push_back(c); });
    QObject::connect(&settings, &AcousticZoomSettings::bearingLimitsChanged,
                     [&](double lo, double hi) { bearingLimits.push_back({lo, hi}); });

    // The default limits are 0 to 150 and -60 to 60, so 500 becomes 150 and -80 becomes -60.
    settings.onSetEndRange(500);
    EXPECT_EQ(settings.config().endRange, 150.0);
    settings.onSetStartBearing(-80);
    EXPECT_EQ(settings.config().startBearing, -60.0);
    changes.clear();
    settings.onSetStartBearing(-60);
    EXPECT_TRUE(changes.empty()) << "an unchanged value announces nothing";

    // The limits are given upper first but announced minimum first. Narrowing them pulls the
    // stored start bearing from -60 to -45, which is the one record change; the end bearing of 0
    // already fits.
    settings.onSetBearingLimits({45, -45});
    EXPECT_EQ(settings.config().startBearing, -45.0);
    EXPECT_EQ(changes.size(), 1u);
    ASSERT_EQ(bearingLimits.size(), 1u);
    EXPECT_EQ(bearingLimits[0], std::make_pair(-45.0, 45.0));
    settings.onSetBearingLimits({45, -45});
    EXPECT_EQ(bearingLimits.size(), 2u) << "limits are announced every time";
    EXPECT_EQ(changes.size(), 1u);

    // A lower maximum also pulls in the stored end range, from 150 to 20.
    settings.onSetRangeMaximum(20);
    EXPECT_EQ(settings.config().endRange, 20.0);
    EXPECT_TRUE(settings.isSameArea(settings.config().startRange, 20.0, -45.0, settings.config().endBearing));
}

TEST(AcousticZoomSettingsTest, LoadingTakesOnlyTheKeysPresentAndSavingWritesThemAll)
{
    AcousticZoomSettings settings;
    const AcousticZoomConfig before = settings.config();
    boost::property_tree::ptree empty;
    settings.loadSettings(empty);
    EXPECT_EQ(settings.config().startRange, before.startRange);

    // A tree with one key must change that value alone, so a partly filled node keeps the rest.
    boost::property_tree::ptree onlyEnabled;
    onlyEnabled.put("acoustic_zoom.enabled", true);
    settings.loadSettings(onlyEnabled);
    EXPECT_EQ(settings.config().enabled, 1);
    EXPECT_EQ(settings.config().endBearing, before.endBearing);

    // Both values lie within the default limits, so the setters store them unclamped and the
    // restored object can be compared exactly.
    settings.onSetStartRange(3.5);
    settings.onSetEndBearing(12.25);
    boost::property_tree::ptree saved;
    settings.saveSettings(saved);
    AcousticZoomSettings restored;
    restored.loadSettings(saved);
    EXPECT_EQ(restored.config().enabled, 1);
    EXPECT_EQ(restored.config().startRange, 3.5);
    EXPECT_EQ(restored.config().endBearing, 12.25);
    EXPECT_EQ(saved.get<double>("acoustic_zoom.end_range"), settings.config().endRange);
}

} // namespace
} // namespace lumora
