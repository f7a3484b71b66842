// The bathymetric model's rules and its node's decoding and requests, each
// on its own: port routing of the data outputs, the reboot of a silent
// sensor, the offsets' signs, the node's binding and reply checks, and the
// properties its requests become.
#include "devices/bathy/model/DeviceBathy.h"
#include "devices/bathy/node/DeviceBathyNode.h"
#include "framework/base/DeviceCatalogue.h"
#include "framework/base/DeviceStatus.h"
#include "framework/generic/DeviceGeneric.h"

#include "console/ConsoleMessages.h"
#include "console/CustomDeviceRequest.h"
#include "console/DeviceStatusMessage.h"
#include "console/GenericRequestBlock.h"
#include "console/devices/generic/V4DataMessage.h"

#include "application/testsupport/HeldDiskWorker.h"
#include "application/threading/DiskWork.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <boost/property_tree/ptree.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

using namespace gui;

namespace {

// One port signal of the model as the tests record it. `what` tells the signals apart; a baud
// change carries no port name and leaves `name` empty.
struct PortCall {
    std::string what;
    std::string name;
    int baud;
    uint instance;
    // Needed to compare whole call lists with EXPECT_EQ and to search them with std::find.
    bool operator==(const PortCall& o) const
    {
        return what == o.what && name == o.name && baud == o.baud && instance == o.instance;
    }
};
// GoogleTest finds this operator through the argument's namespace and prints calls in readable
// form when a comparison fails.
std::ostream& operator<<(std::ostream& out, const PortCall& c)
{
    return out << c.what << "(" << c.name << ", " << c.baud << ", " << c.instance << ")";
}

// Holds a model that knows the ports COM1 and COM2 and records its port signals in `calls` in the
// order they are emitted.
class BathyModel : public ::testing::Test {
protected:
    BathyModel()
    {
        bathy.setPortList({"COM1", "COM2"});
        // Makes one recording slot per signal. `what` is copied as a pointer, which stays valid
        // because the callers pass string literals.
        const auto record = [this](const char* what) {
            return [this, what](std::string name, int baud, uint instance) {
                calls.push_back({what, name, baud, instance});
            };
        };
        QObject::connect(&bathy, &DeviceBathy::openPort, record("open"));
        QObject::connect(&bathy, &DeviceBathy::closePort, record("close"));
        QObject::connect(&bathy, &DeviceBathy::changePort, record("change"));
        QObject::connect(&bathy, &DeviceBathy::openDevice, record("device"));
        QObject::connect(&bathy, &DeviceBathy::setBaudRate,
                         [this](int baud, uint instance) { calls.push_back({"baud", "", baud, instance}); });
    }
    // Sets only the three fields that the routing cases vary; the others keep their defaults.
    static RuzI4Viz::RemV4OutputConfig entry(const std::string& port, bool enabled, int baud = 9600)
    {
        RuzI4Viz::RemV4OutputConfig e;
        e.port = port;
        e.enabled = enabled;
        e.baudRate = baud;
        return e;
    }

