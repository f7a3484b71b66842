// The controller's node decoding the back end's node-255 messages.
#include "framework/controller/DeviceControllerNode.h"
#include "framework/controller/LumoraTypeCodes.h"
#include "framework/generic/SensorDataMessage.h"

#include "console/ConsoleMessages.h"
#include "console/DeviceStatusMessage.h"
#include "console/ListMessages.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

using namespace gui;

namespace {

// Feeds hand-built message bytes straight into DeviceControllerNode::onMessage and checks the
// signals that come out, with no controller behind the node. status() and sonarStatus() lay out
// the two kinds of status message, and deliver() passes the bytes on with the vector's own length,
// so a cut vector is also announced as cut. The spies count on through a test, so an expectation
// includes earlier messages unless the spy was cleared. The node is declared before the spies
// because their initialisers connect to it.
class ControllerNode : public ::testing::Test {
protected:
    DeviceControllerNode node { nullptr };
    QSignalSpy connects { &node, &DeviceControllerNode::connectNode };
    QSignalSpy disconnects { &node, &DeviceControllerNode::disconnectNode };
    QSignalSpy auxUp { &node, &DeviceControllerNode::connectAuxNode };
    QSignalSpy auxDown { &node, &DeviceControllerNode::disconnectAuxNode };
    QSignalSpy generic { &node, &DeviceControllerNode::notifyGenericNodeConnect };

    void deliver(rdx::UInt32 from, rdx::UInt32 type, const std::vector<char>& bytes)
    {
        node.onMessage(from, type, rdx::UInt32(bytes.size()), bytes.data());
    }
    // from is the sender handed to onMessage and headerNode the node named inside the message;
    // they are kept apart so that a test can tell which of the two a signal carries.
    void status(rdx::UInt32 from, std::int32_t code, std::uint32_t state, std::uint16_t id, std::uint16_t headerNode)
    {
        console::DeviceStatusMessage message;
        message.header.deviceId = id;
        message.header.nodeId = headerNode;
        message.deviceType = code;
        message.state = state;
        std::vector<char> bytes(sizeof(message));
        std::memcpy(bytes.data(), &message, sizeof(message));
        deliver(from, console::MsgDeviceStatus, bytes);
    }
};

// Zero but for four fields: the type code at byte 28, the sonar ID in bytes 29 and 30, the port at
// 152 and the flag word in 234 and 235. The ID starts at an odd offset, hence memcpy rather than a
// 16-bit store.
std::vector<char> sonarStatus(std::int8_t code, std::uint16_t id, std::uint16_t flags, std::uint8_t comPort = 0)
{
    std::vector<char> bytes(259, 0);
    bytes[28] = char(code);
    std::memcpy(bytes.data() + 29, &id, 2);
    bytes[152] = char(comPort);
    std::memcpy(bytes.data() + 234, &flags, 2);
    return bytes;
}

} // namespace

TEST_F(ControllerNode, SonarStatusAnnouncesItsTypeIdPortAndHead)
{
    // sector is the signal's fifth argument. For code 28 the flags 0x2, 0x4 and 0x6 give 1, 2 and
    // 3; with neither bit the type becomes 0, yet the announcement still goes out. Code 29 with
    // 0x4 keeps sector 0, so the flags count for 28 and not for 29.
    struct Case {
        std::int8_t code;
        std::uint16_t flags;
        int type;
        int sector;
    };
    const Case cases[] = {{28, 0x2, 50, 1}, {28, 0x4, 50, 2}, {28, 0x6, 50, 3}, {28, 0x0, 0, 0},
                          {29, 0x4, 41, 0}, {31, 0, 15, 0},   {-1, 0, 0, 0}};
    for (const Case& c : cases) {
        connects.clear();
        deliver(100, console::MsgSonarStatus, sonarStatus(c.code, 12, c.flags, 3));
        // Cast to int because an int8_t would be streamed as a character.
        ASSERT_EQ(connects.size(), 1) << int(c.code);
        EXPECT_EQ(connects[0][0].value<ushort>(), 100);
        EXPECT_EQ(connects[0][1].value<EDeviceTypeID>(), c.type) << int(c.code);
        EXPECT_EQ(connects[0][2].value<ushort>(), 12);
        EXPECT_EQ(connects[0][3].value<uchar>(), 3);
        EXPECT_EQ(connects[0][4].value<ushort>(), c.sector) << int(c.code);
    }
    connects.clear();
    deliver(100, console::MsgSonarStatus, sonarStatus(29, 0, 0));   // sonar id 0
    std::vector<char> cut = sonarStatus(29, 5, 0);
    // 235 bytes end at index 234: the flag word's first byte is present and its second is not, the
    // nearest miss.
    cut.resize(235);                                                 // too short for its flag word
    deliver(100, console::MsgSonarStatus, cut);
    EXPECT_EQ(connects.size(), 0);
}

