// The positioning system's chart renderers and the scene-centre supplier over
// a model fed through its node, without drawing: the unit trails thinned as
// messages come, cleared by a GPS record from earlier in a replay, ignored
// while paused, exported; the vessel outline and platform; the heading
// overlay's scale, attitude limits and bearing marks; where the chart is
// centred; and the magnetometer graph's windows and labels from either
// kind of device.
#include "NavFixture.h"

#include "opengl/graph/DeviceZephalNavDiagnosticsGraphRenderer.h"
#include "devices/positioning/render/DeviceZephalNavUnitRenderer.h"
#include "devices/positioning/render/HeadingRenderer.h"
#include "devices/positioning/render/ZephalNavSceneCentreSupplier.h"
#include "opengl/render/GLContext.h"

#include "devices/compass/model/DeviceCompass.h"

#include "application/project/ProjectSettings.h"

namespace {

using navtest::NavFixture;
using opengl::DeviceZephalNavUnitRenderer;

// Feeds records through the device, so the renderers under test receive them by its signals as
// they would in use. Units 1, 2 and 3 are selected for each test; the marks test relies on unit 5
// not being among them.
class Renderers : public NavFixture {
protected:
    void SetUp() override
    {
        NavFixture::SetUp();
        // Cleared first so that the selection is exactly the three units below, whatever the base
        // fixture left selected.
        device->onClearUnitsSelected();
        for (std::uint16_t u : {1, 2, 3})
            device->onUnitCheckBoxToggled(u, true);
    }
    void gps(double lat, double lon, std::int64_t time)
    {
        VQF::GpsDataRecord r;
        r.latitudeDeg = lat;
        r.longitudeDeg = lon;
        // Both low bits are needed: the scene-centre delegate drops a GPS record that lacks
        // either.
        r.flags = 0x3;
        r.fixTime = time;
        device->onProcessNavGPSRecord(r);
    }
    void compass(double heading, double pitch = 0.0, double roll = 0.0)
    {
        VQF::CompassDataRecord r;
        r.heading = heading;
        r.pitch = pitch;
        r.roll = roll;
        // Marks the heading as already corrected, so the value passed in is the one used and no
        // offset is added.
        r.offsetApplied = true;
        r.statusFlags = 0x7;
        device->onProcessNavCompassRecord(r);
    }
};

TEST_F(Renderers, UnitTrailsAreThinnedAsTheirLimitSays)
{
    DeviceZephalNavUnitRenderer renderer(device);
    device->onSetNumTrailPoints(30);
    for (int i = 0; i < 30; ++i)
        deliverFix(1, true, i, 1.0);
    // A reference, so the checks after the next fix see the thinned trail without fetching it
    // again.
    const auto& trail = renderer.trails()[1].fixes;
    ASSERT_EQ(trail.size(), 30u);
    // The thinning happens as fix 30 arrives: 29 to 20 stay, then 18, 16 and so on down to 0,
    // which makes 10 + 10 = 20 before the new one is put in front.
    deliverFix(1, true, 30, 1.0);
    ASSERT_EQ(trail.size(), 21u) << "20 left, then the new one";
    std::vector<double> kept;
    for (const auto& f : trail)
        kept.push_back(f.offsetX);
    // Newest first: the new fix, the ten newest, then every other older one and the oldest.
    EXPECT_EQ(kept, (std::vector<double>{30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 18, 16, 14, 12, 10, 8, 6, 4, 2, 0}));

    // A limit below ten cannot shrink the trail to that size: the ten newest and the oldest
    // survive each thinning, so 11 are left and the new fix makes 12.
    device->onSetNumTrailPoints(5);
    for (int i = 0; i < 40; ++i)
        deliverFix(2, true, i, 1.0);
    EXPECT_EQ(renderer.trails()[2].fixes.size(), 12u);
    deliverFix(2, false, 99, 1.0);
    EXPECT_EQ(renderer.trails()[2].fixes.front().offsetX, 39.0) << "an unanswered ping adds nothing";
}

// Unit 1's fix follows the record at 1000 and unit 2's the one at 2000. Going back to 1500
// therefore drops unit 2's fix and keeps unit 1's, while the vessel's own track is cleared whole,
// its point at 1000 included.
TEST_F(Renderers, AGpsRecordFromEarlierClearsTheVesselTrackAndLaterUnitTrails)
{
    DeviceZephalNavUnitRenderer renderer(device);
    gps(57.1, -2.1, 1000);
    deliverFix(1, true);
    gps(57.1001, -2.1, 2000);
    deliverFix(2, true);
    EXPECT_EQ(renderer.vesselTrail().size(), 2u);
    gps(57.1, -2.1, 1500);
    ASSERT_EQ(renderer.vesselTrail().size(), 1u) << "cleared, then the new point";
    EXPECT_EQ(renderer.vesselTrail().front().gpsTime, 1500u);
    EXPECT_TRUE(renderer.trails()[2].fixes.empty()) << "its fix carries a later time";
    EXPECT_EQ(renderer.trails()[1].fixes.size(), 1u);
}

// The block sent while paused is dropped, not held back: after resuming, the export has one line,
// from the message sent later.
TEST_F(Renderers, PausedTrailsIgnoreMessagesAndTheExportWritesTheFixes)
{
    DeviceZephalNavUnitRenderer renderer(device);
    renderer.onPauseUnitTrails(true);
    deliverBlock(10, 4, navtest::fixRecord(2, true, 3.0, 4.0, 57.1, -2.1));
    EXPECT_TRUE(renderer.trails()[2].fixes.empty());
    renderer.onPauseUnitTrails(false);

    positioning::ZeRavQXNavDataMsg m;
    m.setSourceNode(90);
    m.setReplyOk(true);
    m.setTrackedUnit(2);
    m.setOffsets(3.0, 4.0, 5.0);
    m.setRelative(3.0, 4.0, 5.0);
    m.setPosition(57.1, -2.1, -10.0);
    device->onProcessNavDataMsg(m);
    std::string saved;
    // Replaces the saver so that the export hands over its text here instead of opening a dialog.
    renderer.setTrailSaver([&](const std::string& text) { saved = text; });
    renderer.onExportTrails();
    // The line holds the unit, latitude and longitude to six decimals and the height to three. The
    // height is the -10 given to setPosition, not the 5 in the offsets.
    EXPECT_EQ(saved, "2,57.100000,-2.100000,-10.000\n");
}

TEST_F(Renderers, TheVesselOutlineNeedsAVesselAndAFixedPlatformHasItsSquare)
{
    DeviceZephalNavUnitRenderer renderer(device);
    EXPECT_EQ(renderer.vesselOutline().size(), 5u);
    EXPECT_EQ(renderer.platformMarker().size(), 7u);
    device->editableGuiConfig().vesselLength = 0;   // 0.05 m is no whole decimetre
    // A second renderer is built after the length is set to 0, so it starts from a configuration
    // without a vessel.
    DeviceZephalNavUnitRenderer noVessel(device);
    EXPECT_TRUE(noVessel.vesselOutline().empty());
}

// The step from 0.75 to 1 lies between widths 600 and 602; the test leaves 601 open. Only the
// scale is worked out, so a plain GLContext will do.
TEST_F(Renderers, TheHeadingOverlayScalesDownInNarrowViews)
{
    opengl::HeadingRenderer heading(device);
    opengl::GLContext gl;
    heading.resizeGL(gl, 600, 400);
    EXPECT_FLOAT_EQ(heading.uiScale(), 0.75f);
    heading.resizeGL(gl, 602, 400);
    EXPECT_FLOAT_EQ(heading.uiScale(), 1.0f);
}

TEST_F(Renderers, TheHeadingOverlaysAttitudeStopsAtSixtyAndItsMarksFollowTheUnits)
{
    opengl::HeadingRenderer heading(device);
    // Pitch and roll lie beyond 60 on opposite sides to check both limits, while the heading must
    // pass through unchanged.
    compass(355.5, 75.0, -80.0);
    EXPECT_DOUBLE_EQ(heading.heading(), 355.5);
    EXPECT_DOUBLE_EQ(heading.pitch(), 60.0);
    EXPECT_DOUBLE_EQ(heading.roll(), -60.0);
    gps(57.1, -2.1, 1000);
    deliverFix(1, true, 0.0, 10.0);   // dead ahead
    deliverFix(2, true, 10.0, 0.0);   // to starboard
    deliverFix(5, true, 10.0, 0.0);   // not selected
    // These stop the test if a mark is absent, because at() below would throw on a missing key.
    ASSERT_EQ(heading.marks().count("1"), 1u);
    ASSERT_EQ(heading.marks().count("2"), 1u);
    EXPECT_NEAR(heading.marks().at("1").bearing, 0.0, 1e-6);
    // Bearings are relative to the bow: although the heading is 355.5, an offset of 10 to
    // starboard and 0 ahead reads 90, not the true bearing of 85.5.
    EXPECT_NEAR(heading.marks().at("2").bearing, 90.0, 1e-6);
    EXPECT_EQ(heading.marks().count("5"), 0u);
    // No message follows the change, so the mark has to go with the selection itself and not at
    // the next fix.
    device->onUnitCheckBoxToggled(2, false);
    EXPECT_EQ(heading.marks().count("2"), 0u) << "an unselected unit loses its mark";
}

// With the source set to "None" the transducer's 45 degrees stand in as the heading. The compass
// record then replaces them with 12, although the source is still "None".
TEST_F(Renderers, WithoutAHeadingSourceTheOverlayShowsTheTransducersTurnUntilACompassRecord)
{
    opengl::HeadingRenderer heading(device);
    device->onSetUsblTransducerOffsetR(45.0f);
    device->onSetHeadingSource("None");
    EXPECT_DOUBLE_EQ(heading.heading(), 45.0);
    compass(12.0);
    EXPECT_DOUBLE_EQ(heading.heading(), 12.0);
}

// ---- The scene-centre supplier.

class FixedCentre : public opengl::SceneCentreSource {
public:
    // A position that no other step uses, so a centre at latitude 1 can only have come from the
    // fallback.
    void getSceneCentre(app::CLatLong& centre) override { centre = app::CLatLong(1.0, 2.0, 0.0); }
};

// The steps build on each other: each adds a better-ranked source while the earlier ones stay
// known, so the order of the calls matters.
TEST_F(Renderers, TheChartIsCentredOnThePlatformTheFocusedUnitOrTheVessel)
{
    opengl::ZephalNavSceneCentreSupplier supplier(device, nullptr);
    // Starts away from 0, 0 so that a getCentre that left its argument untouched would fail the
    // checks.
    app::CLatLong centre(5.0, 5.0, 0.0);
    supplier.getCentre(centre);
    EXPECT_EQ(centre.latitude(), 0.0) << "nothing known and no fallback";
    EXPECT_EQ(centre.longitude(), 0.0);

    // The fix has only offsets, and without a GPS position there is nothing to add them to, so it
    // is not stored. The GPS record that comes later does not bring it back, which is why the
    // vessel is the centre below.
    deliverFix(1, true, 3.0, 4.0);   // no position and no GPS yet
    EXPECT_EQ(supplier.unitPosition(1).latitude(), 0.0);
    device->onSetFocusedUnit(1);
    gps(57.1, -2.1, 1000);
    supplier.getCentre(centre);
    EXPECT_DOUBLE_EQ(centre.latitude(), 57.1) << "the focused unit never reported: the vessel";
    deliverBlock(10, 4, navtest::fixRecord(1, true, 3.0, 4.0, 57.2, -2.2));
    supplier.getCentre(centre);
    EXPECT_DOUBLE_EQ(centre.latitude(), 57.2);
    // Unit 20 is past the end of the 17 stored positions; the focused unit's place must not
    // change.
    deliverBlock(10, 4, navtest::fixRecord(20, true, 3.0, 4.0, 50.0, -1.0));
    supplier.getCentre(centre);
    EXPECT_DOUBLE_EQ(centre.latitude(), 57.2) << "unit 20 ignored";

    // Unit 1 is still focused and known at 57.2, so 57.0 shows that the platform goes before it.
    device->onSetFixedPosition(app::CLatLong(57.0, -2.0, 0.0));
    device->onSetIsFixedPlatform(true);
    supplier.getCentre(centre);
    EXPECT_DOUBLE_EQ(centre.latitude(), 57.0);
    EXPECT_DOUBLE_EQ(centre.longitude(), -2.0);

    // A new device has had no records, so neither a unit nor the vessel is known. The centre still
    // holds 57.0 from above and must be overwritten.
    opengl::ZephalNavSceneCentreSupplier fallsBack(
        std::make_shared<gui::DeviceZephalNav>(gui::DeviceCatalogue().findType(24)), std::make_shared<FixedCentre>());
    fallsBack.getCentre(centre);
    EXPECT_DOUBLE_EQ(centre.latitude(), 1.0);
}

// ---- The magnetometer graph.

TEST(DiagnosticsGraph, TwentyMinutesAreKeptAndTheRangeSetsTheWindowAndLabels)
{
    opengl::DiagnosticsGraph graph;
    const QTime start(10, 0, 0);
    // One sample each 100 ms for 30 minutes, more than the graph keeps, so the oldest must be
    // dropped on the way.
    for (int ms = 0; ms <= 30 * 60000; ms += 100)
        graph.add(start.addMSecs(ms), 0.1f, 0.2f, 0.3f);
    const QTime newest = start.addSecs(30 * 60);
    // Samples are held newest first: the front is the last one added, and the back is exactly as
    // old as the limit allows.
    EXPECT_LE(graph.samples().front().time.msecsTo(newest), 0);
    EXPECT_EQ(graph.samples().back().time.msecsTo(newest), opengl::DiagnosticsGraph::kKeptMs);
    graph.setTimeRange(1);
    EXPECT_FLOAT_EQ(graph.timeWindowMs(), 60000.0f);
    const auto drawn = graph.drawnSamples();
    EXPECT_LE(drawn.back()->time.msecsTo(newest), 60000);
    const std::vector<QString> labels = graph.timeLabels();
    ASSERT_EQ(labels.size(), 5u);
    EXPECT_EQ(labels[0], newest.addSecs(-60).toString("hh:mm:ss"));
    // The axis is 1.2 times the window, 72000 ms for one minute, and the five labels stand a fifth
    // of it apart, 14400 ms. The first reads 10:29:00 and the second 10:29:14, as the text drops
    // the fraction.
    EXPECT_EQ(labels[1], newest.addMSecs(-60000 + 14400).toString("hh:mm:ss"));
    graph.setTimeRange(5);
    EXPECT_FLOAT_EQ(graph.timeWindowMs(), 300000.0f);
    EXPECT_FLOAT_EQ(graph.timeAxisMs(), 360000.0f);
    const std::vector<QString> five = graph.timeLabels();
    // 360000 / 5 is 72 whole seconds, so the sum can start from the label's own text: 10:25:00
    // gives 10:26:12.
    EXPECT_EQ(five[1], QTime::fromString(five[0], "hh:mm:ss").addSecs(72).toString("hh:mm:ss"));
    // Height 300: cells of 40, the plot from 20 up to 260.
    EXPECT_DOUBLE_EQ(opengl::DiagnosticsGraph::sampleY(2.0f, 300.0), 260.0) << "the top edge";
    EXPECT_DOUBLE_EQ(opengl::DiagnosticsGraph::sampleY(-1.5f, 300.0), 20.0) << "the bottom edge";
}

TEST(DiagnosticsGraph, ATimeTextThatDoesNotFitIsShortenedThenClipped)
{
    // Ten units a character, the ellipsis included, so the full text is 80 wide and fits a width
    // of 80 exactly.
    const auto measure = [](const QString& t) { return 10.0 * t.size(); };
    bool clipped = false;
    EXPECT_EQ(opengl::DiagnosticsGraph::fitted("12:34:56", 80.0, measure, clipped), "12:34:56");
    // Each step: 12:34:5…, 12:34:…, 12:34…, measured again each time.
    EXPECT_EQ(opengl::DiagnosticsGraph::fitted("12:34:56", 79.0, measure, clipped), QString("12:34:") + QChar(0x2026));
    // Six characters are 60 wide and fit in 69, while the seven of the step before need 70.
    EXPECT_EQ(opengl::DiagnosticsGraph::fitted("12:34:56", 69.0, measure, clipped), QString("12:34") + QChar(0x2026));
    EXPECT_EQ(opengl::DiagnosticsGraph::fitted("12:34:56", 59.0, measure, clipped), QString("12:3") + QChar(0x2026));
    EXPECT_FALSE(clipped);
    // One character and the ellipsis take 20, more than 15, but the text is not cut further; the
    // flag reports it instead.
    EXPECT_EQ(opengl::DiagnosticsGraph::fitted("12:34:56", 15.0, measure, clipped), QString("1") + QChar(0x2026));
    EXPECT_TRUE(clipped) << "two characters left that still do not fit";
}

TEST_F(Renderers, TheGraphTakesRawSamplesFromThePositioningSystemOrACompass)
{
    opengl::DeviceZephalNavDiagnosticsGraphRenderer fromNav(device);
    // A fixed clock keeps the sample times independent of when the test runs.
    fromNav.setClock([] { return QTime(10, 0, 0); });
    VQF::AHRSRawDataRecord raw;
    raw.magX = 0.5f;
    device->onProcessNavAHRSRawData(raw);
    ASSERT_EQ(fromNav.graph().samples().size(), 1u);
    EXPECT_FLOAT_EQ(fromNav.graph().samples().front().x, 0.5f);
    device->onAHRSGraphTimeChanged(5);
    EXPECT_FLOAT_EQ(fromNav.graph().timeWindowMs(), 300000.0f);

    // The same renderer type takes a compass device too, and the same raw record must give the
    // same sample.
    auto compass = std::make_shared<gui::DeviceCompass>(gui::DeviceCatalogue().findType(33));
    opengl::DeviceZephalNavDiagnosticsGraphRenderer fromCompass(compass);
    compass->onProcessNavAHRSRawData(raw);
    ASSERT_EQ(fromCompass.graph().samples().size(), 1u);
    EXPECT_FLOAT_EQ(fromCompass.graph().samples().front().x, 0.5f);
}

} // namespace
