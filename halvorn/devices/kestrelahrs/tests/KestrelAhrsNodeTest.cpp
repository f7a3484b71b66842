// The unit's node and model on their own: what each command puts on the
// request property, which replies are decoded and which are dropped, and
// when the model asks for the unit's user block.
#include "framework/base/DeviceCatalogue.h"
#include "framework/base/DeviceStatus.h"
#include "devices/kestrelahrs/model/DeviceKestrelAHRS.h"
#include "devices/kestrelahrs/node/DeviceKestrelAHRSNode.h"

#include "console/ConsoleMessages.h"
#include "console/DeviceStatusMessage.h"
#include "console/GenericRequestBlock.h"
#include "console/devices/generic/V4DataMessage.h"

#include <boost/property_tree/ptree.hpp>

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

using namespace gui;

namespace {

// One setProperty emission, copied out while the signal is being delivered so that a test can
// inspect it after the command has returned. The code, node byte and length are filled only for a
// request block on property 3. For other emissions they stay 0, so a check on a command's code
// fails if the command went out some other way.
struct Sent {
    rdx::UInt16 node;
    rdx::UInt32 property;
    rdx::UInt32 size;
    std::vector<std::uint8_t> bytes;   // the request's own bytes, or the data it points at
    std::uint8_t code = 0;
    std::uint8_t nodeByte = 0;
    std::uint16_t length = 0;
};

// The node starts bound to 45, and SetUp does not call attach(). Tests of requests and decoding
// watch the node's own signals, while tests that expect a node message to show up in the model
// call attach() first.
class KestrelNode : public ::testing::Test {
protected:
    void SetUp() override
    {
        model = std::make_shared<DeviceKestrelAHRS>(DeviceCatalogue().findType(DeviceKestrelAHRS::kTypeId));
        node = std::make_unique<DeviceKestrelAHRSNode>(model, 45);
        // A connection to a lambda without a context object is direct, so `sent` is already filled
        // when the command under test returns and no event loop is needed.
        QObject::connect(node.get(), &ClientNode::setProperty,
                         [this](rdx::UInt16 id, rdx::UInt32 property, rdx::UInt32 size, void* value) {
                             Sent s{id, property, size, {}};
                             // Both the property and the size must fit before the value is read as
                             // a request block. A property 3 emission of another size is still
                             // recorded, but with code 0 and no bytes.
                             if (property == 3 && size == sizeof(console::GenericRequestBlock)) {
                                 console::GenericRequestBlock block;
                                 std::memcpy(&block, value, sizeof block);
                                 s.code = block.code;
                                 s.nodeByte = block.nodeLow;
                                 s.length = block.length;
                                 // The query command sends a block of length 0, so the data
                                 // pointer is tested before it is used. Without data `bytes` stays
                                 // empty.
                                 if (block.data)
                                     s.bytes.assign(static_cast<const std::uint8_t*>(block.data),
                                                    static_cast<const std::uint8_t*>(block.data) + block.length);
                             } else if (property == 2 || property == 5) {
                                 // On these two properties the value is itself the payload, so its
                                 // bytes are taken directly and `size` is their count.
                                 const auto* b = static_cast<const std::uint8_t*>(value);
                                 s.bytes.assign(b, b + size);
                             }
                             // Emissions on any property are stored, so a count of 1 in a test
                             // also shows that the command sent nothing besides its request.
                             sent.push_back(s);
                         });
        // The three reply signals and the status signal are only counted. A test that sets the
        // counters to zero, delivers a message and compares them learns which decoder accepted it.
        QObject::connect(node.get(), &DeviceKestrelAHRSNode::processKestrelAHRSVersionMsg,
                         [this](gui::kestrel::VersionMsg) { ++versions; });
        QObject::connect(node.get(), &DeviceKestrelAHRSNode::processKestrelAHRSBBUserMsg,
                         [this](KESTRELAHRSBBUserMsg) { ++blocks; });
        QObject::connect(node.get(), &DeviceKestrelAHRSNode::processKestrelAHRSFpgaVersionMsg,
                         [this](gui::kestrel::FpgaVersionMsg) { ++fpgas; });
        QObject::connect(node.get(), &DeviceKestrelAHRSNode::setV4Status, [this](KestrelV4Status) { ++statuses; });
    }

