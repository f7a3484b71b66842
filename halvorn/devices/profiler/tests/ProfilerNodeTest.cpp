// The profiler's client node on its own: where each command goes (property,
// length field, code, destination, node byte) and that nothing is sent
// while it is unbound; which status binds it; what it decodes.
#include "framework/base/DeviceCatalogue.h"
#include "devices/profiler/model/DeviceSubBottomProfiler.h"
#include "devices/profiler/node/DeviceSubBottomProfilerNode.h"

#include "console/devices/mechanical/records/HeadCommands.h"

#include "console/ConsoleMessages.h"
#include "console/CustomDeviceRequest.h"
#include "console/DeviceStatusMessage.h"
#include "console/devices/generic/V4DataMessage.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace gui;

namespace {

// A flat copy of one setProperty call, taken while the value pointer is in hand. The fields from
// code onwards stay zero unless the call has the matching property and size, and withData only
// notes that a data pointer was set, so nothing here points into the sender's memory.
struct Sent {
    rdx::UInt16 target;
    rdx::UInt32 property;
    rdx::UInt32 size;
    std::uint8_t code = 0;
    std::uint8_t nodeLow = 0;
    std::uint16_t length = 0;
    bool withData = false;
    std::uint32_t family = 0;
};

// Drives the node from both sides without a console: slots are called as the model would call
// them, and onMessage is fed as the back end would feed it. What the node sends is caught from its
// setProperty signal into sent.
class ProfilerNode : public ::testing::Test {
protected:
    // Replaces model and node, so one test can go through several bindings. Here id is the node
    // address and deviceId the profiler's own number; they are separate, and the binding tests
    // rely on that. The signal is connected after construction, so sent holds only what later
    // calls produce.
    void make(rdx::UInt16 id, std::uint32_t deviceId = 15)
    {
        sent.clear();
        model = std::make_shared<DeviceSubBottomProfiler>(DeviceCatalogue().findType(25));
        model->setDeviceID(deviceId);
        node = std::make_unique<DeviceSubBottomProfilerNode>(model, id);
        QObject::connect(node.get(), &ClientNode::setProperty,
                         [this](rdx::UInt16 target, rdx::UInt32 property, rdx::UInt32 size, void* value) {
                             Sent s{target, property, size};
                             // The value is an untyped pointer, so property and size are both
                             // checked before the cast.
                             if (property == sbpprop::Command && size == sizeof(mechsonar::ProcessorCommand)) {
                                 const auto* c = static_cast<const mechsonar::ProcessorCommand*>(value);
                                 s.code = c->code;
                                 s.nodeLow = c->nodeLow;
                                 s.length = c->length;
                                 s.withData = c->data != nullptr;
                             }
                             if (property == sbpprop::Open && size == sizeof(console::CustomDeviceRequest))
                                 s.family = static_cast<const console::CustomDeviceRequest*>(value)->familyBase;
                             sent.push_back(s);
                         });
    }
    // The record is taken by value: the block needs a writable pointer, and the copy lives until
    // onMessage returns. Callers can therefore alter their record and publish it again.
    void publish(rdx::UInt32 from, rdx::UInt32 type, std::uint8_t kind, std::vector<std::uint8_t> record)
    {
        console::V4DataMessage block = console::makeDataBlock(1);
        block.dataKind = kind;
        block.dataLength = static_cast<std::uint16_t>(record.size());
        block.data = record.data();
        node->onMessage(from, type, sizeof(block), reinterpret_cast<const char*>(&block));
    }
    // Here deviceId tells whose status it is, and atNode is the address the node takes over if it
    // accepts it. The message itself comes from 255.
    void publishStatus(std::uint16_t deviceId, std::uint16_t atNode, std::int32_t type = 5)
    {
        console::DeviceStatusMessage status;
        status.header.length = sizeof(status);
        status.header.deviceId = deviceId;
        status.header.nodeId = atNode;
        status.state = 1;
        status.deviceType = type;
        node->onMessage(255, console::MsgDeviceStatus, sizeof(status), reinterpret_cast<const char*>(&status));
    }
    std::vector<std::uint8_t> digitalUserBlock(std::uint8_t mainPortMode)
    {
        std::vector<std::uint8_t> record(sbp::DigSonarPsbpBBUserMsg::kSize, 0);
        record[mechsonar::kReplyTypeOffset] = mechsonar::ReplyUserBlock;
        record[mechsonar::kReplyNodeOffset] = 15;
        record[12] = 216;
        // The user block starts at byte 8 of the record, so byte 153 of the block lies at 161.
        // Mode 2 there makes the node send through the hub.
        record[8 + 153] = mainPortMode;
        return record;
    }

