/*
 * Drives LumoraNavigationInputs with hand-made GPS, compass, navigation unit and vehicle records
 * and checks what it passes on. The fixture's hooks append each forwarded position, offset and
 * heading to vectors and count updates and tilt changes, so a test feeds a record in and then
 * reads the vectors. The hooks look up mode, type, liveness and tilt in the fixture when they are
 * called, so a test can change these fields between two records. Source names decide which records
 * get through, and the state builds up within one test.
 */
#include "devices/lumora/navigation/LumoraNavigationInputs.h"
#include "devices/lumora/navigation/UtmGrid.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

using namespace gui::lumora;

namespace {

// The heading is stored even when headingValid is false, so a test can offer a heading of 45 that
// the code under test has to ignore because its flag is missing. The position flag is set in every
// record made here.
VQF::GpsDataRecord gps(const char* source, double latitude, bool headingValid = false, double heading = 0.0)
{
    VQF::GpsDataRecord r;
    std::strncpy(r.sourceName, source, sizeof r.sourceName);
    r.latitudeDeg = latitude;
    r.headingDeg = heading;
    r.flags = VQF::GpsDataRecord::PositionValid | (headingValid ? VQF::GpsDataRecord::HeadingValid : 0);
    return r;
}

VQF::CompassDataRecord compass(const char* source, double heading, std::uint32_t flags = 1)
{
    VQF::CompassDataRecord r;
    std::strncpy(r.sourceName, source, sizeof r.sourceName - 1);
    r.heading = heading;
    r.statusFlags = flags;
    return r;
}

// Each test gets a new fixture and so starts with empty vectors, zero counters and a source that
// has not been chosen. The defaults describe a live device of type 16 outside minified mode.
class NavigationInputs : public ::testing::Test {
protected:
    NavigationInputs()
    {
        LumoraNavigationInputs::Hooks hooks;
        hooks.processGPSRec = [this](const VQF::GpsDataRecord& r, const TP3S& o) {
            positions.push_back(r);
            offsets.push_back(o);
        };
        hooks.processCompassRec = [this](const VQF::CompassDataRecord& r) { headings.push_back(r); };
        hooks.updated = [this] { ++updates; };
        hooks.minifiedMode = [this] { return minified; };
        hooks.outlandMode = [] { return false; };
        hooks.deviceTypeId = [this] { return type; };
        hooks.isAlive = [this] { return alive; };
        hooks.isPassive = [] { return false; };
        hooks.mountingTilt = [this] { return tilt; };
        // Writing the tilt back lets the next record see the new value through mountingTilt, and
        // the counter tells a real change from a call that left the tilt as it was.
        hooks.setMountingTilt = [this](double t) {
            tilt = t;
            ++geometryChanges;
        };
        inputs = std::make_unique<LumoraNavigationInputs>(hooks);
    }

    std::unique_ptr<LumoraNavigationInputs> inputs;
    std::vector<VQF::GpsDataRecord> positions;
    std::vector<TP3S> offsets;
    std::vector<VQF::CompassDataRecord> headings;
    int updates = 0;
    bool minified = false;
    int type = 16;
    bool alive = true;
    double tilt = 0.0;
    int geometryChanges = 0;
};

} // namespace

TEST_F(NavigationInputs, TheFirstGpsToReportBecomesTheSource)
{
    inputs->onSetGPSRecord(gps("GPS-2", 10.0));
    inputs->onSetGPSRecord(gps("GPS-1", 20.0));
    inputs->onSetGPSRecord(gps("GPS-2", 11.0));
    EXPECT_EQ(inputs->gpsSource(), "GPS-2");
    // The record from GPS-1 with latitude 20 is the one missing: GPS-2 reported first and holds
    // the source, so 10 and 11 arrive and 20 does not.
    ASSERT_EQ(positions.size(), 2u);
    EXPECT_EQ(positions[0].latitudeDeg, 10.0);
    EXPECT_EQ(positions[1].latitudeDeg, 11.0);
}

TEST_F(NavigationInputs, AnUnnamedGpsCountsAsGpsAndCarriesTheOffsets)
{
    inputs->onSetGpsOffsetX(1.5);
    inputs->onSetGpsOffsetZ(-2.0);
    inputs->onSetGPSRecord(gps("", 10.0));
    EXPECT_EQ(inputs->gpsSource(), "GPS");
    ASSERT_EQ(offsets.size(), 1u);
    EXPECT_EQ(offsets[0].x, 1.5f);
    EXPECT_EQ(offsets[0].z, -2.0f);
}

TEST_F(NavigationInputs, AGpsHeadingServesAsHeadingSource)
{
    // The position source is set to a name that does not report, which separates the two uses of a
    // GPS record: GPS-1 may deliver the heading while its position stays out.
    inputs->onSetGpsSource("Other");
    inputs->onSetHeadingSource("GPS-1");
    inputs->onSetGPSRecord(gps("GPS-1", 10.0, false, 45.0));
    EXPECT_TRUE(headings.empty());
    inputs->onSetGPSRecord(gps("GPS-1", 10.0, true, 45.0));
    ASSERT_EQ(headings.size(), 1u);
    EXPECT_EQ(headings[0].heading, 45.0);
    EXPECT_EQ(headings[0].statusFlags, 1u);
    EXPECT_TRUE(positions.empty());
}

