// The sub-bottom profiler's back-end device (opened as device kind 15) with
// the simulated profiler head on a pseudo-terminal: every command the
// profiler's node may send reaches the head with its block when its length
// is the command's, and nothing reaches it otherwise; the head's replies
// reach the bus as V4 replies holding the whole packet.
#include "GenericBench.h"

#include "console/GenericRequestBlock.h"
#include "console/StatusWords.h"
#include "console/devices/mechanical/ScanningSonarDevice.h"
#include "console/devices/mechanical/ScanningSonarFactory.h"

#include "ScanHeadSim.h"

#include <chrono>
#include <numeric>

namespace {

using console::ScanningSonarDevice;
using namespace std::chrono_literals;

constexpr uint32_t kSerialKind = 2;
constexpr uint32_t kProfilerFamily = 15;
constexpr uint8_t kHeadNode = 15;
constexpr uint8_t kOnline = 16;
constexpr uint8_t kHeadReplyClass = 3;

class ProfilerDevice : public generictest::GenericBench {
protected:
    void installFactories(console::DeviceFactories& factories) override
    {
        console::installGenericSensorDevice(factories);
        console::installScanningSonarDevice(factories);
    }
    void SetUp() override
    {
        GenericBench::SetUp();
        profiler = addDevice<ScanningSonarDevice>(ScanningSonarDevice::kProfilerDeviceType, kSerialKind,
                                                  kProfilerFamily, kHeadNode, "COM7");
        ASSERT_TRUE(profiler);
    }
    void TearDown() override
    {
        profiler.reset();
        GenericBench::TearDown();
    }

    uint32_t send(uint8_t code, uint16_t length, const std::vector<uint8_t>& block, uint8_t node = kHeadNode)
    {
        console::GenericRequestBlock command;
        command.length = length;
        command.code = code;
        command.nodeLow = node;
        command.data = block.empty() ? nullptr : block.data();
        return profiler->setProperty(3, sizeof(command), &command);
    }

    // The head's replies of that V4 type as the bus carried them.
    std::vector<generictest::SeenBlock> replies(uint8_t type) const
    {
        std::vector<generictest::SeenBlock> found;
        for (const auto& block : log.ofType(console::MsgV4Reply))
            if (block.dataKind == kHeadReplyClass && block.data.size() > 7 && block.data[5] == type)
                found.push_back(block);
        return found;
    }

    scanheadsim::ScanHeadSim head{line.masterFd(), kHeadNode, scanheadsim::HeadKind::ProfilerDigital};
    std::shared_ptr<ScanningSonarDevice> profiler;
};

std::vector<uint8_t> counting(std::size_t size)
{
    std::vector<uint8_t> block(size);
    std::iota(block.begin(), block.end(), uint8_t(1));
    return block;
}

TEST_F(ProfilerDevice, EveryCommandOfTheProfilerReachesTheHeadWithItsBlock)
{
    struct Case {
        uint8_t code;
        uint16_t length;   // the length field, and the block's size when it has one
        bool block;
    };
    const Case cases[] = {
        {4, 186, true},  {4, 216, true}, {6, 8, false},   {7, 28, true},  {8, 8, false},
        {10, 67, true},  {11, 16, true}, {16, 8, false},  {17, 8, false}, {22, 34, true},
        {24, 28, true},  {38, 112, true},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> block = c.block ? counting(c.length) : std::vector<uint8_t>();
        const std::size_t before = head.received().size();
        ASSERT_EQ(send(c.code, c.length, block), 0u) << int(c.code);
        ASSERT_TRUE(testsupport::eventually([&] { return head.received().size() > before; })) << int(c.code);
        const scanheadsim::Command got = head.received().at(before);
        EXPECT_EQ(got.type, c.code);
        EXPECT_EQ(got.node, kHeadNode) << int(c.code);
        EXPECT_EQ(got.payload, block) << int(c.code);
    }
}

TEST_F(ProfilerDevice, ALengthThatIsNotTheCommandsIsRefusedAndNothingReachesTheHead)
{
    struct Case {
        uint8_t code;
        uint16_t length;
        bool withData;
    };
    const Case refused[] = {
        {4, 238, true},    // the scanning sonar's digital block, not the profiler's
        {4, 215, true},  {10, 66, true}, {10, 0xFFFF, true}, {11, 17, true}, {22, 33, true},
        {38, 113, true}, {6, 0, false},  {16, 9, false},     {19, 8, false},
        {10, 67, false},   // a block length without the block
        {12, 37, true},    // the scanning sonar's zoom, not a profiler command
        {99, 8, false},
    };
    for (const Case& c : refused) {
        const std::vector<uint8_t> block = c.withData ? counting(std::max<uint16_t>(c.length, 1)) : std::vector<uint8_t>();
        EXPECT_EQ(send(c.code, c.length, block), console::status::UnusableData) << int(c.code) << "/" << c.length;
    }
    // The line keeps its order: when the online command has arrived, anything sent before it would have too.
    ASSERT_EQ(send(kOnline, 8, {}), 0u);
    ASSERT_TRUE(head.waitForCommand(kOnline, 5s));
    const auto received = head.received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received.front().type, kOnline);
}

