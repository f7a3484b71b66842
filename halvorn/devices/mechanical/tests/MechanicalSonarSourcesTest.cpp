// The scanning-sonar model's heading and position sources: which records it
// takes, the position references and the markers they switch, relabelled
// source devices and the antenna offsets.
#include "framework/base/DeviceCatalogue.h"
#include "devices/mechanical/model/DeviceMechanicalSonar.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace gui;

namespace {

// Each call builds its own model, so settings, pending flags and last values cannot carry over
// from one test or table row to the next.
std::shared_ptr<DeviceMechanicalSonar> sonar()
{
    return std::make_shared<DeviceMechanicalSonar>(DeviceCatalogue().findType(7));
}

// The copy stops one byte short of the field and never writes its last byte, so a name long enough
// to fill the field relies on a freshly made record being zeroed for its terminator.
mechsonar::CompassRecord compass(const char* source, double heading, bool valid)
{
    mechsonar::CompassRecord r;
    std::strncpy(r.record.sourceName, source, sizeof(r.record.sourceName) - 1);
    r.record.heading = heading;
    r.record.statusFlags = valid ? VQF::CompassDataRecord::HeadingValid : 0u;
    return r;
}

// The heading is stored even when withHeading is false, so the flag alone tells the model whether
// to use it.
mechsonar::GpsRecord gps(const char* source, double latitude, double longitude, bool withHeading, double heading)
{
    mechsonar::GpsRecord r;
    std::strncpy(r.record.sourceName, source, sizeof(r.record.sourceName) - 1);
    r.record.latitudeDeg = latitude;
    r.record.longitudeDeg = longitude;
    r.record.headingDeg = heading;
    r.record.flags = withHeading ? VQF::GpsDataRecord::HeadingValid : 0;
    return r;
}

// The message is raw bytes, so each field is written at its byte offset. The three doubles lie
// back to back, 8 bytes apart (167, 175, 183), with longitude before latitude, the reverse of this
// function's parameters. The -12.5 at 183 is the value that comes out as heightM of the fix.
mechsonar::ZeRavQXNavDataMsg navigation(std::uint16_t unit, double latitude, double longitude)
{
    mechsonar::ZeRavQXNavDataMsg m;
    mechsonar::putAt<std::uint16_t>(m.bytes.data(), 85, unit);
    mechsonar::putAt<double>(m.bytes.data(), 167, longitude);
    mechsonar::putAt<double>(m.bytes.data(), 175, latitude);
    mechsonar::putAt<double>(m.bytes.data(), 183, -12.5);
    return m;
}

// What the model announced of its position and heading (the records are no Qt meta types).
struct Announced {
    std::vector<VQF::GpsDataRecord> positions;
    // Filled in step with positions, so offsets[i] belongs to positions[i] until a test clears
    // positions alone; after that the indexes no longer match.
    std::vector<mechsonar::TP3S> offsets;
    std::vector<VQF::CompassDataRecord> headings;
    // The lambdas keep this object's address and have no context object, so the connections last
    // as long as the sonar. An Announced must therefore not be copied or moved, and must outlive
    // the last signal a test provokes. The slots run directly inside the emit, so results can be
    // checked right after the call.
    explicit Announced(DeviceMechanicalSonar& s)
    {
        QObject::connect(&s, &DeviceMechanicalSonar::processGPSRec,
                         [this](VQF::GpsDataRecord r, mechsonar::TP3S o) {
                             positions.push_back(r);
                             offsets.push_back(o);
                         });
        QObject::connect(&s, &DeviceMechanicalSonar::processCompassRec,
                         [this](VQF::CompassDataRecord r) { headings.push_back(r); });
    }
};

} // namespace