    // A back-end reply block of `type` whose data are `data`; with `trailing`
    // bytes more, a longer message that opens like one (its header length
    // saying the longer size).
    void deliver(rdx::UInt32 type, std::uint8_t kind, const std::vector<std::uint8_t>& data,
                 std::size_t trailing = 0)
    {
        console::V4DataMessage message;
        std::vector<char> bytes(sizeof message + trailing, 0);
        // The header length follows the delivered size even with trailing bytes. The two therefore
        // agree, and a message made longer by `trailing` can be refused only for not being exactly
        // one block.
        message.header.length = static_cast<std::uint32_t>(bytes.size());
        message.header.nodeId = 45;
        message.dataLength = static_cast<std::uint16_t>(data.size());
        message.dataKind = kind;
        // The block carries the address of the caller's data, not the data, so the vector has to
        // live until onMessage returns. A temporary passed to deliver() does, since it lasts to
        // the end of the calling statement.
        message.data = data.data();
        // Only the block itself is copied in. Trailing bytes keep the zeros the buffer was created
        // with.
        std::memcpy(bytes.data(), &message, sizeof message);
        node->onMessage(45, type, static_cast<rdx::UInt32>(bytes.size()), bytes.data());
    }

    std::shared_ptr<DeviceKestrelAHRS> model;
    std::unique_ptr<DeviceKestrelAHRSNode> node;
    std::vector<Sent> sent;
    int versions = 0, blocks = 0, fpgas = 0, statuses = 0;
};

// Runs one command per row on the same node and compares the captured block with the row. Lengths
// 61 and 84 are the full user block and parameters, and the query's 0 means that it carries no
// data.
TEST_F(KestrelNode, EachCommandHasItsCodeLengthAndNodeByte)
{
    struct Case {
        const char* what;
        // The generic lambdas in the table are stored under this one signature, so handlers with
        // different arguments can share a loop.
        std::function<void(DeviceKestrelAHRSNode&)> call;
        std::uint8_t code;
        std::uint16_t length;
        std::uint8_t nodeByte;
    };
    const std::vector<Case> cases = {
        {"send config", [](auto& n) { n.onSendConfig(KESTRELAHRSUserCfg()); }, 4, 61, 45},
        {"send params", [](auto& n) { n.onSendParams(KESTRELAHRSParams()); }, 23, 84, 45},
        {"reboot", [](auto& n) { n.onReboot(); }, 6, 8, 45},
        {"reboot unit", [](auto& n) { n.onRebootKestrelAHRS(); }, 20, 8, 45},
        {"pass-through", [](auto& n) { n.onPassthroughDevice(); }, 21, 8, 45},
        {"query", [](auto& n) { n.onQueryUserCfg(45); }, 19, 0, 45},
        {"online", [](auto& n) { n.onConnected(true); }, 16, 8, 45},
    };
    for (const Case& c : cases) {
        // Emptied before each command, so that the size check below counts this row's requests
        // alone.
        sent.clear();
        c.call(*node);
        ASSERT_EQ(sent.size(), 1u) << c.what;
        EXPECT_EQ(sent[0].property, 3u) << c.what;
        EXPECT_EQ(sent[0].node, 45) << c.what;
        EXPECT_EQ(sent[0].code, c.code) << c.what;
        EXPECT_EQ(sent[0].length, c.length) << c.what;
        EXPECT_EQ(sent[0].nodeByte, c.nodeByte) << c.what;
    }
    sent.clear();
    // The online row above sends code 16. The same slot called with false must leave `sent` empty.
    node->onConnected(false);
    EXPECT_TRUE(sent.empty()) << "offline sends nothing";
}

// Fixes the byte offsets of both payloads. A member added, moved or resized in either structure
// shifts these positions and fails here.
TEST_F(KestrelNode, TheBlockAndParametersTravelByteForByte)
{
    KESTRELAHRSUserCfg config;
    config.ahrsPeriodMs = 200;
    node->onSendConfig(config);
    ASSERT_EQ(sent.back().bytes.size(), 61u);
    // The period is the one field set by the test, and 200 fits in a single byte, so byte 58 shows
    // it whole. The checks that follow cover bytes the test did not set.
    EXPECT_EQ(sent.back().bytes[58], 200);
    EXPECT_EQ(sent.back().bytes[0], 0xFF);
    EXPECT_EQ(sent.back().bytes[6], 15);
    EXPECT_EQ(sent.back().bytes[46], 45);
    EXPECT_EQ(sent.back().bytes[49], 1);
    EXPECT_EQ(sent.back().bytes[57], 7);
    KESTRELAHRSParams params;
    // The name slot runs from byte 60 to byte 83, which is 24 bytes. The text is longer, so 23
    // characters are kept and byte 83 holds the terminator. The last kept character is the space
    // after "the".
    params.setName("a name longer than the twenty-four byte slot");
    node->onSendParams(params);
    ASSERT_EQ(sent.back().bytes.size(), 84u);
    EXPECT_EQ(sent.back().bytes[83], 0) << "the name ends inside its slot";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&sent.back().bytes[60])), "a name longer than the ");
}

