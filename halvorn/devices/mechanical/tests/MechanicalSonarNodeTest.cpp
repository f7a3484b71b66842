// The scanning sonar's client node on its own: where each command goes
// (hub routing, bound and unbound node) and what it decodes.
#include "framework/base/DeviceCatalogue.h"
#include "devices/mechanical/model/DeviceMechanicalSonar.h"
#include "devices/mechanical/node/DeviceMechanicalSonarNode.h"
#include "console/devices/mechanical/records/HeadCommands.h"

#include "console/ConsoleMessages.h"
#include "console/DeviceStatusMessage.h"
#include "console/devices/generic/V4DataMessage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace gui;

namespace {

struct Sent {
    rdx::UInt16 target;
    rdx::UInt32 property;
    rdx::UInt32 size;
    std::uint8_t code = 0;
    std::uint8_t nodeLow = 0;
    std::uint16_t length = 0;
};

class NodeCommands : public ::testing::Test {
protected:
    void make(rdx::UInt16 id)
    {
        model = std::make_shared<DeviceMechanicalSonar>(DeviceCatalogue().findType(8));
        node = std::make_unique<DeviceMechanicalSonarNode>(model, id);
        QObject::connect(node.get(), &ClientNode::setProperty,
                         [this](rdx::UInt16 target, rdx::UInt32 property, rdx::UInt32 size, void* value) {
                             Sent s{target, property, size};
                             if (property == mechprop::Command && size == sizeof(mechsonar::ProcessorCommand)) {
                                 const auto* c = static_cast<const mechsonar::ProcessorCommand*>(value);
                                 s.code = c->code;
                                 s.nodeLow = c->nodeLow;
                                 s.length = c->length;
                             }
                             sent.push_back(s);
                         });
    }
    // A head reply published on `from` as message 10 kind 3; with `trailing`
    // bytes more, a longer message that opens like a block.
    void publishReply(rdx::UInt32 from, std::vector<std::uint8_t> record, std::size_t trailing = 0)
    {
        console::V4DataMessage block = console::makeDataBlock(1);
        block.dataKind = 3;
        block.dataLength = static_cast<std::uint16_t>(record.size());
        block.data = record.data();
        std::vector<char> bytes(sizeof(block) + trailing, 0);
        block.header.length = static_cast<std::uint32_t>(bytes.size());
        std::memcpy(bytes.data(), &block, sizeof(block));
        node->onMessage(from, console::MsgV4Reply, static_cast<rdx::UInt32>(bytes.size()), bytes.data());
    }
    std::vector<std::uint8_t> digitalUserBlock(std::uint8_t mainPortMode, std::uint8_t lanMode)
    {
        std::vector<std::uint8_t> record(mechsonar::DigSonarBBUserMsg::kSize, 0);
        record[mechsonar::kReplyTypeOffset] = mechsonar::ReplyUserBlock;
        record[mechsonar::kReplyNodeOffset] = 5;
        record[12] = 238;
        record[8 + 153] = mainPortMode;
        record[8 + 226] = lanMode;
        return record;
    }

    std::shared_ptr<DeviceMechanicalSonar> model;
    std::unique_ptr<DeviceMechanicalSonarNode> node;
    std::vector<Sent> sent;
};

} // namespace

TEST_F(NodeCommands, ThroughAHubCommandsGoToTheHubButTheOlderUserBlockToTheHead)
{
    make(5);
    publishReply(5, digitalUserBlock(2, 0));
    ASSERT_TRUE(node->throughHub());
    EXPECT_EQ(node->hubNode(), 252) << "until the model names the listed hub";
    node->onHubNodeChanged(90);

    node->onSetSonarParams(devset::ParamsBInfo{});
    node->onSetSonUserConfig(mechsonar::SonUserCfg{});
    node->onSetDigSonUserConfig(mechsonar::DigSonUserCfg{});
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].target, 90);
    EXPECT_EQ(sent[0].code, mechsonar::CmdParams);
    EXPECT_EQ(sent[0].nodeLow, 5) << "the head's own node travels in the command";
    EXPECT_EQ(sent[0].length, mechsonar::kParamsBInfoSize);
    EXPECT_EQ(sent[1].target, 5);
    EXPECT_EQ(sent[1].length, 186);
    EXPECT_EQ(sent[2].target, 90);
    EXPECT_EQ(sent[2].length, 238);

    // A digital head on the LAN is reached directly again.
    publishReply(5, digitalUserBlock(2, 1));
    EXPECT_FALSE(node->throughHub());
}