TEST(MechanicalSonarSources, CompassRecordsAreTakenFromTheHeadingSourceOnlyWithAValidHeading)
{
    struct Case {
        const char* headingSource;
        const char* recordSource;
        bool valid;
        bool taken;
    };
    // An empty record name is taken under the first two heading sources but not under "Gyro". The
    // last two rows pin down the name match: an 18-character source accepts a longer name that
    // begins with it, yet "Fluxgate" does not accept "Fluxgate north", so the rule is not a plain
    // prefix test.
    const Case cases[] = {
        {"KA200/500 + AHRS", "", true, true},   {"Compass", "", true, true},
        {"Gyro", "", true, false},              {"Compass", "", false, false},
        {"Fluxgate north 123", "Fluxgate north 1234567", true, true},
        {"Fluxgate", "Fluxgate north", true, false},
    };
    for (const Case& c : cases) {
        auto s = sonar();
        s->onSetHeadingSource(c.headingSource);
        Announced taken(*s);
        s->onProcessCompassRecord(compass(c.recordSource, 77.5, c.valid));
        EXPECT_EQ(taken.headings.size(), c.taken ? 1u : 0u) << c.headingSource << " / " << c.recordSource;
        // A new model reports a heading of 0.0, so the zero shows that a refused record left the
        // last heading alone.
        EXPECT_EQ(s->lastHeading(), c.taken ? 77.5 : 0.0) << c.headingSource;
    }
}

TEST(MechanicalSonarSources, AGpsFixGivesThePositionUnderTheMobileReferenceAndItsHeadingToTheHeadingSource)
{
    auto s = sonar();
    s->onSetGpsSource("GPS");
    s->onSetHeadingSource("GPS");
    s->onSetGpsOffsetX(0.25);
    s->onSetGpsOffsetY(1.5);
    Announced announced(*s);
    // With "GPS" chosen as both sources, this one unnamed record has to feed both paths: a
    // position with the antenna offsets set above, and a compass record made from its heading.
    s->onProcessGPSRecord(gps("", 57.1, -2.3, true, 123.4));
    ASSERT_EQ(announced.positions.size(), 1u);
    EXPECT_EQ(s->lastPosition().latitude(), 57.1);
    EXPECT_EQ(s->lastPosition().longitude(), -2.3);
    EXPECT_FLOAT_EQ(announced.offsets[0].x, 0.25f);
    EXPECT_FLOAT_EQ(announced.offsets[0].y, 1.5f);
    ASSERT_EQ(announced.headings.size(), 1u);
    EXPECT_EQ(s->lastHeading(), 123.4);
    EXPECT_EQ(announced.headings[0].heading, 123.4);
    EXPECT_EQ(announced.headings[0].statusFlags, VQF::CompassDataRecord::HeadingValid);

    // Under a fixed position the fix is not taken; its heading still is.
    s->onSetPositionReference(devset::DeviceMechanicalSonarSettings::eFixed);
    // Only the positions are cleared; lastPosition keeps 57.1, which shows below that the refused
    // fix at 10.0 did not overwrite it.
    announced.positions.clear();
    s->onProcessGPSRecord(gps("GPS", 10.0, 10.0, true, 45.0));
    EXPECT_TRUE(announced.positions.empty());
    EXPECT_EQ(s->lastPosition().latitude(), 57.1);
    EXPECT_EQ(s->lastHeading(), 45.0);

    // A fix from another receiver is not taken.
    s->onSetPositionReference(devset::DeviceMechanicalSonarSettings::eMobile);
    announced.positions.clear();
    s->onProcessGPSRecord(gps("Boat GPS", 11.0, 11.0, false, 0.0));
    EXPECT_TRUE(announced.positions.empty());
}