TEST_F(ControllerNode, GenericStatusCodesByState)
{
    status(255, 11, 1, 5, 60);   // navigation: device ID is the node id
    ASSERT_EQ(connects.size(), 1);
    EXPECT_EQ(connects[0][1].value<EDeviceTypeID>(), 24);
    EXPECT_EQ(connects[0][0].value<ushort>(), 60);
    EXPECT_EQ(connects[0][2].value<ushort>(), 60);
    // Code 12 announces nothing in state 1 and is withdrawn in state 0. The withdrawal carries the
    // device ID 5, where code 11's announcement carried the node 60 in that place.
    status(255, 12, 1, 5, 60);
    EXPECT_EQ(connects.size(), 1);
    status(255, 12, 0, 5, 60);
    ASSERT_EQ(disconnects.size(), 1);
    EXPECT_EQ(disconnects[0][0].value<EDeviceTypeID>(), 38);
    EXPECT_EQ(disconnects[0][1].value<ushort>(), 5);
    status(255, 11, 7, 5, 60);   // other states: nothing
    // One connect and one disconnect so far; state 7 added to neither.
    EXPECT_EQ(connects.size() + disconnects.size(), 2);

    status(111, 34, 1, 9, 111);
    status(111, 37, 0, 9, 111);
    status(111, 33, 2, 9, 111);
    // Code 34 in state 1 gives the one connect, with its own device ID 9, and 37 in state 0 the
    // one disconnect. Code 33 in state 2 gives nothing, or one of the sizes would be 2.
    ASSERT_EQ(auxUp.size(), 1);
    EXPECT_EQ(auxUp[0][0].value<ushort>(), 111);
    EXPECT_EQ(auxUp[0][1].value<ushort>(), 9);
    ASSERT_EQ(auxDown.size(), 1);
    EXPECT_EQ(auxDown[0][1].value<ushort>(), 2);   // 36 and 37 always name device 2

    for (std::int32_t code : {15, 16, 17, 19, 24, 25, 26, 35, 45})
        status(255, code, 1, 1, 70);
    status(255, 41, 1, 1, 70);
    // Ten messages, nine notices: code 41 is not among the generic ones.
    EXPECT_EQ(generic.size(), 9);
}

TEST_F(ControllerNode, DetectionRecordsNameRemV4Units)
{
    std::uint8_t record[18] = {};
    const auto detect = [&](std::uint8_t address, std::uint8_t byte7, std::uint8_t kind = 4) {
        record[2] = address;
        record[5] = kind;
        record[7] = byte7;
        SensorDataMessage message;
        message.recordLength = sizeof(record);
        // The message holds a pointer to the record, not its bytes, and the memcpy below copies
        // that pointer. The record therefore has to live until deliver() returns.
        message.record = record;
        message.header.length = sizeof(message);
        std::vector<char> bytes(sizeof(message));
        std::memcpy(bytes.data(), &message, sizeof(message));
        deliver(77, console::MsgDecodedReply, bytes);
    };
    // Bytes 16 and 17 are set outside detect() and stay set between calls: address 5 is sent with
    // byte 17 at 33, and address 252 with byte 16 at 27 as well.
    record[17] = 33;
    detect(5, 5);
    record[16] = 27;
    detect(252, 252);
    detect(40, 41);      // byte 7 differs from byte 2
    detect(40, 40, 3);   // not a detection
    ASSERT_EQ(connects.size(), 2);
    EXPECT_EQ(connects[0][1].value<EDeviceTypeID>(), 7);
    EXPECT_EQ(connects[0][0].value<ushort>(), 77);
    EXPECT_EQ(connects[0][2].value<ushort>(), 5);
    EXPECT_EQ(connects[1][1].value<EDeviceTypeID>(), 42);

    // head goes to byte 17 and hub to byte 16. The same address can name different types: 252
    // gives 6 with hub 1 here and 42 with 27 above. Address 100 fits no type and gives 0.
    struct Case {
        std::uint8_t address, head, hub;
        int type;
    };
    const Case cases[] = {{2, 2, 0, 10}, {9, 3, 0, 8}, {3, 1, 0, 26}, {15, 0, 0, 25}, {44, 0, 0, 32},
                          {45, 0, 0, 43}, {75, 0, 0, 37}, {90, 0, 0, 24}, {252, 0, 1, 6}, {100, 0, 0, 0}};
    for (const Case& c : cases) {
        std::uint8_t r[18] = {};
        r[2] = c.address;
        r[16] = c.hub;
        r[17] = c.head;
        EXPECT_EQ(DeviceControllerNode::deviceTypeFromV4Record(r), c.type) << int(c.address);
    }
}