    DeviceBathy bathy{DeviceCatalogue().findType(DeviceBathy::kTypeId)};
    std::vector<PortCall> calls;
};

// Stores one routing, applies another and compares the port signals that the step between them
// causes.
TEST_F(BathyModel, DataOutputRoutingOpensChangesAndClosesItsPorts)
{
    struct Case {
        const char* what;
        RuzI4Viz::RemV4OutputConfig stored;
        RuzI4Viz::RemV4OutputConfig next;
        bool force;
        std::vector<PortCall> expected;   // with instance 0 meaning the entry's
    };
    // Closing names the port being left but carries the new entry's baud rate, hence COM1 with
    // 4800 in the first case. COM9 is not in the fixture's port list, so choosing it opens
    // nothing.
    const Case cases[] = {
        {"name to <None>", entry("COM1", true), entry("<None>", true, 4800), false, {{"close", "COM1", 4800, 0}}},
        {"from <None>", entry("<None>", true), entry("COM2", true), false, {{"open", "COM2", 9600, 0}}},
        {"from <None> to an unlisted port", entry("<None>", true), entry("COM9", true), false, {}},
        {"to another name", entry("COM1", true), entry("COM2", true), false, {{"change", "COM2", 9600, 0}}},
        {"enabled", entry("COM1", false), entry("COM1", true), false, {{"open", "COM1", 9600, 0}}},
        {"disabled", entry("COM1", true), entry("COM1", false), false, {{"close", "COM1", 9600, 0}}},
        {"forced", entry("COM1", true), entry("COM1", true), true, {{"open", "COM1", 9600, 0}}},
        {"unchanged", entry("COM1", true), entry("COM1", true), false, {}},
        {"baud change", entry("COM1", true), entry("COM1", true, 38400), false, {{"baud", "", 38400, 0}}},
    };
    int i = 0;
    for (const Case& c : cases) {
        // The cases take the four entries in turn, so instance numbers are checked for each
        // output; the forced case, the seventh, uses index 2.
        const std::size_t index = static_cast<std::size_t>(i++ % 4);
        bathy.getStatus().onSetAlive(true);   // not pending: the stored routing is simply replaced
        bathy::RemV4Routing stored = bathy.outputRouting();
        stored.entries[index] = c.stored;
        bathy.onSetRemV4Output(stored);
        // Storing the starting routing can emit port signals itself; only those of the call under
        // test should count.
        calls.clear();
        bathy::RemV4Routing next = stored;
        next.entries[index] = c.next;
        bathy.applyRemV4Outputs(next, c.force);
        std::vector<PortCall> expected = c.expected;
        // The table leaves instances at 0 because they depend on the entry a case happens to use.
        for (PortCall& call : expected)
            call.instance = DeviceBathy::kFirstOutputInstance + static_cast<uint>(index);
        if (c.force) {
            // Forcing also reopens the other enabled entries; only this entry's call is checked.
            std::vector<PortCall> own;
            // The filter takes the instance from the first expected call, so a forced case must
            // expect at least one.
            for (const PortCall& call : calls)
                if (call.instance == expected.front().instance)
                    own.push_back(call);
            calls = own;
        }
        EXPECT_EQ(calls, expected) << c.what;
    }

    // A disabled device closes and changes nothing.
    bathy.getStatus().onSetEnabled(false);
    // Cleared after disabling, so that signals caused by the disabling itself do not count.
    calls.clear();
    bathy::RemV4Routing next = bathy.outputRouting();
    next.entries[0] = entry("COM2", true);
    bathy.onSetRemV4Output(next);
    next.entries[0] = entry("<None>", true);
    bathy.applyRemV4Outputs(next, false);
    EXPECT_TRUE(calls.empty());
}

// The model starts out not alive, so a routing set now is stored but marked as pending. The next
// configuration sent to a live sensor has to apply it again and clear the mark.
TEST_F(BathyModel, RoutingChangedWhileTheSensorIsSilentIsAppliedAgainByTheNextConfiguration)
{
    bathy::RemV4Routing routing = bathy.outputRouting();
    routing.entries[1] = entry("COM2", true);
    bathy.onSetRemV4Output(routing);
    EXPECT_TRUE(bathy.routingPending());
    // Drops what the first setting emitted, so the open call found at the end can come only from
    // applyBathyConfig().
    calls.clear();
    QSignalSpy configs(&bathy, &DeviceBathy::setBatConfig);
    bathy.getStatus().onSetAlive(true);
    bathy.applyBathyConfig();
    EXPECT_EQ(configs.count(), 1);
    EXPECT_FALSE(bathy.routingPending());
    // Entry 1 has instance 502. The list is searched rather than compared, so further calls do not
    // fail the test.
    EXPECT_NE(std::find(calls.begin(), calls.end(), PortCall{"open", "COM2", 9600, 502}), calls.end());
}

// A reading that arrives before the sensor's user block is not passed on. It triggers one reboot,
// and the busy state holds back a second one until a block has arrived.
TEST_F(BathyModel, AReadingBeforeAnyUserBlockRebootsAndReadingsWaitForABlock)
{
    QSignalSpy reboots(&bathy, &DeviceBathy::rebootBathy);
    QSignalSpy passed(&bathy, &DeviceBathy::processBathyDataRec);
    VQF::DuskfinBathyRec reading;
    reading.depthM = 3.0;
    bathy.onProcessBathyDataRec(reading);
    EXPECT_EQ(reboots.count(), 1);
    EXPECT_TRUE(bathy.getStatus().isBusy());
    bathy.onProcessBathyDataRec(reading);
    EXPECT_EQ(reboots.count(), 1) << "busy: no second reboot";
    EXPECT_EQ(passed.count(), 0);

    // The message has 8 bytes before the configuration, so the offsets from BatV7UserCfg are all
    // shifted by 8. Byte 7 holds the node, here 40.
    BatV7BBUserMsg block;
    block.bytes[5] = 6;
    block.bytes[7] = 40;
    block.bytes[8 + BatV7UserCfg::kLayoutMark] = 15;
    block.set<std::uint32_t>(8 + BatV7UserCfg::kDqSerial, 1234);
    block.bytes[8 + BatV7UserCfg::kMainPortMode] = 2;
    block.bytes[8 + BatV7UserCfg::kNetworkKind] = 1;
    QSignalSpy hub(&bathy, &DeviceBathy::setHubNode);
    bathy.onProcessBatV7BBUserMsg(block);
    EXPECT_FALSE(bathy.getStatus().isBusy());
    // The unary plus gives EXPECT_EQ a copy of the number instead of a reference to the field.
    EXPECT_EQ(+bathy.bathyConfig().dqSerialNumber, 1234u);
    EXPECT_EQ(bathy.settings().connectionType, DeviceBathy::Ethernet);
    ASSERT_EQ(hub.count(), 1);
    EXPECT_FALSE(hub.at(0).at(0).toBool()) << "an Ethernet sensor is reached directly";
    // The same reading as before now passes, which shows that the block was what it waited for.
    bathy.onProcessBathyDataRec(reading);
    EXPECT_EQ(passed.count(), 1);
}

// Offsets arrive as unsigned 16-bit numbers and must be read back as signed: -1500 comes in as
// 64036 and -250 as 65286. They also have to survive saving and loading.
TEST_F(BathyModel, OffsetsKeepTheirSignsAndTheRangeIsNeverBelowTheSmallestChoice)
{
    bathy.onSetAltOffset(static_cast<ushort>(-1500));
    bathy.onSetDepthOffset(static_cast<ushort>(-250));
    bathy.onSetDepthZero(1500);
    EXPECT_EQ(+bathy.bathyConfig().altimeterVerticalOffsetMm, -1500);
    EXPECT_EQ(+bathy.bathyConfig().depthVerticalOffsetMm, -250);
    EXPECT_EQ(+bathy.bathyConfig().depthZeroOffsetMm, 1500);

    boost::property_tree::ptree saved;
    // Written straight into the settings, so the value 3 reaches the saved tree and the limit has
    // to be applied on loading.
    bathy.editSettings().verticalRangeMm = 3;   // as a hand-edited project could hold it
    bathy.saveSettings(saved);
    DeviceBathy loaded(DeviceCatalogue().findType(DeviceBathy::kTypeId));
    loaded.loadSettings(saved);
    EXPECT_EQ(+loaded.bathyConfig().altimeterVerticalOffsetMm, -1500);
    EXPECT_EQ(loaded.settings().verticalRangeMm, DeviceBathy::kMinimumVerticalRangeMm);
}

// Loading a project must neither wait for the disk nor create the folder itself. The work handed
// over has to succeed even after the model that asked for it is destroyed.
TEST_F(BathyModel, ALoadedProjectsProfileFolderIsMadeOnTheDiskWorkerEvenWithTheSensorGoneMeanwhile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Neither level exists in the new temporary directory, so the parent folder has to be made as
    // well.
    const QString folder = dir.filePath("survey/profiles");
    bathy.editSettings().profileFolder = folder.toStdString();
    bathy.onSetAltOffset(static_cast<ushort>(-700));
    boost::property_tree::ptree saved;
    bathy.saveSettings(saved);
    {
        // Declared before the model and therefore destroyed after it: the sensor is already gone
        // when the hold on the worker ends.
        apptest::HeldDiskWorker hold;
        DeviceBathy loaded(DeviceCatalogue().findType(DeviceBathy::kTypeId));
        loaded.loadSettings(saved);
        EXPECT_EQ(loaded.settings().profileFolder, folder.toStdString());
        EXPECT_EQ(+loaded.bathyConfig().altimeterVerticalOffsetMm, -700) << "the load went on without the disk";
        EXPECT_FALSE(QFileInfo::exists(folder)) << "the folder is made on the disk worker only";
    }
    // Finishes the queued disk work, so the check below does not race with the worker.
    app::diskwork::finish();
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

// Byte 18 carries the node. A reply from node 45 gets its diagnostics line but leaves the version
// invalid; the same message from node 42 is kept. Both replies are listed, hence two lines.
TEST_F(BathyModel, AVersionFromOutsideTheFamilysNodesIsListedButNotKept)
{
    QSignalSpy lines(&bathy, &DeviceBathy::displayDiagnosticsString);
    bathy::VersionMsg version;
    version.bytes[8] = 3;
    version.bytes[18] = 45;
    bathy.onProcessBatVersionMsg(version);
    EXPECT_FALSE(bathy.versionValid());
    version.bytes[18] = 42;
    bathy.onProcessBatVersionMsg(version);
    EXPECT_TRUE(bathy.versionValid());
    ASSERT_EQ(lines.count(), 2);
    EXPECT_EQ(lines.at(0).at(0).toString(), "<< Version Reply, Node = 45");
}

// The node --------------------------------------------------------------------

struct SentProperty {
    rdx::UInt16 node;
    rdx::UInt32 property;
    rdx::UInt32 size;
    std::vector<std::uint8_t> command;   // property 3: code then the request's data
    console::CustomDeviceRequest port;
};

// Holds a node on a real model, records the properties it sets and feeds it messages as they would
// arrive.
class BathyNodeTest : public ::testing::Test {
protected:
    // Calling this again replaces the node and its connection with it, but leaves `sent` as it
    // was, so a test that changes nodes has to clear the list.
    void make(rdx::UInt16 id)
    {
        node = std::make_unique<DeviceBathyNode>(bathy, id);
        QObject::connect(node.get(), &ClientNode::setProperty,
                         [this](rdx::UInt16 to, rdx::UInt32 property, rdx::UInt32 size, void* value) {
                             SentProperty sent{to, property, size, {}, {}};
                             // The request's data is copied here because `value` is only a
                             // pointer, which need not stay valid once the signal has returned.
                             if (property == 3 && size == sizeof(console::GenericRequestBlock)) {
                                 const auto* block = static_cast<const console::GenericRequestBlock*>(value);
                                 // A command without data has a null pointer; its recorded bytes
                                 // are then the code alone, as for the reboot's single 6.
                                 const std::size_t length = block->data ? block->length : 0;
                                 sent.command.resize(1 + length);
                                 sent.command[0] = block->code;
                                 const auto* data = static_cast<const std::uint8_t*>(block->data);
                                 std::copy(data, data + length, sent.command.begin() + 1);
                             }
                             // The size alone marks a port request. For other properties, such as
                             // a 4-byte baud rate, `port` keeps its defaults.
                             if (size == sizeof(console::CustomDeviceRequest))
                                 sent.port = *static_cast<const console::CustomDeviceRequest*>(value);
                             // `this` is needed because the local variable hides the member of the
                             // same name.
                             this->sent.push_back(sent);
                         });
    }
    // With `trailing` bytes more: a longer message that opens like a block.
    void deliver(rdx::UInt32 msgType, std::uint8_t kind, const std::vector<std::uint8_t>& payload,
                 std::size_t trailing = 0)
    {
        console::V4DataMessage message;
        std::vector<char> bytes(sizeof message + trailing, 0);
        // The header states the full length including the trailing bytes, so header and delivered
        // size agree and only the excess over a block is on trial.
        message.header.length = static_cast<std::uint32_t>(bytes.size());
        message.dataKind = kind;
        message.dataLength = static_cast<std::uint16_t>(payload.size());
        // The message carries the payload's address, not its bytes. That works because onMessage()
        // is called directly while the payload still exists.
        message.data = payload.data();
        std::memcpy(bytes.data(), &message, sizeof message);
        node->onMessage(node->nodeID(), msgType, static_cast<rdx::UInt32>(bytes.size()), bytes.data());
    }
    // The message comes from the node's own id, while its header names the device the status is
    // about. Type 7 is the one the node accepts in these tests.
    void status(rdx::UInt16 headerNode, std::int32_t type = 7)
    {
        console::DeviceStatusMessage message;
        message.header.nodeId = headerNode;
        message.state = 1;
        message.deviceType = type;
        node->onMessage(node->nodeID(), console::MsgDeviceStatus, sizeof message,
                        reinterpret_cast<const char*>(&message));
    }

    std::shared_ptr<DeviceBathy> bathy =
        std::make_shared<DeviceBathy>(DeviceCatalogue().findType(DeviceBathy::kTypeId));
    std::unique_ptr<DeviceBathyNode> node;
    std::vector<SentProperty> sent;
};

// Checks three kinds of message at their exact lengths and one byte short, so that no reply is
// read past its end.
TEST_F(BathyNodeTest, DataRepliesAreToldApartByTheirMarkAndShortRepliesAreDropped)
{
    make(kUnboundNode);
    QSignalSpy older(node.get(), &DeviceBathyNode::processBathyDataReplyMsg);
    QSignalSpy v7(node.get(), &DeviceBathyNode::processBathyV7DataReplyMsg);
    struct Case {
        std::uint8_t mark;
        std::size_t length;
        int older;
        int v7;
    };
    // The mark in byte 10 selects the layout: 7 needs 78 bytes and 26 needs 75. One byte less is
    // dropped, as is the unknown mark 8; a reply of 10 bytes ends before the mark.
    const Case cases[] = {{7, 78, 1, 0}, {26, 75, 0, 1}, {8, 78, 0, 0}, {7, 77, 0, 0}, {26, 74, 0, 0}, {7, 10, 0, 0}};
    for (const Case& c : cases) {
        std::vector<std::uint8_t> reply(c.length, 0);
        reply[5] = 32;
        if (c.length > 10)
            reply[10] = c.mark;
        // The spies go on counting over all cases, so each case is judged by its increase.
        const int olderBefore = older.count();
        const int v7Before = v7.count();
        deliver(console::MsgV4Reply, 3, reply);
        EXPECT_EQ(older.count() - olderBefore, c.older) << int(c.mark) << " " << c.length;
        EXPECT_EQ(v7.count() - v7Before, c.v7) << int(c.mark) << " " << c.length;
    }

    // User blocks: a V7 block by its mark, only from the family's nodes, only whole.
    QSignalSpy v7Blocks(node.get(), &DeviceBathyNode::processBatV7BBUserMsg);
    QSignalSpy v3Blocks(node.get(), &DeviceBathyNode::processBatBBUserMsg);
    // A whole V7 block is 227 bytes: 8 in front and the 219 of its configuration.
    std::vector<std::uint8_t> block(227, 0);
    block[5] = 6;
    block[7] = 40;
    block[14] = 15;
    deliver(console::MsgV4Reply, 3, block);
    block[7] = 45;
    deliver(console::MsgV4Reply, 3, block);
    // Node 41 belongs to the family, so with 226 bytes the length is the only reason to refuse
    // this one.
    block[7] = 41;
    block.resize(226);
    deliver(console::MsgV4Reply, 3, block);
    // With 258 bytes and mark 3 the message counts as the older block, not as V7. That leaves one
    // accepted block of each kind.
    block.resize(258);
    block[14] = 3;
    deliver(console::MsgV4Reply, 3, block);
    EXPECT_EQ(v7Blocks.count(), 1);
    EXPECT_EQ(v3Blocks.count(), 1);

    // A reading must be whole; a text line is cut at its length.
    QSignalSpy readings(node.get(), &DeviceBathyNode::processBathyDataRec);
    // Of these two only the second, with 144 bytes, is a whole reading.
    deliver(console::MsgV4Reply, 13, std::vector<std::uint8_t>(143, 0));
    deliver(console::MsgV4Reply, 13, std::vector<std::uint8_t>(144, 0));
    EXPECT_EQ(readings.count(), 1);
    QSignalSpy lines(node.get(), &DeviceBathyNode::processBathyREMV4String);
    // The text has no closing zero, so the message's data length alone sets where it ends.
    deliver(console::MsgV4Data, 106, {'a', 'b', 'c'});
    ASSERT_EQ(lines.count(), 1);
    EXPECT_EQ(lines.at(0).at(0).value<std::string>(), "abc");
}

TEST_F(BathyNodeTest, AMessageLongerThanABlockIsNoBlock)
{
    // The bytes of another record where a block's address would be are no address.
    make(kUnboundNode);
    QSignalSpy readings(node.get(), &DeviceBathyNode::processBathyDataRec);
    QSignalSpy lines(node.get(), &DeviceBathyNode::processBathyREMV4String);
    QSignalSpy statuses(node.get(), &DeviceBathyNode::setV4Status);
    // The round without trailing bytes is the control: the same three messages are then accepted,
    // so it is the extra length that stops them in the other rounds.
    for (std::size_t trailing : {8u, 1u, 0u}) {
        const int before = readings.count() + lines.count() + statuses.count();
        deliver(console::MsgV4Reply, 13, std::vector<std::uint8_t>(144, 0), trailing);
        deliver(console::MsgV4Data, 106, {'a', 'b', 'c'}, trailing);
        deliver(console::MsgDecodedReply, 4, std::vector<std::uint8_t>(28, 0), trailing);
        EXPECT_EQ(readings.count() + lines.count() + statuses.count() - before, trailing == 0 ? 3 : 0)
            << trailing << " bytes more";
    }
}

// An unbound node takes an id from a status message only if both the device id and the device type
// fit its model.
TEST_F(BathyNodeTest, AnUnboundNodeBindsOnlyToItsOwnSensorsDevice)
{
    bathy->setDeviceID(41);
    make(kUnboundNode);
    QSignalSpy alive(node.get(), &DeviceBathyNode::setAlive);
    status(40);
    EXPECT_EQ(node->nodeID(), kUnboundNode);
    // The id fits here but the type does not, so each condition is tested by itself.
    status(41, 15);
    EXPECT_EQ(node->nodeID(), kUnboundNode) << "another device type";
    status(41);
    EXPECT_EQ(node->nodeID(), 41);
    // One signal over all three messages also shows that the two refused ones raised none.
    EXPECT_EQ(alive.count(), 1);
}

// Instance 500 is the sensor itself and gets its rate as a plain 4-byte property. 501 is the first
// routed output and needs a port request, which names the port by instance and leaves the port
// name empty.
TEST_F(BathyNodeTest, BaudRatesGoToTheSensorOrToARoutedPortByInstance)
{
    make(40);
    node->onSetBaudRate(100000, 500);
    node->onSetBaudRate(38400, 501);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].property, 2u);
    EXPECT_EQ(sent[0].size, 4u);
    EXPECT_EQ(sent[1].property, 7u);
    EXPECT_EQ(sent[1].port.kind, 10u);
    EXPECT_EQ(sent[1].port.baudRate, 38400u);
    EXPECT_EQ(sent[1].port.deviceId, 501u);
    EXPECT_EQ(sent[1].port.familyBase, 0xFFFFu);
    EXPECT_TRUE(sent[1].port.portName.empty());
}

