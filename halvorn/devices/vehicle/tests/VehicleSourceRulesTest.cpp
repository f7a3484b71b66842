// The vehicle's rules on their own: the spike filter, the altimeter
// mounting correction, the pressure-sensor depth, the field of view and the
// scene height.
#include "devices/vehicle/model/VehicleSourceRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace gui;
using namespace gui::vehicle;

namespace {

struct FilterCase {
    // Becomes the suffix of the test's name, so it must be unique in the list and hold only
    // letters, digits and underscores.
    const char* name;
    double start;
    std::vector<double> readings;
    std::vector<double> altitudes;   // after each reading
};

// One filter lives through all readings of a case, since the count of rejected readings is kept
// inside it. The accepted altitude is not: the loop hands the last result back in with the next
// reading.
class SpikeFilter : public ::testing::TestWithParam<FilterCase> {};

TEST_P(SpikeFilter, FollowsTheReadings)
{
    const FilterCase& c = GetParam();
    AltitudeSpikeFilter filter;
    double altitude = c.start;
    ASSERT_EQ(c.readings.size(), c.altitudes.size());
    for (std::size_t i = 0; i < c.readings.size(); ++i) {
        altitude = filter.apply(c.readings[i], altitude).altitude;
        EXPECT_DOUBLE_EQ(altitude, c.altitudes[i]) << "reading " << i;
    }
}

// A reading is compared with the last accepted altitude: from 10, 12.0 is refused and 11.99 taken.
// Three far readings in a row are held back and the fourth is taken. After that the count stays
// full, so 90 is taken straight after 30. A near reading clears it: 30, 30, 10.5 needs four more
// 30s. Readings that are no number or exceed a float do not count, or the final 30 in those cases
// would be accepted.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpikeFilter,
    ::testing::Values(
        FilterCase{"FromZeroTheFourthIsTaken", 0.0, {5, 5, 5, 5}, {0, 0, 0, 5}},
        FilterCase{"ExactlyTwentyPercentAboveIsRejected", 10.0, {12.0}, {10.0}},
        FilterCase{"JustInsideIsTaken", 10.0, {11.99, 9.6}, {11.99, 9.6}},
        FilterCase{"NegativeGivesZeroAtOnce", 10.0, {-1.0}, {0.0}},
        FilterCase{"NotANumberIsNoReading", 10.0, {NAN, NAN, NAN, NAN, NAN, 30.0}, {10, 10, 10, 10, 10, 10}},
        FilterCase{"BeyondAFloatIsNoReading", 10.0, {1e300, 1e300, 1e300, 1e300, 3.5e38, 30.0},
                   {10, 10, 10, 10, 10, 10}},
        FilterCase{"ANearReadingResetsTheCount", 10.0, {30, 30, 10.5, 30, 30, 30, 30}, {10, 10, 10.5, 10.5, 10.5, 10.5, 30}},
        FilterCase{"AfterTheFourthEveryRejectIsTaken", 10.0, {30, 30, 30, 30, 90}, {10, 10, 10, 30, 90}}),
    [](const ::testing::TestParamInfo<FilterCase>& info) { return std::string(info.param.name); });

// Percentages of 0 and 100 switch the comparison off, so even 100 against 1 counts as near; at 20
// the same pair is far apart.
TEST(SpikeFilterPercent, OutsideOneToNinetyNineAcceptsEverything)
{
    EXPECT_TRUE(isNearAltitude(100.0, 1.0, 0));
    EXPECT_TRUE(isNearAltitude(100.0, 1.0, 100));
    EXPECT_FALSE(isNearAltitude(100.0, 1.0, 20));
}

// Fills in only the file name, the vertical offset and the visibility; no file is read, so the
// paths need not exist.
devset::VellmoraModelPtr model(const char* file, float y, bool visible = true)
{
    auto m = std::make_shared<devset::VellmoraModel>();
    m->file = file;
    m->offset = QVector3D(0.0f, y, 0.0f);
    m->visible = visible;
    return m;
}

TEST(AltitudeCorrection, TheFirstVisibleAltimeterOrEchosounderModelDecides)
{
    // For the same offset of 0.5 the altimeter takes 0.429 off the reading and the echosounder
    // 0.439, so the file name decides as well as the offset.
    EXPECT_NEAR(altitudeCorrection(10.0, {model("/m/Altimeter.vlm", 0.5f)}), 9.571, 1e-9);
    EXPECT_NEAR(altitudeCorrection(10.0, {model("/m/Echosounder.vlm", 0.5f)}), 9.561, 1e-9);
    // Hidden and file-less models are passed over; the first that names one wins.
    EXPECT_NEAR(altitudeCorrection(10.0, {model("/m/Altimeter.vlm", 3.0f, false), model("", 2.0f),
                                          model("/m/Echosounder.vlm", 0.5f), model("/m/Altimeter.vlm", 1.0f)}),
                9.561, 1e-9);
    // The file name is matched with its case: the lower-case name corrects nothing, just like an
    // empty list.
    EXPECT_DOUBLE_EQ(altitudeCorrection(10.0, {model("/m/altimeter.vlm", 0.5f)}), 10.0);
    EXPECT_DOUBLE_EQ(altitudeCorrection(10.0, {}), 10.0);
}

