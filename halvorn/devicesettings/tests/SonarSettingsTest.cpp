// Imaging sonar, slave head, aux-port lists, mechanical sonar and profiler records.
#include "RoundTrip.h"
#include "TreeSupport.h"

#include "devicesettings/AuxPortLists.h"
#include "devicesettings/LumoraSettings.h"
#include "devicesettings/LumoraSlaveSettings.h"
#include "devicesettings/MechanicalSonarSettings.h"
#include "application/records/SettingsNode.h"
#include "devicesettings/SubBottomProfilerSettings.h"

#include <gtest/gtest.h>

namespace devset {
namespace {

using test::entryWith;
using test::ptree;

// RoundTripCase saves and loads through member functions unless told otherwise. This wrapper gives
// the free functions for the list that shape, and starts from the list that makeLumoraAuxPorts
// builds.
struct LumoraAuxList {
    LumoraAuxPorts ports = makeLumoraAuxPorts();
    void save(ptree& entry) const { saveLumoraAuxPorts(ports, entry); }
    void load(const ptree& entry) { loadLumoraAuxPorts(ports, entry); }
};

struct SonarAuxList {
    SonarAuxPorts ports;
    void save(ptree& entry) const { saveSonarAuxPorts(ports, entry); }
    void load(const ptree& entry) { loadSonarAuxPorts(ports, entry); }
};

TEST(SonarSettings, RoundTripThroughTheProjectText)
{
    test::expectRoundTrip(test::RoundTripCase<DeviceLumoraSettings>("lumora"));
    test::expectRoundTrip(test::RoundTripCase<DeviceLumoraSlaveSettings>("lumora_slave"));
    // The version is the same in both golden texts, so it has to be named here. The set is
    // compared for equality: an undeclared equal leaf fails the test, and so does a declared one
    // that has come to differ.
    test::expectRoundTrip(test::RoundTripCase<LumoraAuxList>("lumora_aux_ports", {"lumora_aux_port_settings/version"}));
    test::expectRoundTrip(test::RoundTripCase<SonarAuxList>("sonar_aux_ports", {"sonar_aux_port_settings/version"}));
    test::RoundTripCase<DeviceMechanicalSonarSettings> mechanical("mechanical_sonar", {"device_mechanical_sonar_settings/count"});
    // Loading the defaults over the changed record would leave the changed marker positions in
    // place, because an unset position is refused. The last step of the round trip is skipped for
    // this record.
    mechanical.defaultsLoadBack = false;
    test::expectRoundTrip(mechanical);
    test::expectRoundTrip(test::RoundTripCase<DeviceSubBottomProfilerSettings>("sub_bottom_profiler"));
}

TEST(SonarSettings, LumoraLoadsSlotKeysOneByOne)
{
    DeviceLumoraSettings settings;
    settings.routing.leadByte = 7;
    settings.routing.entries[2].commsMode = 6;
    // The digit at the end of a key is its slot. Slot 2 gets a port and a host but no comms mode,
    // so its keys are read one by one and not as a group. The host 16777343 is 0x0100007F.
    settings.load(entryWith(DeviceLumoraSettings::kNodeName,
                            {{"comms_mode1", "1"}, {"output_port2", "UDP"}, {"output_udp_host2", "16777343"}}));
    EXPECT_EQ(settings.routing.leadByte, 100) << "any present node resets the lead byte";
    EXPECT_EQ(settings.routing.entries[1].commsMode, 1);
    EXPECT_EQ(settings.routing.entries[2].commsMode, 6) << "no comms_mode2: slot 2 keeps its comms mode";
    EXPECT_EQ(settings.routing.entries[2].port, "UDP");
    EXPECT_EQ(settings.routing.entries[2].udpHost, 0x0100007Fu) << "127.0.0.1, first octet in the low byte";

    // Without the record's node the lead byte is not reset, so the reset to 100 belongs to reading
    // a node, not to every call of load.
    DeviceLumoraSettings untouched;
    untouched.routing.leadByte = 7;
    untouched.load(ptree());
    EXPECT_EQ(untouched.routing.leadByte, 7);
}

TEST(SonarSettings, LumoraReadsTheFirstOfTwoSavedNodes)
{
    DeviceLumoraSettings first;
    first.name = "first";
    first.fixedReference = app::CLatLong(57.25, -2.5, 0.0);
    DeviceLumoraSettings second;
    second.name = "second";
    ptree entry;
    // Saving adds a node and does not replace one that is there. Because load takes the first
    // node, a second save into the same entry has no effect on what is read later; a caller who
    // wants the new values must start with a fresh entry.
    first.save(entry);
    second.save(entry);
    EXPECT_EQ(entry.count(DeviceLumoraSettings::kNodeName), 2u);
    DeviceLumoraSettings loaded;
    loaded.load(entry);
    EXPECT_EQ(loaded.name, "first");
    EXPECT_EQ(loaded.fixedReference.latitude(), 57.25);
    EXPECT_EQ(loaded.fixedReference.longitude(), -2.5);
}

TEST(SonarSettings, LumoraOutputFrequencyNeverReachesZero)
{
    struct Case {
        const char* text;
        std::uint32_t frequency;
        std::uint32_t periodMs;
    };
    // The period is 1000 divided by the frequency in whole milliseconds, so 3 gives 333. A
    // frequency of 0 is refused and 4 stays, which gives 250 and avoids a division by zero. "-1"
    // reads as 4294967295, for which the division alone would give 0; the period is held at 1 at
    // least.
    const Case cases[] = {{"3", 3, 333}, {"1", 1, 1000}, {"10", 10, 100}, {"0", 4, 250}, {"-1", 4294967295u, 1}};
    for (const Case& c : cases) {
        DeviceLumoraSettings settings;
        settings.pkrvtrOutputFrequency = 4;
        settings.load(entryWith(DeviceLumoraSettings::kNodeName, {{"PKRVTR_output_frequency", c.text}}));
        EXPECT_EQ(settings.pkrvtrOutputFrequency, c.frequency) << c.text;
        EXPECT_EQ(settings.pkrvtrPeriodMs(), c.periodMs) << c.text;
    }
}

TEST(SonarSettings, SlaveSectorMasksFollowThePingMode)
{
    struct Case {
        std::int32_t mode;
        bool known;
        std::uint32_t mask;
        bool sector1First;
        bool sector2First;
        bool sector3First;
    };
    // The lowest three bits stand for sectors 1 to 3, and the first active sector is the lowest
    // one set: 0x006 has sectors 2 and 3, so sector 2 is first. Modes 7 to 10 have the masks of
    // modes 0 to 3 with 0x100 added, which does not change the first sector. Modes outside 0 to 10
    // are unknown.
    const Case cases[] = {
        {0, true, 0x007, true, false, false}, {1, true, 0x003, true, false, false}, {2, true, 0x005, true, false, false},
        {3, true, 0x006, false, true, false}, {4, true, 0x001, true, false, false}, {5, true, 0x002, false, true, false},
        {6, true, 0x004, false, false, true}, {7, true, 0x107, true, false, false}, {8, true, 0x103, true, false, false},
        {9, true, 0x105, true, false, false}, {10, true, 0x106, false, true, false}, {11, false, 0xABC, false, false, false},
        {-1, false, 0xABC, false, false, false},
    };
    for (const Case& c : cases) {
        // The start value is none of the masks in the table, so an unknown mode that wrote to its
        // output would be noticed. Callers have to look at the result before they use the mask.
        std::uint32_t mask = 0xABC;
        EXPECT_EQ(sectorMaskFor(c.mode, mask), c.known) << c.mode;
        EXPECT_EQ(mask, c.mask) << c.mode;
        if (!c.known)
            continue;
        EXPECT_EQ(isFirstActiveSector(1, mask), c.sector1First) << c.mode;
        EXPECT_EQ(isFirstActiveSector(2, mask), c.sector2First) << c.mode;
        EXPECT_EQ(isFirstActiveSector(3, mask), c.sector3First) << c.mode;
        // Sectors count from 1, and 0 is no sector, so it is not the first active one under any of
        // these masks.
        EXPECT_FALSE(isFirstActiveSector(0, mask)) << c.mode;
    }
    // Only the sector changes between these calls. Sectors 2 and 3 both give 2, so the result is
    // not simply the sector's number, and sector 0 gives back the third argument.
    EXPECT_EQ(pingRunModeForSector(1, 1, 5), 1);
    EXPECT_EQ(pingRunModeForSector(2, 1, 5), 2);
    EXPECT_EQ(pingRunModeForSector(3, 1, 5), 2);
    EXPECT_EQ(pingRunModeForSector(0, 1, 5), 5);
}

TEST(SonarSettings, SlaveKeysOutsideTheirTypeKeepTheField)
{
    DeviceLumoraSlaveSettings settings;
    settings.sectorNumber = 2;
    // 70000 does not fit the sector number, which stays 2. The two keys after it are still read,
    // so one refused value does not end the load.
    settings.load(entryWith(DeviceLumoraSlaveSettings::kNodeName,
                            {{"sector_number", "70000"}, {"sector_pingmode", "8"}, {"group_run_mode", "1"}}));
    EXPECT_EQ(settings.sectorNumber, 2);
    EXPECT_EQ(settings.sectorPingMode, DeviceLumoraSlaveSettings::eSimultaneous12);
    EXPECT_EQ(settings.groupRunMode, 1);
}

TEST(SonarSettings, AuxPortListsLoadEntryByEntryWhateverTheVersion)
{
    struct Case {
        const char* version;   // null: no version key
        const char* portNumber;
        std::int8_t expected;
    };
    // The port number is a signed 8-bit field, from -128 to 127. 200 and -129 lie outside it and
    // "x" is no number, so these keep the 9 set before the load. The version is 1, 0 or absent,
    // and entries are read in all three cases.
    const Case cases[] = {{"1", "-5", -5}, {"0", "1", 1}, {nullptr, "127", 127}, {"1", "200", 9}, {"1", "-129", 9},
                          {"1", "x", 9}};
    for (const Case& c : cases) {
        ptree entry;
        ptree& list = addChild(entry, kLumoraAuxPortsNode);
        if (c.version)
            NodeWriter(list).put("version", c.version);
        // The child's name is the index of its entry, so "1" fills ports[1] although it is the
        // only child in the list.
        NodeWriter port(addChild(list, "1"));
        port.put("sonar_port_number", c.portNumber);
        // The flag is written in every case, to show that an entry whose port number is refused is
        // still read for its other keys.
        port.put("enabled", true);
        LumoraAuxPorts ports = makeLumoraAuxPorts();
        ports[0].routedComPort = "/dev/ttyS0";
        ports[1].sonarPortNumber = 9;
        loadLumoraAuxPorts(ports, entry);
        EXPECT_EQ(ports[1].sonarPortNumber, c.expected) << c.portNumber;
        EXPECT_TRUE(ports[1].enabled);
        EXPECT_EQ(ports[0].routedComPort, "/dev/ttyS0") << "entry 0 has no child and stays";
        EXPECT_EQ(ports[0].sonarPortNumber, 0);
    }
}

TEST(SonarSettings, MechanicalSonarAndProfilerShareTheirAuxList)
{
    SonarAuxPorts mechanical;
    // The values are given by position, so their order has to follow the members: enabled, port,
    // decode, baud rate, processor type. A member added between them would shift the values after
    // it.
    mechanical[0] = {true, "/dev/ttyUSB3", false, 38400, 3};
    ptree entry;
    saveSonarAuxPorts(mechanical, entry);
    SonarAuxPorts profiler;
    loadSonarAuxPorts(profiler, test::entryFromXml(test::entryXml(entry)));
    EXPECT_TRUE(profiler[0].enabled);
    EXPECT_EQ(profiler[0].routeToComPort, "/dev/ttyUSB3");
    EXPECT_FALSE(profiler[0].decode);
    EXPECT_EQ(profiler[0].baudRate, 38400);
    EXPECT_EQ(profiler[0].processorType, 3);
}

TEST(SonarSettings, PositionReferenceReadsTheOlderKeyFirst)
{
    struct Case {
        std::vector<std::pair<std::string, std::string>> keys;
        std::int32_t expected;
    };
    // useFixedReference_on decides whenever it is present, wherever it stands among the keys:
    // "true" gives 1, while "false" and even an unreadable text give 0, and position_reference is
    // then not used. Alone, position_reference is stored without a range check, as the 9 shows.
    // With neither key the field keeps eFixed, which is 1.
    const Case cases[] = {
        {{{"useFixedReference_on", "true"}, {"position_reference", "2"}}, 1},
        {{{"position_reference", "2"}, {"useFixedReference_on", "false"}}, 0},
        {{{"useFixedReference_on", "bad"}, {"position_reference", "2"}}, 0},
        {{{"position_reference", "2"}}, 2},
        {{{"position_reference", "9"}}, 9},
        {{}, 1},
    };
    for (const Case& c : cases) {
        // Both records are run through the same cases, so a change to this rule in one of them
        // alone fails here.
        DeviceMechanicalSonarSettings mechanical;
        mechanical.positionReference = DeviceMechanicalSonarSettings::eFixed;
        mechanical.load(entryWith(DeviceMechanicalSonarSettings::kNodeName, c.keys));
        EXPECT_EQ(mechanical.positionReference, c.expected);
        DeviceSubBottomProfilerSettings profiler;
        profiler.positionReference = DeviceSubBottomProfilerSettings::eFixed;
        profiler.load(entryWith(DeviceSubBottomProfilerSettings::kNodeName, c.keys));
        EXPECT_EQ(profiler.positionReference, c.expected);
    }
}

TEST(SonarSettings, GeoRefMarkerCountResizesTheList)
{
    struct Case {
        const char* count;   // null: no count key
        std::size_t size;
        bool firstFromNode;
    };
    // A new record has two markers. The marker nodes are read only after a count that is accepted:
    // with the count missing, unreadable or too large, as 65 already is, the list keeps its size
    // and marker 0 keeps its offset of 5.0. A count of 0 is accepted and empties the list.
    const Case cases[] = {{nullptr, 2, false}, {"3", 3, true}, {"0", 0, false}, {"1", 1, true},
                          {"4294967295", 2, false}, {"65", 2, false}, {"x", 2, false}};
    for (const Case& c : cases) {
        DeviceMechanicalSonarSettings settings;
        settings.markers[0].offsetX = 5.0;
        settings.markers[1].offsetX = 6.0;
        settings.markers[1].position = app::CLatLong(10.0, 20.0, 0.0);
        ptree entry = entryWith(DeviceMechanicalSonarSettings::kNodeName, {});
        // The settings node is the first child of the entry because entryWith has just put it
        // there. This line has to come before the marker node is added only in the sense that
        // front() must still be the settings node.
        if (c.count)
            NodeWriter(entry.front().second).put("count", c.count);
        // Marker nodes stand beside the settings node in the entry, not inside it.
        NodeWriter marker(addChild(entry, "georef_marker_0"));
        marker.put("offset_x", 1.5);
        // Latitudes end at 90, so the position as a whole is refused, although the longitude is
        // valid. The offset from the same node is still taken.
        marker.put("lat", "95");   // not a latitude: the position stays
        marker.put("long", "10");
        settings.load(entry);
        ASSERT_EQ(settings.markers.size(), c.size) << (c.count ? c.count : "none");
        if (c.size > 0) {
            EXPECT_EQ(settings.markers[0].offsetX, c.firstFromNode ? 1.5 : 5.0);
            EXPECT_FALSE(settings.markers[0].position.isSet());
        }
        if (c.size > 1) {
            EXPECT_EQ(settings.markers[1].offsetX, 6.0) << "no node for marker 1: it stays";
            EXPECT_EQ(settings.markers[1].position.latitude(), 10.0);
        }
        if (c.size > 2) {
            // The third marker exists only because the count of 3 made the list grow. It has no
            // node, so it shows the values a new marker starts with.
            EXPECT_TRUE(settings.markers[2].active);
            EXPECT_EQ(settings.markers[2].offsetX, 0.0);
        }
    }
}

TEST(SonarSettings, ZoomAreaValuesAreTruncatedToSixteenBits)
{
    struct Case {
        const char* key;
        const char* text;
        // A pointer to a member lets one loop check a different field for each row.
        std::uint16_t ZoomParamsInfo::*field;
        std::uint16_t expected;
    };
    // The area values are read as real numbers, lose their fraction, and keep the low 16 bits:
    // 12.9 gives 12, -1.5 becomes -1 and then 0xFFFF, and 65537 - 65536 leaves 1. 1e300 is too
    // large for that conversion, so the height keeps the 75 it starts with.
    const Case cases[] = {
        {"zoom_area_width", "12.9", &ZoomParamsInfo::areaWidth, 12},
        {"zoom_area_x", "-1.5", &ZoomParamsInfo::areaX, 0xFFFF},
        {"zoom_area_y", "65537", &ZoomParamsInfo::areaY, 1},
        {"zoom_area_height", "1e300", &ZoomParamsInfo::areaHeight, 75},
        {"zoom_Width", "65736", &ZoomParamsInfo::width, 200},
        {"zoom_Height", "x", &ZoomParamsInfo::height, 200},
    };
    for (const Case& c : cases) {
        DeviceMechanicalSonarSettings settings;
        settings.load(entryWith(DeviceMechanicalSonarSettings::kNodeName, {{c.key, c.text}}));
        EXPECT_EQ(settings.zoom.*c.field, c.expected) << c.key << " " << c.text;
    }
}

TEST(SonarSettings, HeadFlagKeysChangeOnlyTheirBit)
{
    DeviceMechanicalSonarSettings settings;
    // All bits set in one word and none in the other make a change to any further bit visible. The
    // two keys that are switched off clear 0x0088 between them, so 0xFF77 is left, and flyback
    // sets a single bit in the second word.
    settings.head.headControl = 0xFFFF;
    settings.head.controlFlags2 = 0;
    settings.load(entryWith(DeviceMechanicalSonarSettings::kNodeName,
                            {{"use_chan2", "0"}, {"invert", "false"}, {"flyback", "1"}, {"scanZ", "-3"}, {"gainLo", "256"}}));
    EXPECT_EQ(settings.head.headControl, 0xFFFF & ~0x0088);
    EXPECT_EQ(settings.head.controlFlags2, ParamsBInfo::kFlyback);
    EXPECT_EQ(settings.head.scanZ, -3);
    EXPECT_EQ(settings.head.gainLo, 84) << "above 255 an 8-bit key keeps its field";
}

TEST(SonarSettings, ProfilerTakesTheSharedKeysOfAMechanicalSonar)
{
    DeviceMechanicalSonarSettings mechanical;
    mechanical.port = "/dev/ttyS3";
    mechanical.head.rangeDm = 750;
    mechanical.gpsSource = "GPS - Bow";
    ptree entry;
    mechanical.save(entry);
    DeviceSubBottomProfilerSettings profiler;
    // A mechanical sonar writes no keys for these two fields, so the profiler must still hold them
    // after loading the other record's entry. The shared keys load because both records look for
    // them in the same node.
    profiler.timeRangeIndex = 4;
    profiler.wiggleLineColour = Qt::blue;
    profiler.load(entry);
    EXPECT_EQ(profiler.port, "/dev/ttyS3");
    EXPECT_EQ(profiler.head.rangeDm, 750);
    EXPECT_EQ(profiler.gpsSource, "GPS - Bow");
    EXPECT_EQ(profiler.head.headControl, 0x2345) << "the mechanical sonar's flags agree on the bits both write";
    EXPECT_EQ(profiler.timeRangeIndex, 4);
    EXPECT_EQ(profiler.wiggleLineColour, QColor(Qt::blue));

    profiler.load(entryWith(DeviceSubBottomProfilerSettings::kNodeName, {{"wiggle_line_colour", "255"}}));
    EXPECT_EQ(profiler.wiggleLineColour, QColor(0, 0, 255, 255)) << "no alpha byte, still opaque";
}

} // namespace
} // namespace devset