TEST_F(ControllerNode, RecordsShorterThanTheirFieldsAreNotRead)
{
    QSignalSpy nodeChanges(&node, &DeviceControllerNode::setV4DeviceNodeChange);
    struct Case {
        rdx::UInt32 type;
        std::size_t length;   // bytes the record holds, and says it holds
        bool read;
    };
    // Each message type is tried at its least readable length and one byte below it: 2 and 1 for
    // MsgV4Reply, 18 and 17 for MsgDecodedReply.
    const Case cases[] = {
        {console::MsgV4Reply, 0, false},       {console::MsgV4Reply, 1, false},
        {console::MsgV4Reply, 2, true},        {console::MsgDecodedReply, 0, false},
        {console::MsgDecodedReply, 17, false}, {console::MsgDecodedReply, 18, true},
    };
    for (const Case& c : cases) {
        // The spies count on from row to row, so a row is judged by what it adds to both together.
        const int before = nodeChanges.size() + connects.size();
        // A heap block of exactly the announced size, so a read past it is caught.
        std::unique_ptr<std::uint8_t[]> record(new std::uint8_t[c.length]);
        // For length 0 the block is a valid allocation of no bytes: the message carries a pointer
        // that is not null and has nothing behind it.
        std::memset(record.get(), 0, c.length);
        if (c.length >= 18) {
            record[2] = record[7] = 45;
            record[5] = 4;
        }
        SensorDataMessage message;
        message.recordLength = std::uint16_t(c.length);
        message.record = record.get();
        std::vector<char> bytes(sizeof(message));
        std::memcpy(bytes.data(), &message, sizeof(message));
        deliver(77, c.type, bytes);
        EXPECT_EQ(nodeChanges.size() + connects.size() - before, c.read ? 1 : 0) << c.type << " " << c.length;
    }
}

TEST_F(ControllerNode, ListsAndNoticesAreCopiedIntoSignals)
{
    QSignalSpy ports(&node, &DeviceControllerNode::updateComPortsOnDevices);
    QSignalSpy adapters(&node, &DeviceControllerNode::updateEthernetPortsOnDevices);
    QSignalSpy unavailable(&node, &DeviceControllerNode::lumoraCommsUnavailable);
    {
        console::PortListMessage list;
        rdx::CommPortEntry entry;
        entry.name = "/dev/ttyUSB0";
        entry.portNumber = 4;
        list.ports.push_back(entry);
        // The live object is passed as it is, not a byte copy as elsewhere, because it owns a
        // container of entries.
        node.onMessage(255, console::MsgSerialPortList, sizeof(list), reinterpret_cast<const char*>(&list));
    }   // the message is gone; the signal holds its own copy
    ASSERT_EQ(ports.size(), 1);
    const auto copied = ports[0][0].value<rdx::CommPortMapping>();
    ASSERT_EQ(copied.size(), 1u);
    EXPECT_EQ(copied[0].name, "/dev/ttyUSB0");

    console::AdapterListMessage none;
    node.onMessage(255, console::MsgAdapterList, sizeof(none), reinterpret_cast<const char*>(&none));
    ASSERT_EQ(adapters.size(), 1);
    EXPECT_TRUE(adapters[0][0].toStringList().isEmpty());
    console::AdapterListMessage two;
    // Five bytes: l, o, NUL, x and the literal's own NUL. The name has to end at the first NUL and
    // arrive as "lo".
    two.adapters = {"eth0", std::string("lo\0x", 5)};
    node.onMessage(255, console::MsgAdapterList, sizeof(two), reinterpret_cast<const char*>(&two));
    EXPECT_EQ(adapters[1][0].toStringList(), (QStringList {"eth0", "lo"}));

    const char empty[21] = {};
    node.onMessage(255, console::MsgSonarNetworkUnavailable, sizeof(empty), empty);
    // The same bytes under another message type; the count of 1 shows that only one of the two
    // messages raised the signal.
    node.onMessage(255, 39, sizeof(empty), empty);
    EXPECT_EQ(unavailable.size(), 1);
}

TEST(LumoraTypeCodes, SonarTypeCodesToDeviceTypes)
{
    // The last two rows, 3 and -1, are codes without a device type and give 0.
    const std::pair<int, int> codes[] = {{0, 11}, {1, 13}, {2, 17}, {29, 41}, {30, 14}, {31, 15}, {33, 16},
                                         {39, 56}, {40, 60}, {41, 64}, {49, 65}, {3, 0},  {-1, 0}};
    for (const auto& [code, type] : codes)
        EXPECT_EQ(lumoraDeviceTypeFromSonarType(std::int16_t(code), 0), type) << code;
}