// 12345 and 0 are not rates of the list and fall back to 19200, while 9600 and 921600 pass
// unchanged. The zero row shows that an unset rate is replaced too.
TEST_F(KestrelNode, BaudRatesOutsideTheListBecome19200)
{
    const std::vector<std::pair<int, std::uint32_t>> cases = {{12345, 19200}, {921600, 921600}, {9600, 9600}, {0, 19200}};
    for (const auto& [given, expected] : cases) {
        sent.clear();
        node->onSetBaudRate(given);
        ASSERT_EQ(sent.size(), 1u);
        std::uint32_t rate = 0;
        // The rate travels as a raw 32-bit number. It is copied out because a byte buffer gives no
        // guarantee of the alignment a direct read would need.
        std::memcpy(&rate, sent[0].bytes.data(), sizeof rate);
        EXPECT_EQ(rate, expected) << given;
    }
}

// Feeds raw replies through onMessage and checks which decoder fires. The sizes come in pairs
// around the limit: 19 and 18 for a version, 69 and 68 for a user block, 22 and 21 for an FPGA
// version.
TEST_F(KestrelNode, RepliesAreDecodedOnlyWhenTheyHoldTheirRecord)
{
    // Builds a zeroed reply with its type at byte 5, its node at byte 7 and the user block's
    // marker at byte 14. The size tests keep short replies in bounds: reply(1, 5) ends before the
    // type byte, so it stays five zeros.
    auto reply = [](std::uint8_t type, std::size_t size) {
        std::vector<std::uint8_t> r(size, 0);
        if (size > 5)
            r[5] = type;
        if (size > 7)
            r[7] = 45;
        if (size > 14)
            r[14] = 15;
        return r;
    };
    struct Case {
        const char* what;
        std::vector<std::uint8_t> data;
        std::uint8_t kind;
        int versions, blocks, fpgas;
    };
    // Both variants start from a user block that would be accepted and change one byte, so a
    // refusal can only come from that byte: the node at 7 here, the marker at 14 below.
    std::vector<std::uint8_t> otherNode = reply(6, 69);
    otherNode[7] = 44;
    std::vector<std::uint8_t> noMarker = reply(6, 69);
    noMarker[14] = 14;
    // A row expects at most one counter to rise, which also shows that a reply is not taken by a
    // second decoder. The kind 4 row repeats the accepted 19-byte version reply, so the kind alone
    // turns it away.
    const std::vector<Case> cases = {
        {"version", reply(1, 19), 3, 1, 0, 0},
        {"short version", reply(1, 18), 3, 0, 0, 0},
        {"user block", reply(6, 69), 3, 0, 1, 0},
        {"short user block", reply(6, 68), 3, 0, 0, 0},
        {"user block of node 44", otherNode, 3, 0, 0, 0},
        {"user block without its marker", noMarker, 3, 0, 0, 0},
        {"FPGA version", reply(57, 22), 3, 0, 0, 1},
        {"short FPGA version", reply(57, 21), 3, 0, 0, 0},
        {"not a raw reply", reply(1, 19), 4, 0, 0, 0},
        {"too short for a type", reply(1, 5), 3, 0, 0, 0},
    };
    for (const Case& c : cases) {
        versions = blocks = fpgas = 0;
        deliver(console::MsgV4Reply, c.kind, c.data);
        EXPECT_EQ(versions, c.versions) << c.what;
        EXPECT_EQ(blocks, c.blocks) << c.what;
        EXPECT_EQ(fpgas, c.fpgas) << c.what;
    }
}