TEST(MechanicalSonarSources, ANavigationRecordOfTheChosenUnitBecomesAFixWithItsGridPosition)
{
    auto s = sonar();
    s->onSetGpsSource("ZephalNav 200");
    s->onSetModemSource(3);
    Announced announced(*s);
    s->onProcessNavDataMsg(navigation(4, 57.1, -2.3));
    // The unit matches here, so only the zero latitude and longitude can be the reason for
    // refusing it; the record before it has a good position but the wrong unit.
    s->onProcessNavDataMsg(navigation(3, 0.0, 0.0));
    EXPECT_TRUE(announced.positions.empty()) << "another unit, and a zero position, are not taken";
    s->onProcessNavDataMsg(navigation(3, 57.1, -2.3));
    ASSERT_EQ(announced.positions.size(), 1u);
    const VQF::GpsDataRecord& fix = announced.positions[0];
    EXPECT_EQ(fix.latitudeDeg, 57.1);
    EXPECT_EQ(fix.longitudeDeg, -2.3);
    EXPECT_EQ(fix.heightM, -12.5);
    // Zone 30 at 2.3 W: 3 W is its central meridian, so the easting lies a little east of 500 km.
    EXPECT_GT(fix.easting, 500000.0);
    // 2.3 W is 0.7 degrees east of the central meridian. At 57.1 N a degree of longitude is about
    // 60.5 km, so the easting comes to roughly 542 km, inside both bounds.
    EXPECT_LT(fix.easting, 550000.0);
    // The tolerance of 5 km checks the zone and the hemisphere's origin without tying the test to
    // one ellipsoid.
    EXPECT_NEAR(fix.northing, 6328000.0, 5000.0);
    EXPECT_EQ(s->lastPosition().latitude(), 57.1);

    s->onSetGpsSource("GPS");
    announced.positions.clear();
    s->onProcessNavDataMsg(navigation(3, 57.1, -2.3));
    EXPECT_TRUE(announced.positions.empty()) << "only while the positioning system is the source";
}

TEST(MechanicalSonarSources, TheFixedAndMarkersReferencesSwitchTheMarkersAndAnnounceTheirPosition)
{
    auto s = sonar();
    QSignalSpy markers(s.get(), &DeviceMechanicalSonar::enableGeoRefMarkers);
    Announced announced(*s);
    // Setting a fixed latitude is enough to select the fixed reference: it stores the value,
    // switches the markers off and announces the position, without a call to
    // onSetPositionReference.
    s->onSetFixedLatitude(57.1);
    EXPECT_EQ(s->settings().positionReference, devset::DeviceMechanicalSonarSettings::eFixed);
    ASSERT_EQ(markers.count(), 1);
    EXPECT_FALSE(markers.at(0).at(0).toBool());
    ASSERT_EQ(announced.positions.size(), 1u);
    EXPECT_EQ(announced.positions[0].latitudeDeg, 57.1);
    EXPECT_TRUE(s->positionPending()) << "the head is not alive yet";

    s->onSetMarkersFixedPosition(app::CLatLong(50.0, 1.0, 0.0));
    ASSERT_EQ(markers.count(), 2);
    EXPECT_TRUE(markers.at(1).at(0).toBool());
    EXPECT_EQ(s->getReferencePosition().latitude(), 50.0);

    announced.positions.clear();
    // Leaving the markers reference sends the switch again, now false, and the reference position
    // becomes unset rather than keeping 50.0.
    s->onSetPositionReference(devset::DeviceMechanicalSonarSettings::eMobile);
    ASSERT_EQ(markers.count(), 3);
    EXPECT_FALSE(markers.at(2).at(0).toBool());
    EXPECT_TRUE(announced.positions.empty()) << "the mobile reference announces nothing";
    EXPECT_FALSE(s->getReferencePosition().isSet());

    // The held position is announced at the next connection, with the force flag.
    s->onSetPositionReference(devset::DeviceMechanicalSonarSettings::eFixed);
    announced.positions.clear();
    // The head has to be alive before the connection is reported, because the position stays
    // pending until it can be sent.
    s->getStatus().onSetAlive(true);
    s->onConnectedToNode();
    // More than one announcement is allowed here, so only the last one is compared.
    ASSERT_GE(announced.positions.size(), 1u);
    EXPECT_EQ(announced.positions.back().latitudeDeg, 57.1);
    EXPECT_FALSE(s->positionPending());
}