    std::shared_ptr<DeviceSubBottomProfiler> model;
    std::unique_ptr<DeviceSubBottomProfilerNode> node;
    std::vector<Sent> sent;
};

// One row per command slot: the call, then the code, length and node byte expected in the message.
// A row with routed set changes its destination when the head is behind a hub.
struct Slot {
    const char* name;
    std::function<void(DeviceSubBottomProfilerNode&)> call;
    std::uint8_t code;
    std::uint16_t length;
    bool routed;
    std::uint8_t nodeByte;   // 0: the node's own
};

// Shared by the test of bound sends and the test of unbound silence, so a row added here is
// covered by both. The query row differs from the rest: its node byte is the node asked about, 18,
// and not the sender's own.
const std::vector<Slot>& commandSlots()
{
    static const std::vector<Slot> table = {
        {"son user", [](auto& n) { n.onSetSonUserConfig(mechsonar::SonUserCfg()); }, 4, 186, false, 0},
        {"dig user", [](auto& n) { n.onSetDigSonUserConfig(sbp::DigSonPsbpUserCfg()); }, 4, 216, true, 0},
        {"reboot", [](auto& n) { n.onRebootSonar(); }, 6, 8, true, 0},
        {"firmware", [](auto& n) { n.onUpdateFirmware("head.bin", 3); }, 7, 28, true, 0},
        {"cancel", [](auto& n) { n.onCancelFirmwareUpdate(); }, 8, 8, true, 0},
        {"params", [](auto& n) { n.onSetSonarParams(devset::ParamsBInfo()); }, 10, 67, true, 0},
        {"gain", [](auto& n) { n.onSetSonarGain(mechsonar::GainBInfo()); }, 11, 16, true, 0},
        {"connected", [](auto& n) { n.onConnected(true); }, 16, 8, true, 0},
        {"online", [](auto& n) { n.onOnline(true); }, 16, 8, true, 0},
        {"offline", [](auto& n) { n.onOnline(false); }, 17, 8, true, 0},
        {"query", [](auto& n) { n.onQueryUserCfg(18); }, 19, 0, false, 18},
        {"aux", [](auto& n) { n.onConfigureAuxPort(mechsonar::SonarAuxConfigBlock()); }, 22, 34, true, 0},
        {"node change", [](auto& n) { n.onSetNodeChange(16, "head.bin"); }, 24, 28, true, 0},
        {"config", [](auto& n) { n.onSetSonarConfig(mechsonar::SonarConfigBlock()); }, 38, 112, true, 0},
    };
    return table;
}

} // namespace

TEST_F(ProfilerNode, EveryCommandGoesWithItsLengthCodeAndDestination)
{
    for (bool hub : {false, true}) {
        make(15);
        if (hub) {
            // The hub is learned from the head's user block, so the second pass has to publish one
            // before any command is checked.
            publish(15, console::MsgV4Reply, 3, digitalUserBlock(2));
            ASSERT_TRUE(node->throughHub());
        }
        for (const Slot& s : commandSlots()) {
            // Also drops anything sent in answer to the user block, so the count of one belongs to
            // this command.
            sent.clear();
            s.call(*node);
            ASSERT_EQ(sent.size(), 1u) << s.name;
            EXPECT_EQ(sent[0].property, sbpprop::Command) << s.name;
            EXPECT_EQ(sent[0].code, s.code) << s.name;
            EXPECT_EQ(sent[0].length, s.length) << s.name;
            // Lengths 0 and 8 mark commands without a payload; with any other length the data
            // pointer must be set.
            EXPECT_EQ(sent[0].withData, s.length != 0 && s.length != 8) << s.name;
            EXPECT_EQ(sent[0].nodeLow, s.nodeByte ? s.nodeByte : 15) << s.name;
            // Through the hub, routed commands go to 252, while the node byte still names the
            // head, 15. The two rows that are not routed keep going straight to node 15.
            EXPECT_EQ(sent[0].target, hub && s.routed ? 252 : 15) << s.name << (hub ? " through the hub" : "");
            EXPECT_TRUE(mechsonar::profilerCommandLengthFits(sent[0].code, sent[0].length)) << s.name;
        }
    }
}

TEST_F(ProfilerNode, NothingIsSentWhileTheNodeIsUnbound)
{
    // Both values count as unbound, so a check against just one of them would let commands out at
    // the other.
    for (rdx::UInt16 unbound : {rdx::UInt16(255), rdx::UInt16(0xFFFF)}) {
        make(unbound);
        for (const Slot& s : commandSlots()) {
            s.call(*node);
            EXPECT_TRUE(sent.empty()) << s.name << " at " << unbound;
            // Emptied so that one command that does get out is not reported again for the rows
            // after it.
            sent.clear();
        }
    }
}