// Covers two separate checks: the size of the data inside a block, with 28 bytes as the smallest
// status accepted, and the size of the message that carries the block.
TEST_F(KestrelNode, AStatusShorterThan28BytesOrAWronglySizedMessageIsDropped)
{
    deliver(console::MsgDecodedReply, 4, std::vector<std::uint8_t>(27, 0));
    EXPECT_EQ(statuses, 0);
    deliver(console::MsgDecodedReply, 4, std::vector<std::uint8_t>(28, 0));
    EXPECT_EQ(statuses, 1);

    // The data are a complete version reply, the same bytes that the next test sees accepted when
    // the sizes agree. Only the message size can be the reason for dropping them.
    std::vector<std::uint8_t> data(19, 0);
    data[5] = 1;
    console::V4DataMessage message;
    message.header.length = sizeof message + 1;   // disagrees with the size delivered
    message.dataLength = 19;
    message.dataKind = 3;
    message.data = data.data();
    node->onMessage(45, console::MsgV4Reply, sizeof message, reinterpret_cast<const char*>(&message));
    // The second call delivers one byte less than a block, so it neither holds a whole block nor
    // matches the header length.
    node->onMessage(45, console::MsgV4Reply, sizeof message - 1, reinterpret_cast<const char*>(&message));
    EXPECT_EQ(versions, 0);
}

TEST_F(KestrelNode, AMessageLongerThanABlockIsNoBlock)
{
    // Another record of these types (a replayed reply, say) opens with a
    // header too; the bytes where a block's address would be are no address.
    std::vector<std::uint8_t> version(19, 0);
    version[5] = 1;
    std::vector<std::uint8_t> status(28, 0);
    std::vector<std::uint8_t> programming(56, 0);
    int programmed = 0;
    QObject::connect(node.get(), &DeviceKestrelAHRSNode::processKestrelAHRSProgStatusMsg,
                     [&](KestrelProgStatus) { ++programmed; });
    // Trailing sizes of 8 and 1 must be refused by all three decoders. The pass with 0 is the
    // control: it delivers the same data as an exact block and expects each signal once, which
    // shows that the refusals were not caused by bad data.
    for (std::size_t trailing : {8u, 1u, 0u}) {
        versions = statuses = programmed = 0;
        deliver(console::MsgV4Reply, 3, version, trailing);
        deliver(console::MsgDecodedReply, 4, status, trailing);
        deliver(console::MsgFirmwareStatus, 0, programming, trailing);
        const int expected = trailing == 0 ? 1 : 0;
        EXPECT_EQ(versions, expected) << trailing << " bytes more";
        EXPECT_EQ(statuses, expected) << trailing << " bytes more";
        EXPECT_EQ(programmed, expected) << trailing << " bytes more";
    }
}