// While unbound, an open request goes out under the unbound id with the sensor's number as
// familyBase. Once bound, choosing <None> releases the port instead.
TEST_F(BathyNodeTest, OpeningAskesTheStatusDeviceWhileUnboundAndReleasesForNone)
{
    make(kUnboundNode);
    node->onOpenDevice("COM3", 57600, 40);
    node->onOpenDevice("", 57600, 40);
    // Two calls but one request: the empty port name sends nothing.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].node, kUnboundNode);
    EXPECT_EQ(sent[0].property, 1u);
    EXPECT_EQ(sent[0].port.kind, 2u);
    EXPECT_EQ(sent[0].port.portName, "COM3");
    EXPECT_EQ(sent[0].port.familyBase, 40u);
    sent.clear();
    make(42);
    node->onOpenDevice("<None>", 57600, 42);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].node, 42);
    EXPECT_EQ(sent[0].property, 1u);
    // Property 1 serves both purposes, and the size tells them apart: a whole port request opens,
    // a single byte releases.
    EXPECT_EQ(sent[0].size, 1u);
    node->onClosePort("<None>", 9600, 501);
    // Still one: closing a routed output that has no port sends nothing.
    EXPECT_EQ(sent.size(), 1u);
}

// With a hub set, user blocks and reboots go to the hub's node, while the configuration still goes
// to the sensor's own.
TEST_F(BathyNodeTest, CommandsCarryCopiesAndAnArcNetSensorsGoThroughTheHub)
{
    make(43);
    BatV7UserCfg block;
    // A marked byte in the middle of the block shows that the contents arrive, and at the right
    // place.
    block.bytes[100] = 0x5A;
    node->onSetBatV7UserConfig(block);
    node->onSetHubNode(true, 90);
    node->onSetBatV7UserConfig(block);
    node->onRebootBathy();
    Processor::BathyConfig config;
    node->onSetBatConfig(config);
    node->onCloseDevice();
    // Six calls but five requests, because setting the hub only changes where later commands go.
    ASSERT_EQ(sent.size(), 5u);
    EXPECT_EQ(sent[0].node, 43);
    ASSERT_EQ(sent[0].command.size(), 1u + 219u);
    EXPECT_EQ(sent[0].command[0], 4);
    // The command code comes first, so byte 100 of the block is found at 101.
    EXPECT_EQ(sent[0].command[1 + 100], 0x5A);
    EXPECT_EQ(sent[1].node, 90);
    EXPECT_EQ(sent[2].node, 90);
    EXPECT_EQ(sent[2].command, std::vector<std::uint8_t>{6});
    EXPECT_EQ(sent[3].node, 43) << "the configuration goes to the sensor's own node";
    EXPECT_EQ(sent[3].command.size(), 1u + 72u);
    EXPECT_EQ(sent[4].property, 1u) << "closing releases the port and does not reboot";
    EXPECT_EQ(sent[4].size, 1u);
}

} // namespace
