// Area definition, modem, positioning, altimeter with AHRS, distance marker and image filtering records.
#include "RoundTrip.h"
#include "TreeSupport.h"

#include "application/records/AreaDefinitionSettings.h"
#include "application/records/DistanceMarkerSettings.h"
#include "devicesettings/ImageFilteringSettings.h"
#include "devicesettings/KestrelAhrsSettings.h"
#include "devicesettings/SceneSettings.h"
#include "application/records/SettingsNode.h"
#include "devicesettings/ZephalModemSettings.h"
#include "devicesettings/ZephalNavSettings.h"

#include <gtest/gtest.h>

namespace devset {
namespace {

using test::entryWith;
using test::ptree;

// Covers whole records at once. The tests below pin what a round trip does not show: missing keys,
// unreadable text, ranges and rounding.
TEST(OtherSettings, RoundTripThroughTheProjectText)
{
    test::expectRoundTrip(test::RoundTripCase<AreaDefinitionSettings>("area_definition"));
    test::expectRoundTrip(test::RoundTripCase<DistanceMarkerSettings>("distance_marker"));
    test::expectRoundTrip(test::RoundTripCase<DeviceZephalModemSettings>("zephal_modem"));
    test::expectRoundTrip(test::RoundTripCase<DeviceZephalNavSettings>("zephal_nav"));
    test::expectRoundTrip(test::RoundTripCase<DeviceKestrelAHRSSettings>("kestrel_ahrs"));
    test::expectRoundTrip(test::RoundTripCase<ImageFilteringSettings>("image_filtering"));
    test::expectRoundTrip(test::RoundTripCase<Device3DSonarSettings>("sonar_3d"));
    test::expectRoundTrip(test::RoundTripCase<DeviceSceneSettings>("scene"));
}

// A load changes the fields whose keys are present and readable. Here show_water is taken, the
// word given as depth leaves 20.0 in place, and the skybox flag and target id have no key and keep
// their defaults.
TEST(OtherSettings, SceneKeysReadAloneKeepTheRestAndBadNumbersKeepTheirField)
{
    DeviceSceneSettings scene;
    scene.seafloorDepth = 20.0;
    scene.load(test::entryFromXml("<device><scene_settings><show_water>false</show_water>"
                                  "<seafloor_depth>deep</seafloor_depth></scene_settings></device>"));
    EXPECT_FALSE(scene.showWater);
    EXPECT_TRUE(scene.showSkybox);
    EXPECT_EQ(scene.targetId, -1);
    EXPECT_EQ(scene.seafloorDepth, 20.0);
    scene.seafloorDepth = 12.3;
    ptree saved;
    scene.save(saved);
    DeviceSceneSettings back;
    back.load(saved);
    // 12.3 has no exact binary form, so the exact comparison shows that the saved text reads back
    // to the same number.
    EXPECT_EQ(back.seafloorDepth, 12.3);
    Device3DSonarSettings sonar;
    sonar.voxelSize = 2.0f;
    // The record's whole node is missing here, and the value set before the load stays.
    sonar.load(test::entryFromXml("<device><other/></device>"));
    EXPECT_EQ(sonar.voxelSize, 2.0f);
}

// Finite depths are brought into 1 to 300: 0.5 becomes 1, and 300.5 and 1e308 become 300.
// Not-a-number and the infinities are not clamped but refused, so the field keeps its value.
TEST(OtherSettings, TheSceneDepthLoadsWithinThePanelsRange)
{
    const struct {
        const char* stored;
        double loaded;
    } cases[] = {
        {"1", 1.0},     {"300", 300.0}, {"12.5", 12.5}, {"0.5", 1.0},   {"0", 1.0},     {"-40", 1.0},
        {"300.5", 300.0}, {"1e308", 300.0}, {"nan", 20.0}, {"inf", 20.0}, {"-inf", 20.0},
    };
    for (const auto& c : cases) {
        DeviceSceneSettings scene;
        // 20.0 lies inside the range and is neither limit, so a kept value can't be mistaken for a
        // clamped one.
        scene.seafloorDepth = 20.0;
        scene.load(test::entryFromXml(std::string("<device><scene_settings><seafloor_depth>") + c.stored +
                                      "</seafloor_depth></scene_settings></device>"));
        EXPECT_EQ(scene.seafloorDepth, c.loaded) << c.stored;
    }
}

TEST(OtherSettings, PointListsReadOnlyInTheirOwnForm)
{
    struct Case {
        const char* text;
        bool readable;
        std::size_t points;
    };
    // Blanks may stand around the list, between points and inside a point's brackets, but not
    // between the last point and the closing bracket. Commas separate points, blanks separate
    // numbers, and a point needs three numbers. An empty pair of brackets is a readable list
    // without points.
    const Case cases[] = {
        {"[[1 2 3],[4 5 6]]", true, 2},
        {" [[ 1 2 3 ], [4 5 6]] ", true, 2},
        {"[]", true, 0},
        {"[[1.5e+06 -2e-05 0]]", true, 1},
        {"[[1 2]]", false, 0},
        {"[[1 2 3]] x", false, 0},
        {"[[1 2 3] ]", false, 0},
        {"[ ]", false, 0},
        {"", false, 0},
        {"[[1,2,3]]", false, 0},
        {"[[a b c]]", false, 0},
    };
    // One point held beforehand tells the outcomes apart: refused text must leave the size at 1,
    // while a readable empty list must bring it to 0.
    const CV3List before{{9, 9, 9}};
    for (const Case& c : cases) {
        CV3List points = before;
        EXPECT_EQ(pointListFromText(c.text, points), c.readable) << '"' << c.text << '"';
        EXPECT_EQ(points.size(), c.readable ? c.points : 1u) << '"' << c.text << '"';
    }
    CV3List two;
    ASSERT_TRUE(pointListFromText(" [[ 1 2 3 ], [4.5 0 -1]] ", two));
    // Writing uses one fixed form, so the extra blanks of the text read above are gone.
    EXPECT_EQ(pointListText(two), "[[1 2 3],[4.5 0 -1]]");
    EXPECT_EQ(two[1].x, 4.5);
    EXPECT_EQ(two[1].z, -1.0);
}

TEST(OtherSettings, AreaPointsKeepSixDigitsAndTheColourComesBackOpaque)
{
    AreaDefinitionSettings saved;
    // The three values cover the forms of six significant digits: 0.123456789 is shortened to
    // 0.123457, 1234567 turns into 1.23457e+06 and 0.00002 into 2e-05.
    saved.points = {{0.123456789, 1234567.0, 0.00002}};
    saved.colour = QColor(10, 20, 30, 0);
    ptree entry;
    saved.save(entry);
    EXPECT_EQ(entry.get<std::string>("area_definition_settings.area_definition_points"), "[[0.123457 1.23457e+06 2e-05]]");

    AreaDefinitionSettings loaded;
    // The saved record has no lane points, so loading it must empty this list and not add to it.
    loaded.lanePoints = {{1, 1, 1}};
    loaded.load(entry);
    ASSERT_EQ(loaded.points.size(), 1u);
    EXPECT_EQ(loaded.points[0].x, 0.123457);
    EXPECT_EQ(loaded.colour, QColor(10, 20, 30, 255));
    EXPECT_TRUE(loaded.lanePoints.empty());

    AreaDefinitionSettings bad;
    bad.points = {{7, 8, 9}};
    bad.colour = QColor(1, 2, 3, 4);
    // The point has two numbers instead of three, so the list is refused as a whole and the
    // earlier point 7, 8, 9 stays.
    bad.load(entryWith(AreaDefinitionSettings::kNodeName, {{"area_definition_points", "[[1 2]]"}}));
    ASSERT_EQ(bad.points.size(), 1u);
    EXPECT_EQ(bad.points[0].z, 9.0);
    EXPECT_EQ(bad.colour, QColor(1, 2, 3, 255)) << "the colour is re-set opaque even without its key";
}

TEST(OtherSettings, ModemEightBitKeysAboveTheirRangeKeepTheField)
{
    struct Case {
        const char* key;
        const char* text;
        // A pointer to the member lets one table check different fields of the record.
        std::uint8_t DeviceZephalModemSettings::*field;
        std::uint8_t expected;
    };
    // Numbers outside 0 to 255 are refused, not wrapped: 300 would wrap to 44, but the power
    // supply keeps the 2 set below. For -1 the duty cycle keeps its default of 12. 255 is the
    // largest value taken.
    const Case cases[] = {
        {"psu", "300", &DeviceZephalModemSettings::powerSupply, 2},
        {"psu", "255", &DeviceZephalModemSettings::powerSupply, 255},
        {"duty_cycle", "-1", &DeviceZephalModemSettings::dutyCycle, 12},
        {"id_code", "17", &DeviceZephalModemSettings::idCode, 17},
    };
    for (const Case& c : cases) {
        DeviceZephalModemSettings settings;
        settings.powerSupply = 2;
        settings.load(entryWith(DeviceZephalModemSettings::kNodeName, {{c.key, c.text}}));
        EXPECT_EQ(settings.*c.field, c.expected) << c.key << " " << c.text;
    }
}

TEST(OtherSettings, PositioningUnitIdsReadWholeOrNotAtAll)
{
    struct Case {
        const char* text;   // null: no key
        std::set<std::uint16_t> expected;
    };
    // A set that is not empty shows the difference between a refused list, which leaves it alone,
    // and a load that selects no unit.
    const std::set<std::uint16_t> before{3, 4};
    // Order and blanks around a number don't matter. A number that can be read is cut to 16 bits,
    // so 65537 gives 65537 - 65536 = 1 and -1 gives 65535. One bad item, such as a letter, a
    // missing number or 99999999999, refuses the whole list.
    const Case cases[] = {
        {"1,5,12", {1, 5, 12}},
        {"12,5,1", {1, 5, 12}},
        {"", {}},
        {" 7 , 8", {7, 8}},
        {"65537", {1}},            // kept to 16 bits
        {"-1", {65535}},
        {nullptr, {}},             // a node without the key selects no unit
        {"1,,2", before},
        {"1,x", before},
        {"99999999999", before},
        {"1,", before},
    };
    for (const Case& c : cases) {
        DeviceZephalNavSettings settings;
        settings.unitIds = before;
        // The case without the key still writes the node, with another key in it, so the load
        // finds the record and the missing key alone is tested.
        settings.load(c.text ? entryWith(DeviceZephalNavSettings::kNodeName, {{"qx100_id_set", c.text}})
                             : entryWith(DeviceZephalNavSettings::kNodeName, {{"vos", "1500"}}));
        EXPECT_EQ(settings.unitIds, c.expected) << (c.text ? c.text : "no key");
    }
    DeviceZephalNavSettings saved;
    // The ids are kept in a std::set, so the text comes out ascending whatever order they were
    // given in.
    saved.unitIds = {12, 1, 5};
    EXPECT_EQ(saved.unitIdText(), "1,5,12");
}

TEST(OtherSettings, PositioningDisplayNeedsItsNode)
{
    DeviceZephalNavSettings saved;
    saved.gui.unitNames[3] = "Tow fish";
    saved.gui.subColours[3] = QColor(1, 2, 3);
    // Unit 16 gets a colour that differs from its default, so the check after loading can tell
    // that the default came back.
    saved.gui.subColours[16] = QColor(4, 5, 6);
    saved.gui.vesselOverlayOn = true;
    saved.gui.worldDisplayOn = true;
    ptree entry;
    saved.save(entry);

    DeviceZephalNavSettings loaded;
    loaded.load(entry);
    EXPECT_EQ(loaded.gui.unitNames[3], "Tow fish");
    EXPECT_EQ(loaded.gui.subColours[3], QColor(1, 2, 3));
    EXPECT_EQ(loaded.gui.subColours[16], QColor(0x20, 0xFF, 0xFF)) << "unit 16's colours are not stored";
    EXPECT_TRUE(loaded.gui.vesselOverlayOn);
    EXPECT_TRUE(loaded.gui.worldDisplayOn);

    ptree withoutDisplay = entry;
    // The front child is the record's own node. Removing the display node inside it leaves the
    // rest of the record loadable, and names and colours must then stay at their defaults.
    withoutDisplay.front().second.erase(ptree::key_type("zephal_nav_gui"));
    DeviceZephalNavSettings unchanged;
    unchanged.load(withoutDisplay);
    EXPECT_EQ(unchanged.gui.unitNames[3], "T3");
    EXPECT_EQ(unchanged.gui.subColours[3], QColor(0xFF, 0x00, 0x80));
}

// Names are stored under the unit's number, and loading goes by that key and not by position. With
// key 5 erased, unit 5 keeps its default T5, and unit 16 still gets its own name instead of a
// neighbour's.
TEST(OtherSettings, PositioningUnitWithoutItsNameNodeKeepsItsName)
{
    DeviceZephalNavSettings saved;
    for (int unit = 0; unit < kNavUnitCount; ++unit)
        saved.gui.unitNames[unit] = "unit " + std::to_string(unit);
    ptree entry;
    saved.save(entry);
    entry.front().second.get_child("unit_names").erase(ptree::key_type("5"));
    DeviceZephalNavSettings loaded;
    loaded.load(entry);
    EXPECT_EQ(loaded.gui.unitNames[4], "unit 4");
    EXPECT_EQ(loaded.gui.unitNames[5], "T5");
    EXPECT_EQ(loaded.gui.unitNames[16], "unit 16") << "the units after the missing one still load";
    // The default names start with R for unit 0 and with T for the other units checked here.
    EXPECT_EQ(zephalNavUnitName(0), "R0");
    EXPECT_EQ(zephalNavUnitName(3), "T3");
    EXPECT_EQ(zephalNavUnitName(16), "T16");
}

// The node holds a sound speed but no display configuration. The speed must load while the time
// range and colour set beforehand stay.
TEST(OtherSettings, AhrsDisplayConfigurationNeedsItsNode)
{
    DeviceKestrelAHRSSettings settings;
    settings.gui.timeRangeDisplay = 30;
    settings.gui.colour200kHz = QColor(1, 2, 3);
    settings.load(entryWith(DeviceKestrelAHRSSettings::kNodeName, {{"sos_fixed", "1500.5"}}));
    // 1500.5 is exact in a float, so comparing for equality is sound.
    EXPECT_EQ(settings.sosFixed, 1500.5f);
    EXPECT_EQ(settings.gui.timeRangeDisplay, 30);
    EXPECT_EQ(settings.gui.colour200kHz, QColor(1, 2, 3));
}

TEST(OtherSettings, DistanceMarkerPositionsKeepSixDigits)
{
    DistanceMarkerSettings saved;
    saved.markerPosition = {1.23456789, -0.5, 100.0};
    ptree entry;
    saved.save(entry);
    // A marker position is three numbers separated by blanks, without the brackets of a point
    // list, and each is kept to six significant digits.
    EXPECT_EQ(entry.get<std::string>("distance_marker_settings.distance_marker_position"), "1.23457 -0.5 100");
    DistanceMarkerSettings loaded;
    loaded.load(entry);
    EXPECT_EQ(loaded.markerPosition.x, 1.23457);
    EXPECT_EQ(loaded.markerPosition.y, -0.5);

    struct Case {
        const char* text;
        double x;
    };
    // Exactly three numbers are accepted. Two, four, letters or a decimal comma refuse the text,
    // and x keeps the 7.0 set below, while the readable text gives 2.0.
    for (const Case& c : {Case{"2 3 4", 2.0}, Case{"2 3", 7.0}, Case{"2 3 4 5", 7.0}, Case{"a b c", 7.0}, Case{"2,5 3 4", 7.0}}) {
        DistanceMarkerSettings settings;
        settings.setPointPosition = {7.0, 7.0, 7.0};
        settings.load(entryWith(DistanceMarkerSettings::kNodeName, {{"set_point_position", c.text}}));
        EXPECT_EQ(settings.setPointPosition.x, c.x) << c.text;
    }
}

TEST(OtherSettings, ImageFilteringLoadsEachFilterFromItsOwnNode)
{
    ImageFilteringSettings settings;
    settings.gaussian.kernelSize = 9;
    // The entry has a type but no filter nodes: 4 selects the median filter, the Gaussian size 9
    // set before stays, and the median keeps its default 5.
    settings.load(entryWith(ImageFilteringSettings::kNodeName, {{"type", "4"}}));
    EXPECT_EQ(settings.type, ImageFilteringSettings::eMedian);
    EXPECT_EQ(settings.gaussian.kernelSize, 9u);
    EXPECT_EQ(settings.median.kernelSize, 5u);

    // The second load goes into the same record and brings a median node without a type. The type
    // from the first load must stay, and the size 7 must reach the median filter alone.
    ptree entry = entryWith(ImageFilteringSettings::kNodeName, {});
    NodeWriter(addChild(entry.front().second, "median_filter")).put("kernel_size", std::uint32_t(7));
    settings.load(entry);
    EXPECT_EQ(settings.type, ImageFilteringSettings::eMedian);
    EXPECT_EQ(settings.median.kernelSize, 7u);
    EXPECT_EQ(settings.gaussian.kernelSize, 9u);
    EXPECT_EQ(settings.average.kernelSize, 5u);
    EXPECT_EQ(settings.nonLocalMeans.searchSize, 21u);
}

} // namespace
} // namespace devset