// Statuses drive the queries: one that offers a block leads to one query until a block starting
// with 0xFF has arrived. The running total goes 0, 1, 2 and then stays at 2.
TEST_F(KestrelNode, TheModelAsksForTheBlockOnlyWhileTheStatusOffersOneAndNo0xFFBlockCame)
{
    std::vector<uchar> queries;
    QObject::connect(model.get(), &DeviceKestrelAHRS::queryUserCfg, [&](uchar n) { queries.push_back(n); });
    KestrelV4Status status;
    // Byte 2 of the status holds the unit's node, and the query is expected to carry the same
    // number.
    status.bytes[2] = 45;
    model->onSetV4Status(status);
    EXPECT_TRUE(queries.empty()) << "bit 7 of byte 15 clear";
    // 0x80 has only bit 7 set, the bit of byte 15 that offers a block.
    status.bytes[15] = 0x80;
    model->onSetV4Status(status);
    ASSERT_EQ(queries.size(), 1u);
    EXPECT_EQ(queries[0], 45);
    EXPECT_TRUE(model->getStatus().isAlive());

    KESTRELAHRSBBUserMsg reply;
    // This reply arrives but does not count as the awaited block, so the next status raises the
    // total from 1 to 2.
    reply.config.first = 0x00;
    model->onProcessKestrelAHRSBBUserMsg(reply);
    model->onSetV4Status(status);
    EXPECT_EQ(queries.size(), 2u) << "a block whose first byte is not 0xFF asks again";
    reply.config.first = 0xFF;
    model->onProcessKestrelAHRSBBUserMsg(reply);
    model->onSetV4Status(status);
    EXPECT_EQ(queries.size(), 2u) << "a 0xFF block ends the queries";
}

// The back end publishes its device status before every record it passes
// on. It binds the node and the node announces it, but the model's alive
// flag follows the unit itself (its alive status and its readings), so the
// status costs the GUI thread nothing.
TEST_F(KestrelNode, TheBackEndsDeviceStatusBindsTheNodeButLeavesTheModelsAliveFlagToTheUnit)
{
    // The node starts at 255, the unbound id. It is attached to the fixture's model, so the test
    // can see what does and does not pass from the node to the model.
    DeviceKestrelAHRSNode unbound(model, 255);
    unbound.attach();
    model->getStatus().onSetEnabled(true);
    std::vector<bool> announced;
    QObject::connect(&unbound, &DeviceGenericNode::setAlive, [&](bool alive) { announced.push_back(alive); });
    // The first comes from the back end's announcement of the new unit, the
    // others from the unit's own node.
    const auto backEndStatus = [&](rdx::UInt32 from, std::uint32_t state) {
        // The header names node 45 in both calls, whoever the sender is. The first call comes from
        // 255 and still leaves the node bound to 45, so the id is taken from the header.
        console::DeviceStatusMessage status;
        status.header.nodeId = 45;
        status.state = state;
        status.deviceType = DeviceKestrelAHRSNode::kBackEndType;
        unbound.onMessage(from, console::MsgDeviceStatus, sizeof status, reinterpret_cast<const char*>(&status));
        // Runs events that are still queued, so that a delayed change of the model's alive flag
        // would be visible to the checks that follow.
        QCoreApplication::processEvents();
    };

    backEndStatus(255, 1);
    EXPECT_EQ(unbound.nodeID(), 45);
    EXPECT_FALSE(model->getStatus().isAlive()) << "the unit has not been heard yet";
    KestrelV4Status alive;
    alive.bytes[2] = 45;
    model->onSetV4Status(alive);
    ASSERT_TRUE(model->getStatus().isAlive());
    // State 0 would clear the flag if the model followed the back end. The node still announces
    // it, which gives the sequence true, false.
    backEndStatus(45, 0);
    EXPECT_TRUE(model->getStatus().isAlive()) << "the back end's status is not the unit's";
    EXPECT_EQ(announced, (std::vector<bool>{true, false}));
}