TEST(PressureSensorDepth, FromTheRawReading)
{
    const std::optional<double> depth = pressureSensorDepth(32768.0, 1013.25, 1.029, 9.80421);
    // Stops the test before the optional is dereferenced, which would be undefined without a
    // value.
    ASSERT_TRUE(depth.has_value());
    EXPECT_NEAR(*depth, 138.64, 0.01);
    // Both ends of the 16-bit range give no depth at all, which callers can tell apart from a
    // depth of 0.
    EXPECT_FALSE(pressureSensorDepth(65535.0, 1013.25, 1.029, 9.80421).has_value());
    EXPECT_FALSE(pressureSensorDepth(0.0, 1013.25, 1.029, 9.80421).has_value());
    // A project without density or gravity gives no depth rather than infinity.
    EXPECT_FALSE(pressureSensorDepth(32768.0, 1013.25, 0.0, 9.80421).has_value());
}

// Bearings are given in degrees and stored in radians, while the aperture stays in degrees. The
// other values are fixed to give a range of 25: 1000 lines * 1500 / (2 * 30000).
VehicleSonarFields sonar(double aperture, double first, double last, std::uint32_t type = 0,
                         std::uint16_t mode = 0)
{
    VehicleSonarFields f;
    f.speedOfSound = 1500.0;
    f.sampleRate = 30000.0;
    f.rangeLines = 1000;
    f.aperture = aperture;
    f.hasBearings = true;
    f.firstBearing = first * M_PI / 180.0;
    f.lastBearing = last * M_PI / 180.0;
    f.sonarTypeCode = type;
    f.modeWord = mode;
    return f;
}

TEST(FieldOfView, BearingTablesAndBeams)
{
    // The order of the bearings selects the rule. Falling from 60 to -60, they are used as they
    // are and the aperture of 130 plays no part; rising from -60 to 60, the angles become minus
    // and plus half the aperture, 65.
    const FovGeometry descending = fovGeometry(sonar(130.0, 60.0, -60.0));
    EXPECT_DOUBLE_EQ(descending.range, 25.0);
    EXPECT_NEAR(descending.startAngle, 60.0, 1e-9);
    EXPECT_NEAR(descending.endAngle, -60.0, 1e-9);
    const FovGeometry ascending = fovGeometry(sonar(130.0, -60.0, 60.0));
    EXPECT_DOUBLE_EQ(ascending.startAngle, -65.0);
    EXPECT_DOUBLE_EQ(ascending.endAngle, 65.0);
    EXPECT_DOUBLE_EQ(ascending.verticalAperture, 20.0);
    EXPECT_EQ(ascending.tilt, 0);

    // The narrow 12 degrees need both the type code 8 and the mode word 0x0100; changing either
    // one gives 20 again.
    EXPECT_DOUBLE_EQ(fovGeometry(sonar(90, -45, 45, 8, 0x0100)).verticalAperture, 12.0);
    EXPECT_DOUBLE_EQ(fovGeometry(sonar(90, -45, 45, 8, 0x0001)).verticalAperture, 20.0);
    EXPECT_DOUBLE_EQ(fovGeometry(sonar(90, -45, 45, 2, 0x0100)).verticalAperture, 20.0);
    EXPECT_EQ(fovGeometry(sonar(90, -45, 45, 1)).tilt, 10);
    VehicleSonarFields noRate = sonar(90, -45, 45);
    // A sample rate of zero must give a range of 0, not the infinity a division would yield.
    noRate.sampleRate = 0.0;
    EXPECT_DOUBLE_EQ(fovGeometry(noRate).range, 0.0);
}

TEST(SceneHeight, DepthElseAltitudeElseSurface)
{
    // A depth wins even when an altitude is there too. Only at depth zero does the altitude count,
    // 5.0 giving -0.5, and with both zero the scene stays at 0.
    EXPECT_DOUBLE_EQ(sceneHeight(12.0, 3.0), -12.0);
    EXPECT_DOUBLE_EQ(sceneHeight(0.0, 5.0), -0.5);
    EXPECT_DOUBLE_EQ(sceneHeight(0.0, 0.0), 0.0);
}

TEST(SourceNames, SixteenCharactersOrWhole)
{
    // The second name is exactly 16 characters long, so what follows in the first is ignored. One
    // character fewer, as in the next line, is no match: a mere prefix does not do.
    EXPECT_TRUE(matches16("Altimeter 123456 and more", "Altimeter 123456"));
    EXPECT_FALSE(matches16("Altimeter 12345", "Altimeter 123456"));
    EXPECT_TRUE(isVehicleSource("Data Port"));
    EXPECT_TRUE(isVehicleSource("vLBV Vehicle Data Manager"));
    EXPECT_FALSE(isVehicleSource("GPS"));
    const char slot[4] = {'A', 'B', 'C', 'D'};   // no terminator: never read past the slot
    EXPECT_EQ(recordName(slot, sizeof slot), "ABCD");
    EXPECT_EQ(nameOrDefault("", "GPS"), "GPS");
}

} // namespace