TEST(MechanicalSonarSources, SourcesFollowTheirRelabelledDeviceAndTheConfigurationIsSentForEach)
{
    struct Case {
        const char* gpsSource;
        const char* headingSource;
        const char* oldLabel;
        const char* label;
        const char* gpsAfter;
        const char* headingAfter;
        int sends;
    };
    // A source is matched against the part of the old label after "prefix-", or the whole label if
    // it has no such part, and takes the same part of the new label: "A" with "prefix-A" to
    // "prefix-B" becomes "B". An empty or different old label changes nothing. Each source that
    // changes costs one send, hence 2 when both were "A".
    const Case cases[] = {
        {"A", "None", "prefix-A", "prefix-B", "B", "None", 1},
        {"Boat", "None", "Boat", "Ship", "Ship", "None", 1},
        {"A", "A", "prefix-A", "prefix-B", "B", "B", 2},
        {"A", "None", "", "prefix-B", "A", "None", 0},
        {"A", "None", "prefix-C", "prefix-B", "A", "None", 0},
    };
    for (const Case& c : cases) {
        auto s = sonar();
        // Without a live head the configuration would only be marked pending and the spy would
        // count nothing.
        s->getStatus().onSetAlive(true);
        s->onSetGpsSource(c.gpsSource);
        s->onSetHeadingSource(c.headingSource);
        // Created after the two source setters so that configurations they send are not counted
        // with those of the relabelling.
        QSignalSpy sent(s.get(), &DeviceMechanicalSonar::setSonarConfig);
        s->onDeviceLabelChanged(c.label, c.oldLabel);
        EXPECT_EQ(s->settings().gpsSource, c.gpsAfter) << c.oldLabel << " -> " << c.label;
        EXPECT_EQ(s->settings().headingSource, c.headingAfter) << c.oldLabel << " -> " << c.label;
        EXPECT_EQ(sent.count(), c.sends) << c.oldLabel << " -> " << c.label;
    }
}

TEST(MechanicalSonarSources, OffsetsAreAnnouncedTogetherAndTravelInTheProcessingConfiguration)
{
    auto s = sonar();
    s->onSetGpsOffsetX(0.25);
    s->onSetGpsOffsetZ(-2.0);
    EXPECT_TRUE(s->configurationPending()) << "the head is not alive";
    QSignalSpy offsets(s.get(), &DeviceMechanicalSonar::gpsOffsetChanged);
    QSignalSpy sent(s.get(), &DeviceMechanicalSonar::setSonarConfig);
    s->getStatus().onSetAlive(true);
    // One axis is set, but the signal must carry all three, including the X and Z stored while the
    // head was not alive. The single send also shows that the earlier changes were merged into one
    // block instead of being queued.
    s->onSetGpsOffsetY(1.5);
    ASSERT_EQ(offsets.count(), 1);
    EXPECT_DOUBLE_EQ(offsets.at(0).at(0).toDouble(), 0.25);
    EXPECT_DOUBLE_EQ(offsets.at(0).at(1).toDouble(), 1.5);
    EXPECT_DOUBLE_EQ(offsets.at(0).at(2).toDouble(), -2.0);
    ASSERT_EQ(sent.count(), 1);
    // The spy keeps arguments as QVariant, which works for this block because it is known to Qt's
    // meta type system; the position and compass records are not, which is why they go through
    // Announced.
    const auto block = sent.at(0).at(0).value<mechsonar::SonarConfigBlock>();
    EXPECT_FLOAT_EQ(block.xOffset, 0.25f);
    EXPECT_FLOAT_EQ(block.yOffset, 1.5f);
    EXPECT_FLOAT_EQ(block.zOffset, -2.0f);
    EXPECT_FALSE(s->configurationPending());

    s->onSetModemSource(7);
    EXPECT_EQ(sent.count(), 1) << "the modem source waits for the next configuration";
    // Any setter that sends the configuration would do here; the block is built from the current
    // settings, so it picks up modem source 7 as well.
    s->onSetSonarName("Port head");
    ASSERT_EQ(sent.count(), 2);
    const auto named = sent.at(1).at(0).value<mechsonar::SonarConfigBlock>();
    EXPECT_EQ(named.modemSource, 7);
    EXPECT_EQ(mechsonar::textOf(named.name), "Port head");
}