// Setting parameters equal to the current ones must send nothing, and equality of the name ends at
// its terminator.
TEST_F(KestrelNode, EqualParametersCompareByTheirNameText)
{
    std::vector<KESTRELAHRSParams> sends;
    QObject::connect(model.get(), &DeviceKestrelAHRS::sendParams, [&](KESTRELAHRSParams p) { sends.push_back(p); });
    KESTRELAHRSParams same = model->params();
    model->onSetKestrelAHRSParams(same);
    EXPECT_TRUE(sends.empty());
    KESTRELAHRSParams renamed = same;
    renamed.setName("Skid");
    model->onSetKestrelAHRSParams(renamed);
    ASSERT_EQ(sends.size(), 1u);
    EXPECT_EQ(sends[0].nameText(), "Skid");
    KESTRELAHRSParams sameText = renamed;
    // "Skid" fills indices 0 to 3 and ends at 4, so index 10 is left-over storage. Comparing the
    // whole array would see a difference and send the parameters a second time.
    sameText.name[10] = 'x';   // after the terminator: not part of the name
    model->onSetKestrelAHRSParams(sameText);
    EXPECT_EQ(sends.size(), 1u);
}

// Byte 18 of the version reply names the node it belongs to. A reply from node 44 still raises the
// signal, but the model stores it only when the byte says 45.
TEST_F(KestrelNode, AVersionReplyOfAnotherNodeIsAnnouncedButNotKept)
{
    int announced = 0;
    QObject::connect(model.get(), &DeviceKestrelAHRS::processKestrelAHRSVersionInfo, [&] { ++announced; });
    gui::kestrel::VersionMsg reply;
    // Byte 8 supplies the number in the version text, so 7 reads as "S7".
    reply.bytes[8] = 7;
    reply.bytes[18] = 44;
    model->onProcessKestrelAHRSVersionMsg(reply);
    EXPECT_EQ(announced, 1);
    EXPECT_FALSE(model->versionReceived());
    reply.bytes[18] = 45;
    model->onProcessKestrelAHRSVersionMsg(reply);
    EXPECT_TRUE(model->versionReceived());
    EXPECT_EQ(model->versionText(), "S7");
}

} // namespace

#include "framework/base/DeviceFactory.h"
#include "devices/kestrelahrs/model/KestrelAhrsFamily.h"

