/*
 * Pins down the defaults and stored forms of the device records. The depth and auxiliary port
 * tests save into a property tree and check key names and order, since those make up the project
 * format. The sonar and navigation tests check default values, and the last one fixes the byte
 * layout of a port entry by encoding, probing single offsets and decoding again.
 */
#include "application/records/AuxPortSettings.h"
#include "application/records/DeviceDepthSettings.h"
#include "application/records/DeviceRecords.h"

#include <boost/property_tree/ptree.hpp>

#include <gtest/gtest.h>

#include <cstring>

namespace {

using boost::property_tree::ptree;

TEST(DeviceDepthSettings, MissingNodeKeepsDefaultsAndRoundTripKeepsStoredKeys)
{
    app::DeviceDepthSettings depth;
    // An empty tree has no settings node, so the values checked next are those the object was
    // constructed with.
    depth.load(ptree());
    EXPECT_EQ(depth.atmosphericPressure, 1000.0);
    EXPECT_EQ(depth.localGravity, 9.80421);
    EXPECT_EQ(depth.baudRate, 9600);
    EXPECT_EQ(depth.messageIndex, 4);

    depth.port = "/dev/ttyUSB2";
    depth.baudRate = 19200;
    depth.verifyNmeaChecksum = true;
    depth.name = "Depth 1";
    depth.atmosphericPressure = 1013.0;
    ptree device;
    depth.save(device);
    const ptree& node = device.get_child("device_depth_settings");
    std::vector<std::string> keys;
    for (const auto& child : node)
        keys.push_back(child.first);
    // The atmospheric pressure was changed above but has no key here, which is why the reloaded
    // record ends with 1000.0 and not 1013.0.
    EXPECT_EQ(keys, (std::vector<std::string>{"port", "baud_rate", "msg_string", "nmea_verify_checksum", "name"}));

    // Put with a dotted path replaces the existing value. The bad text must cost only its own
    // field: the message index stays at 4, and the keys after it still load.
    device.put("device_depth_settings.msg_string", "not a number");
    app::DeviceDepthSettings loaded;
    loaded.load(device);
    EXPECT_EQ(loaded.port, "/dev/ttyUSB2");
    EXPECT_EQ(loaded.baudRate, 19200);
    EXPECT_EQ(loaded.messageIndex, 4);
    EXPECT_TRUE(loaded.verifyNmeaChecksum);
    EXPECT_EQ(loaded.name, "Depth 1");
    EXPECT_EQ(loaded.atmosphericPressure, 1000.0);
}

TEST(AuxPortSettings, SavedEntryHoldsItsKeysInOrder)
{
    ptree parent;
    app::AuxPortSettings().save("1", parent);
    const ptree& entry = parent.get_child("1");
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const auto& child : entry)
        pairs.emplace_back(child.first, child.second.data());
    EXPECT_EQ(pairs, (std::vector<std::pair<std::string, std::string>>{
                         {"sonar_port_number", "127"}, {"enabled", "false"}, {"route_to_com_port_number", ""},
                         {"decode", "false"}, {"enable_timestamps", "false"}, {"serial_mode", "0"},
                         {"baud_rate", "9600"}, {"processor_type", "1"}}));
    // A lone record defaults to port number 127, as saved above; the pair numbers its records 0
    // and 1.
    const auto pair = app::makeAuxPortPair();
    EXPECT_EQ(pair[0].sonarPortNumber, 0);
    EXPECT_EQ(pair[1].sonarPortNumber, 1);
}

TEST(DeviceLumoraSettings, DefaultOutputs)
{
    const app::DeviceLumoraSettings sonar;
    for (const auto& output : sonar.outputs) {
        EXPECT_FALSE(output.enabled);
        EXPECT_EQ(output.outputMode, 2);
        EXPECT_EQ(output.commsMode, 4);
        EXPECT_EQ(output.baudRate, 115200);
        EXPECT_EQ(output.udpPort, 52904u);
        EXPECT_EQ(output.udpHost, 1342286016u);
    }
    EXPECT_EQ(sonar.activeOutputSlot, -1);
    EXPECT_FALSE(sonar.fixedReference.isSet());
    EXPECT_EQ(RuzI4Viz::RemV4OutputConfig().baudRate, 9600);
    // The first octet goes into the lowest byte: 1342286016 is 0x5001A8C0, with 80 (0x50) on top
    // and 192 (0xC0) at the bottom.
    EXPECT_EQ(app::storedAddress(192, 168, 1, 80), 1342286016u);
}

TEST(NavConfig, DefaultsAndTheModemIdText)
{
    Processor::NavConfig nav;
    EXPECT_EQ(nav.modemIds.size(), 1u);
    EXPECT_EQ(nav.modemIdText(), "1");
    nav.modemIds.insert(12);
    nav.modemIds.insert(3);
    // Inserted as 12 then 3, yet listed by numeric value; sorting as text would give "1,12,3".
    EXPECT_EQ(nav.modemIdText(), "1,3,12");
    EXPECT_EQ(nav.words[6], 66156);
    EXPECT_EQ(nav.gpsSource, "Default");
    EXPECT_EQ(nav.ports[3].baudRate, 9600);
    EXPECT_EQ(nav.ports[3].hundred, 100);
}

TEST(NavConfig, PortEntryBytesAreLittleEndianAndNameIsBounded)
{
    Processor::NavPortEntry entry;
    entry.word = 0x01020304;
    std::strcpy(entry.portName, "/dev/ttyUSB0");
    entry.baudRate = 115200;
    entry.values[2] = -2;
    entry.bytes[1] = 7;
    const auto bytes = Processor::encodePortEntry(entry);
    EXPECT_EQ(bytes[0], 0x04);
    EXPECT_EQ(bytes[3], 0x01);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[4])), "/dev/ttyUSB0");
    // 115200 is 0x0001C200, so from offset 28 the bytes run 00, C2, 01.
    EXPECT_EQ(bytes[28], 0x00);
    EXPECT_EQ(bytes[29], 0xC2);
    EXPECT_EQ(bytes[30], 0x01);
    // The value -2 is 0xFFFFFFFE: its low byte FE comes first, and FF fills the rest up to offset
    // 43.
    EXPECT_EQ(bytes[40], 0xFE);
    EXPECT_EQ(bytes[43], 0xFF);
    EXPECT_EQ(bytes[49], 7);
    EXPECT_EQ(bytes[52], 100);
    const auto back = Processor::decodePortEntry(bytes);
    EXPECT_EQ(back.word, entry.word);
    EXPECT_STREQ(back.portName, "/dev/ttyUSB0");
    EXPECT_EQ(back.values[2], -2);

    std::array<std::uint8_t, 60> unterminated{};
    // Fills the whole name field, offsets 4 to 27, leaving no terminating zero. Decoding must cut
    // the name to 23 characters to make room for one.
    std::memset(&unterminated[4], 'A', 24);
    const auto bounded = Processor::decodePortEntry(unterminated);
    EXPECT_EQ(std::strlen(bounded.portName), 23u);
}

} // namespace