TEST_F(NavigationInputs, FixedReferenceIgnoresGpsRecords)
{
    inputs->setUseFixedReference(true);
    inputs->onSetGPSRecord(gps("GPS-1", 10.0));
    EXPECT_TRUE(positions.empty());
    // The ignored record must not claim the source either, so the name stays at its initial value.
    EXPECT_EQ(inputs->gpsSource(), "Default");
}

TEST_F(NavigationInputs, CompassSourceMatching)
{
    struct Case {
        const char* heading;
        const char* record;
        std::uint32_t flags;
        bool used;
    };
    const Case cases[] = {
        {"Compass", "", 1, true},
        {"KA200/500 + AHRS", "", 1, true},
        {"Compass", "", 0, false},
        {"Gyro-1", "Gyro-1", 1, true},
        {"Gyro-1", "Gyro-2", 1, false},
        {"AVeryLongSourceNameX", "AVeryLongSourceNameY", 1, true},   // first 16 characters
        {"AVeryLongSourceXX", "AVeryLongSourceYY", 1, false},
    };
    // The same inputs object serves all cases, so the headings are cleared before each one and the
    // count afterwards is 0 or 1.
    for (const Case& c : cases) {
        headings.clear();
        inputs->onSetHeadingSource(c.heading);
        inputs->onSetCompassRecord(compass(c.record, 12.0, c.flags));
        EXPECT_EQ(headings.size(), c.used ? 1u : 0u) << c.heading << " / " << c.record;
    }
    // There is one update per case, seven in all, although only four of the records are used.
    EXPECT_EQ(updates, int(std::size(cases)));
}

TEST_F(NavigationInputs, MinifiedModeUsesEveryRecordAndSnapsTheTilt)
{
    minified = true;
    type = 15;
    inputs->onSetHeadingSource("Nothing");
    // Bit 0 marks the heading as valid and bit 22 asks for the upright tilt of 90. Bit 7 is clear,
    // so roll 2 and pitch -3 are expected with their signs turned.
    VQF::CompassDataRecord r = compass("x", 1.0, 0x1 | (1u << 22));
    r.roll = 2.0;
    r.pitch = -3.0;
    inputs->onSetCompassRecord(r);
    ASSERT_EQ(headings.size(), 1u);
    EXPECT_EQ(headings[0].roll, -2.0);
    EXPECT_EQ(headings[0].pitch, 3.0);
    EXPECT_EQ(tilt, 90.0);
    EXPECT_EQ(geometryChanges, 1);

    // A tilt only 0.2 from upright is close enough and is kept, so a second identical record
    // causes no further geometry change.
    tilt = 89.8;
    inputs->onSetCompassRecord(r);
    EXPECT_EQ(tilt, 89.8);
    EXPECT_EQ(geometryChanges, 1);

    // Attitude already in the sonar's frame; no vertical bit: back to level.
    r.statusFlags = 0x80;
    // Bit 0 is clear now, yet the record still gets through in minified mode: otherwise the last
    // roll would remain -2 from the record before.
    inputs->onSetCompassRecord(r);
    EXPECT_EQ(headings.back().roll, 2.0);
    EXPECT_EQ(tilt, 0.0);
}

TEST(MountingTilt, SnapTable)
{
    // Bit 22 leads to 90, bit 25 to -90 and neither to 0. At 90 a tilt of 89.8 is kept while 89.7
    // is replaced, but the level position has no such margin at 0.1.
    EXPECT_EQ(snapMountingTilt(0.0, 1u << 22), 90.0);
    EXPECT_EQ(snapMountingTilt(89.8, 1u << 22), 89.8);
    EXPECT_EQ(snapMountingTilt(89.7, 1u << 22), 90.0);
    EXPECT_EQ(snapMountingTilt(10.0, 1u << 25), -90.0);
    EXPECT_EQ(snapMountingTilt(0.0, 0), 0.0);
    EXPECT_EQ(snapMountingTilt(0.1, 0), 0.0);
}