namespace {

// Adding type 43 makes the unit's model, and its node is the unit's own.
TEST_F(KestrelNode, DataRecordsReachTheModelOnlyWhenWholeAndTheAltitudeIsCorrectedForAttitude)
{
    node->attach();
    model->getStatus().onSetEnabled(true);
    std::vector<VQF::AltimeterDataRecord> altitudes;
    std::vector<VQF::CompassDataRecord> compasses;
    QObject::connect(model.get(), &DeviceKestrelAHRS::processAltimeterRec,
                     [&](VQF::AltimeterDataRecord r) { altitudes.push_back(r); });
    QObject::connect(model.get(), &DeviceKestrelAHRS::processCompassRec,
                     [&](VQF::CompassDataRecord r) { compasses.push_back(r); });
    // The compass record goes first because the altitude is corrected with the attitude already
    // received. At a pitch of 60 degrees and no roll the factor is cos 60 = 0.5, which turns 10 m
    // into 5 m.
    VQF::CompassDataRecord compass;
    compass.pitch = 60.0;
    compass.roll = 0.0;
    compass.heading = 12.0;
    compass.statusFlags = VQF::CompassDataRecord::PitchValid | VQF::CompassDataRecord::RollValid;
    VQF::AltimeterDataRecord altitude;
    altitude.channel = 'A';
    altitude.valid = 1;
    altitude.rangeM = 10.0;
    altitude.altitudeM = 10.0;
    // Copies a record's memory as it stands, so the payload has exactly the record's size, and
    // removing one byte makes it just too short.
    const auto bytes = [](const auto& record) {
        const auto* b = reinterpret_cast<const std::uint8_t*>(&record);
        return std::vector<std::uint8_t>(b, b + sizeof record);
    };
    deliver(console::MsgV4Data, 2, bytes(compass));
    deliver(console::MsgV4Data, 9, bytes(altitude));
    QCoreApplication::processEvents();
    ASSERT_EQ(compasses.size(), 1u);
    ASSERT_EQ(altitudes.size(), 1u);
    EXPECT_NEAR(altitudes[0].altitudeM, 5.0, 1e-5) << "10 m at a pitch of 60 degrees";
    // Short records and other kinds are dropped.
    auto shortAltitude = bytes(altitude);
    // One byte less than the record is enough to have it dropped. The last delivery sends the
    // altitude whole but as kind 10, so there it is the kind that is refused.
    shortAltitude.pop_back();
    deliver(console::MsgV4Data, 9, shortAltitude);
    auto shortCompass = bytes(compass);
    shortCompass.pop_back();
    deliver(console::MsgV4Data, 2, shortCompass);
    deliver(console::MsgV4Data, 10, bytes(altitude));
    QCoreApplication::processEvents();
    EXPECT_EQ(altitudes.size(), 1u);
    EXPECT_EQ(compasses.size(), 1u);
}

// Saves one model to a property tree in memory and loads the tree into a fresh model.
// interrogateKa500 is left alone while interrogateKa200 is cleared, so a mix-up of the two on
// saving or loading would show.
TEST(KestrelModel, SettingsSavedAreLoadedBack)
{
    DeviceKestrelAHRS saved(DeviceCatalogue().findType(DeviceKestrelAHRS::kTypeId));
    KESTRELAHRSParams params = saved.params();
    params.interrogateKa200 = 0;
    params.asAltitudeKa500 = 1;
    params.setName("Skid");
    saved.onSetKestrelAHRSParams(params);
    KESTRELAHRSGUIConfig gui = saved.guiConfig();
    gui.timeRangeDisplay = 10;
    gui.displayHprInToolBar = true;
    saved.onSetKestrelAHRSGuiCfg(gui);
    saved.onSetSoSMode(0);
    saved.onSetSoSFixed(1500.0f);
    saved.onSetSerialPort("COM4");
    saved.onSetBaudRate(19200);
    boost::property_tree::ptree node;
    saved.saveSettings(node);

    DeviceKestrelAHRS loaded(DeviceCatalogue().findType(DeviceKestrelAHRS::kTypeId));
    int guiSent = 0;
    // Connected before loadSettings because the display settings are announced during the load.
    // Exactly one announcement is expected.
    QObject::connect(&loaded, &DeviceKestrelAHRS::sendConfigGUI, [&](KESTRELAHRSGUIConfig) { ++guiSent; });
    loaded.loadSettings(node);
    EXPECT_EQ(loaded.params().interrogateKa200, 0);
    EXPECT_EQ(loaded.params().interrogateKa500, 1);
    EXPECT_EQ(loaded.params().asAltitudeKa500, 1);
    EXPECT_EQ(loaded.params().nameText(), "Skid");
    // The label is not set by the test. It comes from the type's name and the loaded parameter
    // name.
    EXPECT_EQ(loaded.label(), "KA200/500 + AHRS - Skid");
    EXPECT_EQ(loaded.guiConfig().timeRangeDisplay, 10);
    EXPECT_TRUE(loaded.guiConfig().displayHprInToolBar);
    EXPECT_EQ(loaded.sosMode(), 0);
    EXPECT_FLOAT_EQ(loaded.sosFixed(), 1500.0f);
    EXPECT_EQ(loaded.port(), "COM4");
    EXPECT_EQ(loaded.baudRate(), 19200);
    EXPECT_EQ(guiSent, 1);
}

TEST(KestrelFamily, Type43MakesTheUnitsModelAndNode)
{
    // The family registry is shared by the whole program. It is emptied first so that the result
    // depends on this registration alone, and emptied again at the end for the tests that follow.
    clearDeviceFamilies();
    registerKestrelAhrsFamily();
    const DeviceBasePtr device = createDevice(DeviceKestrelAHRS::kTypeId);
    ASSERT_TRUE(std::dynamic_pointer_cast<DeviceKestrelAHRS>(device));
    // createClientNode returns a plain pointer, and the unique_ptr takes ownership of it here.
    std::unique_ptr<ClientNode> node(createClientNode(device, 255));
    EXPECT_TRUE(dynamic_cast<DeviceKestrelAHRSNode*>(node.get()));
    clearDeviceFamilies();
}

} // namespace