TEST_F(ProfilerNode, AnUnboundNodeOpensTheProfilersDeviceAndABoundOneChangesItsPort)
{
    make(255);
    // An empty port name is ignored, while the entry for no port still opens the device, as the
    // next call shows.
    node->onOpenDevice("", 115200, 15);
    EXPECT_TRUE(sent.empty());
    node->onOpenDevice("<None>", 115200, 15);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].target, 255);
    EXPECT_EQ(sent[0].property, sbpprop::Open);
    EXPECT_EQ(sent[0].family, 15u);
    make(16);
    // The same call on a bound node no longer opens the device but sends a one-byte property; a
    // real port name then goes out as PortName to the node's own address.
    node->onOpenDevice("<None>", 115200, 16);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].size, 1u);
    node->onOpenDevice("COM3", 115200, 16);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].property, sbpprop::PortName);
    EXPECT_EQ(sent[1].target, 16);
}

TEST_F(ProfilerNode, OnlyTheStatusOfItsOwnProfilerBindsTheNode)
{
    struct Case {
        const char* what;
        std::uint32_t modelId;
        std::uint16_t statusId;
        std::int32_t type;
        bool binds;
    };
    // The device type must be 5 and the id must match the model's. A model whose id is not a
    // profiler's, such as 40, accepts 15 and nothing else, so it cannot take over the profiler
    // with id 18.
    const Case cases[] = {
        {"own id", 17, 17, 5, true},
        {"another profiler's", 16, 17, 5, false},
        {"another type", 17, 17, 3, false},
        {"id outside the profiler's: the back end's first", 40, 15, 5, true},
        {"id outside the profiler's, another profiler", 40, 18, 5, false},
    };
    for (const Case& c : cases) {
        make(255, c.modelId);
        QSignalSpy alive(node.get(), &DeviceSubBottomProfilerNode::setAlive);
        // The status arrives from node 33, which differs from all the ids in the table, so the
        // check shows that the node takes the address and not the device id. Alive is signalled
        // once on binding and not at all on refusal.
        publishStatus(c.statusId, 33, c.type);
        EXPECT_EQ(node->nodeID(), c.binds ? 33 : 255) << c.what;
        EXPECT_EQ(alive.count(), c.binds ? 1 : 0) << c.what;
    }
}

TEST_F(ProfilerNode, RepliesThatDoNotFitTheirLengthsAreDropped)
{
    make(15);
    QSignalSpy data(node.get(), &DeviceSubBottomProfilerNode::processSonarDataReplyMsg);
    QSignalSpy aux(node.get(), &DeviceSubBottomProfilerNode::processSonarAuxMsg);
    QSignalSpy digital(node.get(), &DeviceSubBottomProfilerNode::processDigSonarBBUserMsg);
    // Filled with 1, so both bytes of the sample count have to be set: with byte 38 left at 1 the
    // count would read 266 instead of 10.
    std::vector<std::uint8_t> reply(43 + 10, 1);
    reply[5] = 2;
    reply[37] = 10;
    reply[38] = 0;
    publish(15, console::MsgV4Reply, 3, reply);
    EXPECT_EQ(data.count(), 1);
    // Eleven samples would need 54 bytes and the reply has 53, so the whole reply is dropped
    // instead of being cut short.
    reply[37] = 11;   // one more sample than delivered
    publish(15, console::MsgV4Reply, 3, reply);
    EXPECT_EQ(data.count(), 1);

    // The text starts at byte 10 and its length stands in bytes 8 and 9. In 12 bytes a length of 2
    // just fits, 3 runs past the end, and 0 is refused as empty.
    std::vector<std::uint8_t> text(12, 'x');
    text[5] = 8;
    text[8] = 0;
    text[9] = 0;
    publish(15, console::MsgV4Reply, 3, text);
    text[8] = 3;
    publish(15, console::MsgV4Reply, 3, text);
    EXPECT_EQ(aux.count(), 0) << "length 0, then past the reply";
    text[8] = 2;
    publish(15, console::MsgV4Reply, 3, text);
    EXPECT_EQ(aux.count(), 1);

    auto block = digitalUserBlock(0);
    // The message still comes from node 15; only the node inside the record is wrong. That alone
    // must be enough to refuse the block.
    block[mechsonar::kReplyNodeOffset] = 20;
    publish(15, console::MsgV4Reply, 3, block);
    EXPECT_EQ(digital.count(), 0) << "a user block from node 20";
    block[mechsonar::kReplyNodeOffset] = 15;
    publish(15, console::MsgV4Reply, 3, block);
    EXPECT_EQ(digital.count(), 1);
    // The reverse case: the record is the one just accepted, but it is delivered from node 16.
    // Sender and record must both name this node.
    publish(16, console::MsgV4Reply, 3, block);
    EXPECT_EQ(digital.count(), 1) << "another node's reply";
}