TEST_F(ProfilerDevice, TheUserBlockQueryCarriesNothingAndItsNodeByteNamesTheHeadAsked)
{
    ASSERT_EQ(send(19, 0, {}, kHeadNode), 0u);
    ASSERT_TRUE(head.waitForCommand(19, 5s));
    const scanheadsim::Command query = head.received().back();
    EXPECT_EQ(query.node, kHeadNode);
    EXPECT_TRUE(query.payload.empty());

    // The head answers with its 216-byte digital block behind the 8-byte reply head.
    ASSERT_TRUE(testsupport::eventually([&] { return !replies(6).empty(); }));
    const auto block = replies(6).front();
    ASSERT_EQ(block.data.size(), 224u);
    EXPECT_EQ(block.data[7], kHeadNode);
    const std::vector<uint8_t> expected = head.userBlock();
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), block.data.begin() + 8));
    EXPECT_EQ(block.data[8], 0xFF);
    EXPECT_EQ(block.data[8 + 6], 15);
}

TEST_F(ProfilerDevice, ADataReplyReachesTheBusWithItsSamplesAndAppendedRecords)
{
    scanheadsim::ProfilerPing ping;
    ping.channel2 = true;
    ping.twoByteSamples = true;
    ping.samples = counting(1000);
    ping.appended = {scanheadsim::appendedRecord(5, {7, 8, 9}), scanheadsim::appendedRecord(5, {10})};
    head.sendProfilerPing(ping);

    ASSERT_TRUE(testsupport::eventually([&] { return !replies(2).empty(); }));
    const std::vector<uint8_t> data = replies(2).front().data;
    ASSERT_EQ(data.size(), 43u + 1000u + 2u * 91u);
    EXPECT_EQ(data[7], kHeadNode);
    EXPECT_EQ(data[11] & 0x80, 0x80) << "records follow the samples";
    const uint16_t status = static_cast<uint16_t>(data[13] | (data[14] << 8));
    EXPECT_EQ(status & 0x00C0, 0x00C0) << "two-byte samples of channel 2";
    EXPECT_EQ(data[37] | (data[38] << 8), 1000);
    EXPECT_EQ(data[8] | (data[9] << 8), 31 + 1000 + 2 * 91);
    EXPECT_TRUE(std::equal(ping.samples.begin(), ping.samples.end(), data.begin() + 43));
    EXPECT_EQ(data[43 + 1000], 5);
    EXPECT_EQ(data[43 + 1000 + 9], 3);
    EXPECT_EQ(data[43 + 1000 + 11], 7);
}

} // namespace