namespace {

// Covers the firmware path in both directions: requests leave only from a bound node, and a
// programming status coming back reaches the model and its firmware object.
TEST_F(KestrelNode, FirmwareRequestsNeedABoundNodeAndProgrammingStatusReachesTheModel)
{
    node->onUpdateFirmware("/firmware/unit.bin", 3);
    node->onCancelFirmwareUpdate();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].code, 7);
    const std::string path = "/firmware/unit.bin";
    std::vector<std::uint8_t> expected(path.begin(), path.end());
    // The path goes out without a terminator, directly followed by the type: 18 characters and one
    // byte, 19 in all. The type is therefore the last byte of the payload.
    expected.push_back(3);
    EXPECT_EQ(sent[0].bytes, expected) << "the image's path, then its firmware type";
    EXPECT_EQ(sent[0].nodeByte, 45);
    EXPECT_EQ(sent[1].code, 8);
    EXPECT_EQ(sent[1].length, 8);

    DeviceKestrelAHRSNode unbound(model, 255);
    QObject::connect(&unbound, &ClientNode::setProperty, [this](rdx::UInt16, rdx::UInt32, rdx::UInt32, void*) {
        // An empty entry is enough here, since only the number of emissions matters for the
        // unbound node.
        sent.push_back({});
    });
    sent.clear();
    unbound.onUpdateFirmware("/firmware/unit.bin", 3);
    unbound.onCancelFirmwareUpdate();
    EXPECT_TRUE(sent.empty()) << "an unbound node sends no firmware request";

    node->attach();
    std::vector<std::tuple<std::string, unsigned, int>> reported;
    QObject::connect(&model->firmware(), &DeviceFirmware::firmwareStatus,
                     [&](std::string text, unsigned percent, int state) { reported.emplace_back(text, percent, state); });
    int modelStatuses = 0;
    QObject::connect(model.get(), &DeviceKestrelAHRS::processKestrelAHRSProgStatusMsg,
                     [&](const KestrelProgStatus* s) {
                         // A failed ASSERT returns from this lambda only, not from the test. It
                         // still prevents the null pointer from being used in the next line.
                         ASSERT_NE(s, nullptr);
                         EXPECT_EQ(s->percent(), 40u);
                         ++modelStatuses;
                     });
    // The 56-byte record has its text from byte 24, the percentage at 48 and the state at 52. The
    // zero fill supplies the terminator after the 11 letters and the upper bytes of both numbers.
    std::vector<std::uint8_t> status(56, 0);
    std::memcpy(&status[24], "Programming", 11);
    status[48] = 40;
    status[52] = 1;
    // All fields but the final byte are present. The record must still be dropped whole instead of
    // being read in part.
    deliver(console::MsgFirmwareStatus, 0, std::vector<std::uint8_t>(status.begin(), status.begin() + 55));
    QCoreApplication::processEvents();
    EXPECT_EQ(modelStatuses, 0) << "a status shorter than its record is dropped";
    deliver(console::MsgFirmwareStatus, 0, status);
    QCoreApplication::processEvents();
    EXPECT_EQ(modelStatuses, 1);
    ASSERT_FALSE(reported.empty());
    EXPECT_EQ(reported.back(), std::make_tuple(std::string("Programming"), 40u, 1));
}

} // namespace