TEST_F(NodeCommands, UnboundNodesSendOnlyWhatNeedsNoNode)
{
    make(255);
    node->onConfigureAuxPort(mechsonar::SonarAuxConfigBlock{});
    node->onOnline(true);
    EXPECT_TRUE(sent.empty());
    node->onConnected(true);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].target, 255);
    EXPECT_EQ(sent[0].code, mechsonar::CmdOnline);
    EXPECT_EQ(sent[0].length, mechsonar::kNoBlockLength);

    node->onOpenDevice("", 115200, 2);
    EXPECT_EQ(sent.size(), 1u) << "an empty port name opens nothing";
    node->onOpenDevice("COM3", 115200, 2);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].target, 255);
    EXPECT_EQ(sent[1].property, mechprop::Open);
}

TEST_F(NodeCommands, ABoundNodeOpensNoPortWithOneByteAndRenamesOthers)
{
    make(4);
    node->onOpenDevice("<None>", 9600, 4);
    node->onOpenDevice("COM3", 9600, 4);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].property, mechprop::Open);
    EXPECT_EQ(sent[0].size, 1u);
    EXPECT_EQ(sent[1].property, mechprop::PortName);
    EXPECT_EQ(sent[1].target, 4);
}

TEST_F(NodeCommands, StatusesOfOtherHeadsAreDroppedByAnUnboundNode)
{
    make(255);
    model->setDeviceID(5);
    ASSERT_EQ(model->getDeviceID(), 5u);
    std::vector<bool> alive;
    QObject::connect(node.get(), &DeviceMechanicalSonarNode::setAlive, [&](bool a) { alive.push_back(a); });
    // The back end places heads on nodes of its own: the status names the head by its device ID.
    console::DeviceStatusMessage status;
    status.header.deviceId = 7;
    status.header.nodeId = 40;
    status.state = 1;
    status.deviceType = DeviceMechanicalSonarNode::kStatusCode;
    node->onMessage(40, console::MsgDeviceStatus, sizeof(status), reinterpret_cast<const char*>(&status));
    EXPECT_EQ(node->nodeID(), 255);
    EXPECT_TRUE(alive.empty());

    status.header.deviceId = 5;
    status.header.nodeId = 41;
    node->onMessage(41, console::MsgDeviceStatus, sizeof(status), reinterpret_cast<const char*>(&status));
    EXPECT_EQ(node->nodeID(), 41);
    EXPECT_EQ(alive, std::vector<bool>{true});
}

TEST_F(NodeCommands, ShortRepliesAndOtherNodesRepliesAreNotDecoded)
{
    make(3);
    int pings = 0;
    QObject::connect(node.get(), &DeviceMechanicalSonarNode::processSonarDataReplyMsg, [&] { ++pings; });
    std::vector<std::uint8_t> ping(mechsonar::kScanReplyHeadSize + 4, 0);
    ping[mechsonar::kReplyTypeOffset] = mechsonar::ReplyScanData;
    ping[37] = 4;
    publishReply(3, ping);
    publishReply(8, ping);   // another node's reply
    std::vector<std::uint8_t> truncated(ping.begin(), ping.end() - 1);
    publishReply(3, truncated);
    EXPECT_EQ(pings, 1);
}

TEST_F(NodeCommands, AMessageLongerThanABlockIsNoBlock)
{
    // The bytes of another record where a block's address would be are no address.
    make(3);
    int pings = 0;
    std::vector<double> latitudes;
    QObject::connect(node.get(), &DeviceMechanicalSonarNode::processSonarDataReplyMsg, [&] { ++pings; });
    QObject::connect(node.get(), &DeviceMechanicalSonarNode::processGPSRecord,
                     [&](mechsonar::GpsRecord r) { latitudes.push_back(r.record.latitudeDeg); });
    std::vector<std::uint8_t> ping(mechsonar::kScanReplyHeadSize + 4, 0);
    ping[mechsonar::kReplyTypeOffset] = mechsonar::ReplyScanData;
    ping[37] = 4;
    VQF::GpsDataRecord fix;
    fix.latitudeDeg = 57.5;
    for (std::size_t trailing : {8u, 1u, 0u}) {
        pings = 0;
        latitudes.clear();
        publishReply(3, ping, trailing);
        console::V4DataMessage block = console::makeDataBlock(99);
        block.dataKind = 1;
        block.dataLength = sizeof(fix);
        block.data = reinterpret_cast<const std::uint8_t*>(&fix);
        std::vector<char> bytes(sizeof(block) + trailing, 0);
        block.header.length = static_cast<std::uint32_t>(bytes.size());
        std::memcpy(bytes.data(), &block, sizeof(block));
        node->onMessage(60, console::MsgV4Data, static_cast<rdx::UInt32>(bytes.size()), bytes.data());
        EXPECT_EQ(pings, trailing == 0 ? 1 : 0) << trailing << " bytes more";
        EXPECT_EQ(latitudes.size(), trailing == 0 ? 1u : 0u) << trailing << " bytes more";
    }
}