TEST_F(NavigationInputs, NavigationUnitFixes)
{
    std::array<unsigned char, 199> msg {};
    // Writes a value's bytes at an offset. The type of v sets how many bytes are written, so the
    // casts and the decimal points in the calls below matter.
    auto put = [&msg](std::size_t at, auto v) { std::memcpy(msg.data() + at, &v, sizeof v); };
    put(85, std::uint16_t(4));
    put(167, -0.1);
    put(175, 51.5);
    put(183, 12.0);

    // The number matches the one written at offset 85. The message is accepted even so far as the
    // return value goes, but its position is used only once the GPS source names a navigation
    // unit.
    inputs->onSetModemSource(4);
    EXPECT_TRUE(inputs->onSetNavDataMsg(msg.data(), msg.size()));
    EXPECT_TRUE(positions.empty());   // GPS source is not a navigation unit

    inputs->onSetGpsSource("ZephalNav");
    // One byte short of the full 199 is refused, and the count of one further down shows that it
    // left no position.
    EXPECT_FALSE(inputs->onSetNavDataMsg(msg.data(), 198));
    EXPECT_TRUE(inputs->onSetNavDataMsg(msg.data(), msg.size()));
    ASSERT_EQ(positions.size(), 1u);
    EXPECT_EQ(positions[0].latitudeDeg, 51.5);
    EXPECT_EQ(positions[0].longitudeDeg, -0.1);
    EXPECT_EQ(positions[0].heightM, 12.0);
    EXPECT_NEAR(positions[0].easting, 701277.6651, 0.01);
    EXPECT_NEAR(positions[0].northing, 5709417.1248, 0.01);
    EXPECT_EQ(positions[0].gridHeight, 30.0);
    EXPECT_EQ(positions[0].gridLetter, 'E');

    // Two messages that must add nothing: the first carries number 5 while 4 is selected, the
    // second has the right number but latitude and longitude both 0.
    put(85, std::uint16_t(5));
    inputs->onSetNavDataMsg(msg.data(), msg.size());
    put(85, std::uint16_t(4));
    put(167, 0.0);
    put(175, 0.0);
    inputs->onSetNavDataMsg(msg.data(), msg.size());
    EXPECT_EQ(positions.size(), 1u);
}

TEST_F(NavigationInputs, VehicleAttitudeGoesThroughTheCompassPath)
{
    std::array<unsigned char, 200> rec {};
    auto put = [&rec](std::size_t at, auto v) { std::memcpy(rec.data() + at, &v, sizeof v); };
    put(8, 270.0);
    put(16, 4.0);
    put(24, 6.0);
    put(188, std::uint8_t(3));
    inputs->onSetHeadingSource("SeaBotix vLBV");
    // The flag byte lies at offset 188, so a length of 188 ends just before it and the record is
    // refused.
    EXPECT_FALSE(inputs->onProcessVLBVRecord(rec.data(), 188));
    EXPECT_TRUE(inputs->onProcessVLBVRecord(rec.data(), rec.size()));
    ASSERT_EQ(headings.size(), 1u);
    EXPECT_EQ(headings[0].heading, 270.0);
    EXPECT_EQ(headings[0].roll, 6.0);
    EXPECT_EQ(headings[0].pitch, 4.0);
    EXPECT_EQ(headings[0].statusFlags, 7u);

    // With both flag bits clear there is neither heading nor attitude to pass on, so the count
    // stays at one.
    put(188, std::uint8_t(0));
    inputs->onProcessVLBVRecord(rec.data(), rec.size());
    EXPECT_EQ(headings.size(), 1u);
}

TEST_F(NavigationInputs, FixedPositionIsAnnouncedOrKeptPending)
{
    inputs->onSetFixedPosition(app::CLatLong(45.0, 9.0, 0.0));
    EXPECT_TRUE(positions.empty());   // not in use: only stored
    EXPECT_NEAR(inputs->fixedPositionRecord().northing, 4982950.4002, 0.01);

    inputs->setUseFixedReference(true);
    // With the device not alive the position is still announced, but it is also marked as pending
    // until it is applied to a live device. Longitude 9 is the central meridian of zone 32, which
    // gives the easting of 500000.
    alive = false;
    inputs->onSetFixedLatitude(45.0);
    ASSERT_EQ(positions.size(), 1u);
    EXPECT_TRUE(inputs->fixedPositionPending());
    EXPECT_NEAR(positions[0].easting, 500000.0, 1e-6);

    alive = true;
    inputs->applyFixedPosition(inputs->fixedPosition(), true);
    EXPECT_FALSE(inputs->fixedPositionPending());
    EXPECT_EQ(positions.size(), 2u);
}

TEST_F(NavigationInputs, RelabelledSourcesFollowTheirDevice)
{
    const auto suffix = [](const QString& label) {
        const int dash = label.indexOf(QLatin1Char('-'));
        // Skips the dash and the blank after it: in "Nav - GPS 2" the dash is at index 4, so the
        // text from index 6 on is "GPS 2". A label without a dash gives an empty suffix, and the
        // source is then matched by the whole label.
        return dash < 0 ? QString() : label.mid(dash + 2);
    };
    inputs->onSetGpsSource("GPS 1");
    inputs->onSetHeadingSource("Compass");
    inputs->onDeviceLabelChanged(QStringLiteral("Nav - GPS 2"), QStringLiteral("Nav - GPS 1"), suffix);
    EXPECT_EQ(inputs->gpsSource(), "GPS 2");
    inputs->onDeviceLabelChanged(QStringLiteral("Gyro"), QStringLiteral("Compass"), suffix);
    EXPECT_EQ(inputs->headingSource(), "Gyro");

    // A chosen source is not replaced by the adopted one; that happens only after the source has
    // been set to None.
    inputs->adoptHeadingSource(QStringLiteral("Built-in"));
    EXPECT_EQ(inputs->headingSource(), "Gyro");
    inputs->onSetHeadingSource("None");
    inputs->adoptHeadingSource(QStringLiteral("Built-in"));
    EXPECT_EQ(inputs->headingSource(), "Built-in");
}