TEST_F(NodeCommands, SensorRecordsAreTakenFromEveryAttachedNodeButHeadRepliesOnlyFromItsOwn)
{
    make(3);
    std::vector<double> latitudes;
    std::vector<double> headings;
    int navigation = 0;
    QObject::connect(node.get(), &DeviceMechanicalSonarNode::processGPSRecord,
                     [&](mechsonar::GpsRecord r) { latitudes.push_back(r.record.latitudeDeg); });
    QObject::connect(node.get(), &DeviceMechanicalSonarNode::processCompassRecord,
                     [&](mechsonar::CompassRecord r) { headings.push_back(r.record.heading); });
    QObject::connect(node.get(), &DeviceMechanicalSonarNode::processNavDataMsg, [&] { ++navigation; });

    VQF::GpsDataRecord fix;
    fix.latitudeDeg = 57.5;
    VQF::CompassDataRecord heading;
    heading.heading = 88.0;
    const auto sensor = [&](rdx::UInt32 from, std::uint8_t kind, const void* record, std::uint16_t length,
                            bool sizeAsStated) {
        console::V4DataMessage block = console::makeDataBlock(99);
        block.header.length = sizeAsStated ? sizeof(block) : sizeof(block) + 1;
        block.dataKind = kind;
        block.dataLength = length;
        block.data = static_cast<const std::uint8_t*>(record);
        node->onMessage(from, console::MsgV4Data, sizeof(block), reinterpret_cast<const char*>(&block));
    };
    sensor(60, 1, &fix, sizeof(fix), true);
    sensor(61, 2, &heading, sizeof(heading), true);
    sensor(60, 1, &fix, sizeof(fix) - 1, true);    // shorter than a GPS record
    sensor(60, 1, &fix, sizeof(fix), false);       // a size other than the header's
    sensor(60, 1, nullptr, sizeof(fix), true);     // no record
    EXPECT_EQ(latitudes, std::vector<double>{57.5});
    EXPECT_EQ(headings, std::vector<double>{88.0});

    // A positioning record (message 10, kind 4) of the sonar's own node, and not from another node.
    std::vector<std::uint8_t> record(mechsonar::ZeRavQXNavDataMsg::kSize, 0);
    console::V4DataMessage block = console::makeDataBlock(1);
    block.dataKind = 4;
    block.dataLength = static_cast<std::uint16_t>(record.size());
    block.data = record.data();
    node->onMessage(3, console::MsgV4Reply, sizeof(block), reinterpret_cast<const char*>(&block));
    node->onMessage(9, console::MsgV4Reply, sizeof(block), reinterpret_cast<const char*>(&block));
    block.dataLength = static_cast<std::uint16_t>(record.size() - 1);
    node->onMessage(3, console::MsgV4Reply, sizeof(block), reinterpret_cast<const char*>(&block));
    EXPECT_EQ(navigation, 1);
}

TEST_F(NodeCommands, FirmwareProgrammingStatusReachesTheUpdaterAndFirmwareCommandsNeedABoundNode)
{
    make(255);
    node->attach();
    sent.clear();
    model->firmware().updateFirmware("head.mcs", 3);
    model->firmware().cancelUpdate();
    EXPECT_TRUE(sent.empty()) << "an unbound node sends no firmware command";
    node->setNodeID(4);
    model->firmware().updateFirmware("head.mcs", 3);
    model->firmware().cancelUpdate();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].code, mechsonar::CmdUpdateFirmware);
    EXPECT_EQ(sent[0].length, 28);
    EXPECT_EQ(sent[1].code, mechsonar::CmdCancelFirmware);

    std::vector<std::string> texts;
    std::vector<unsigned> percents;
    QObject::connect(&model->firmware(), &DeviceFirmware::firmwareStatus,
                     [&](std::string text, unsigned percent, int) {
                         texts.push_back(text);
                         percents.push_back(percent);
                     });
    std::vector<std::uint8_t> status(mechsonar::FirmwareUpgradeStatus::kSize, 0);
    const char programming[] = "Programming";
    std::copy(programming, programming + sizeof(programming) - 1, status.begin() + 24);
    mechsonar::putAt<std::uint32_t>(status.data(), 48, 42);
    mechsonar::putAt<std::int32_t>(status.data(), 52, 1);
    console::V4DataMessage block = console::makeDataBlock(1);
    block.dataLength = static_cast<std::uint16_t>(status.size());
    block.data = status.data();
    node->onMessage(4, console::MsgFirmwareStatus, sizeof(block), reinterpret_cast<const char*>(&block));
    block.dataLength = static_cast<std::uint16_t>(status.size() - 1);
    node->onMessage(4, console::MsgFirmwareStatus, sizeof(block), reinterpret_cast<const char*>(&block));
    EXPECT_EQ(texts, std::vector<std::string>{"Programming"});
    EXPECT_EQ(percents, std::vector<unsigned>{42});
}
