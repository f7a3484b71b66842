// The hub's commands, names, port configuration and configuration upkeep
// on the recording transport.
#include "HubFixture.h"
#include "HubImage.h"

#include "firmware/FirmwareProgrammer.h"
#include "support/Eventually.h"

#include <cstring>
#include <future>
#include <thread>

namespace lmr::test {
namespace {

using Hub = HubFixture;

TEST_F(Hub, CommandsLeaveWithTheirExactBytesForTheHubCommandPort)
{
    startWithHandler(1);
    network->setHubTimings({0, 1});
    auto hub = loopbackHub(0x0203);
    hub->ConfigPort(2, {5, 3, 0xAA, 1, 0x55});
    ASSERT_TRUE(hub->SendPortConfig(2));
    ASSERT_TRUE(hub->CommandLEDTest(7));
    ASSERT_TRUE(hub->CommandLEDTest(0));
    const uint8_t data[3] = {'X', 'Y', 'Z'};
    EXPECT_FALSE(hub->SendSerialCommand(6, 3, data));   // nobody acknowledges

    const auto sent = transport().sent();
    ASSERT_EQ(sent.size(), 4u);
    const std::vector<uint8_t> portConfig = {0xB0, 1, 0x03, 0x02, 0, 0, 2, 1, 2, 5, 3, 0xAA, 1, 0x55};
    const std::vector<uint8_t> ledOn = {0xB3, 1, 0x03, 0x02, 0, 0, 2, 1, 0, 1};
    const std::vector<uint8_t> ledOff = {0xB3, 1, 0x03, 0x02, 0, 0, 2, 1, 0, 0};
    const std::vector<uint8_t> serial = {0xB1, 1, 0x03, 0x02, 0, 0, 2, 1, 6, 0, 3, 0, 1, 0, 'X', 'Y', 'Z'};
    EXPECT_EQ(sent[0].bytes, portConfig);
    EXPECT_EQ(sent[1].bytes, ledOn);
    EXPECT_EQ(sent[2].bytes, ledOff);
    EXPECT_EQ(sent[3].bytes, serial);
    for (const auto& d : sent) {
        EXPECT_EQ(d.port, CLumoraNetwork::HubCommandPort);
        EXPECT_EQ(d.destination, LoopbackNetworkOrder);
        EXPECT_EQ(d.secondWord, 0x000000FFu);   // the alternative mask 255.0.0.0
    }
}

TEST_F(Hub, HubsWithIdZeroOrOneSendOnlyInProductionMode)
{
    startWithHandler(1);
    auto one = loopbackHub(1);
    CLmrHub unnamed(network.get());   // id 0
    unnamed.UseAltIPAddress(127, 0, 0, 1, 255, 0, 0, 0);
    unnamed.TxToAltIPAddress(1);
    for (const int32_t mode : {1, 5, 3}) {
        SCOPED_TRACE(mode);
        network->setSoftwareMode(mode);
        transport().clearSent();
        EXPECT_EQ(one->CommandLEDTest(1), mode == 3);
        EXPECT_EQ(unnamed.CommandLEDTest(1), mode == 3);
        one->SendStayAlive();
        EXPECT_EQ(transport().sent().size(), mode == 3 ? 3u : 0u);
    }
}

TEST_F(Hub, NamesFollowTheKindAndTheBufferLength)
{
    struct Case {
        int32_t kind;
        int32_t length;
        const char* name;
    };
    const Case cases[] = {
        {128, 9, "Hub"}, {128, 10, "Lumora Hu"}, {128, 11, "Lumora Hub"}, {128, 3, "Hu"}, {129, 32, "Halyard Hub"}, {129, 5, "Haly"},
        {7, 32, "untouched"}, {128, 0, "untouched"},
    };
    auto hub = network->GetHub(4);
    EXPECT_EQ(hub->modelCode(), CLmrHub::HubModelCode);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + "/" + std::to_string(c.length));
        hub->SetHubType(c.kind);
        char buffer[40];
        std::strcpy(buffer, "untouched");
        hub->GetDeviceName(buffer, c.length);
        EXPECT_STREQ(buffer, c.name);
    }
}

TEST_F(Hub, CharacterTimeFollowsBaudDataAndStopBits)
{
    struct Case {
        uint8_t port;
        hubwire::PortSettings settings;
        uint32_t microseconds;
    };
    const Case cases[] = {
        {2, {5, 3, 0, 1, 0}, 937},      // 9 / 9600 s
        {0, {9, 4, 0, 3, 0}, 95},       // 11 / 115200 s
        {1, {0, 1, 0, 2, 0}, 25000},    // 7.5 / 300 s
        {3, {7, 2, 0, 0, 0}, 182},      // 7 / 38400 s (no stop-bit code)
        {4, {6, 9, 0, 9, 0}, 52},       // 1 / 19200 s (neither code known)
        {7, {8, 3, 0, 2, 0}, 164},      // 9.5 / 57600 s
    };
    auto hub = network->GetHub(4);
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.port));
        hub->ConfigPort(c.port, c.settings);
        EXPECT_EQ(hub->GetCharTimeMicroseconds(c.port), c.microseconds);
    }
}

TEST_F(Hub, UnknownBaudIndexStoresTheSettingsButKeepsTheCharacterTime)
{
    auto hub = network->GetHub(4);
    hub->ConfigPort(2, {5, 3, 0, 1, 0});
    hub->ConfigPort(2, {12, 4, 9, 3, 8});
    EXPECT_EQ(hub->GetCharTimeMicroseconds(2), 937u);
    const auto m = hub->portConfigMessage(2);
    EXPECT_EQ(std::vector<uint8_t>(m.begin() + 8, m.end()), (std::vector<uint8_t>{2, 12, 4, 9, 3, 8}));

    const auto before = hub->portConfigMessage(7);
    hub->ConfigPort(8, {5, 3, 0, 1, 0});
    EXPECT_EQ(hub->portConfigMessage(7), before);
    EXPECT_EQ(hub->GetCharTimeMicroseconds(8), 0u);
    startWithHandler(1);
    EXPECT_FALSE(hub->SendPortConfig(8));
    EXPECT_TRUE(transport().sent().empty());
}

TEST_F(Hub, UnacknowledgedCommandIsSentEveryAttemptWithOneSequenceNumber)
{
    startWithHandler(1);
    network->setHubTimings({1, 50});
    auto hub = loopbackHub(9);
    const uint8_t data[2] = {1, 2};
    EXPECT_FALSE(hub->SendSerialCommand(3, 2, data));
    auto commands = sentOfType(hubwire::SerialCommandType);
    ASSERT_EQ(commands.size(), 50u);
    for (const auto& c : commands)
        EXPECT_EQ(readU16(c.bytes.data(), 12), 1);

    transport().clearSent();
    network->setHubTimings({1, 2});
    auto other = loopbackHub(10);   // the counters belong to the network
    EXPECT_FALSE(other->SendSerialCommand(3, 2, data));
    EXPECT_FALSE(other->SendSerialCommand(4, 2, data));
    commands = sentOfType(hubwire::SerialCommandType);
    ASSERT_EQ(commands.size(), 4u);
    EXPECT_EQ(readU16(commands[0].bytes.data(), 12), 2);   // port 3's second command
    EXPECT_EQ(readU16(commands[2].bytes.data(), 12), 1);   // port 4's first
}

TEST_F(Hub, CommandsThatCannotBeSentAreRefusedWithoutSending)
{
    startWithHandler(1);
    network->setHubTimings({1, 2});
    auto hub = loopbackHub(9);
    std::vector<uint8_t> data(1023, 0x41);
    EXPECT_FALSE(hub->SendSerialCommand(8, 1, data.data()));    // no sequence counter for port 8
    EXPECT_FALSE(hub->SendSerialCommand(255, 1, data.data()));
    EXPECT_FALSE(hub->SendSerialCommand(0, 1023, data.data()));
    EXPECT_FALSE(hub->SendSerialCommand(0, 4, nullptr));
    EXPECT_TRUE(transport().sent().empty());
    EXPECT_FALSE(hub->SendSerialCommand(0, 1022, data.data()));
    const auto commands = sentOfType(hubwire::SerialCommandType);
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].bytes.size(), 14u + 1022u);
}

TEST_F(Hub, AcknowledgementEndsTheCommandButAnEarlierOneDoesNot)
{
    startWithHandler(1);
    network->SetHandlerFunction(nullptr);
    network->SetHubHandlerFunction(&HandlerRecorder::handler);
    network->setHubTimings({1, 3});
    auto hub = loopbackHub(9);
    const uint8_t data[1] = {0x55};

    transport().deliverToHubSocket(message(hubwire::SerialAckType, 9, 16));   // stale
    EXPECT_EQ(recorder().count(102), 1u);
    EXPECT_FALSE(hub->SendSerialCommand(1, 1, data));
    EXPECT_EQ(sentOfType(hubwire::SerialCommandType).size(), 3u);

    transport().clearSent();
    network->setHubTimings({60000, 50});
    auto answered = loopbackHub(11);
    auto result = std::async(std::launch::async, [&] { return answered->SendSerialCommand(1, 1, data); });
    ASSERT_TRUE(testsupport::eventually([&] { return !sentOfType(hubwire::SerialCommandType).empty(); }));
    transport().deliverToHubSocket(message(hubwire::SerialAckType, 7, 16));   // another hub's
    transport().deliverToHubSocket(message(hubwire::SerialAckType, 11, 16));
    EXPECT_TRUE(result.get());
    EXPECT_EQ(sentOfType(hubwire::SerialCommandType).size(), 1u);
    network->SetHubHandlerFunction(nullptr);
}

TEST_F(Hub, ReadyStatusResendsThePortConfigurationOnceAfterAnotherState)
{
    startWithHandler(1);
    auto hub = loopbackHub(5);
    for (uint8_t port = 0; port < 8; ++port)
        hub->ConfigPort(port, {port, 3, 0, 1, 0});

    transport().deliverToHubSocket(hubStatus(5, 0x101, 3));
    EXPECT_EQ(hub->linkVersion(), 3);
    EXPECT_TRUE(sentOfType(hubwire::PortConfigType).empty());
    EXPECT_EQ(sentOfType(0x36).size(), 1u);   // diagnostics asked for until a device status came

    transport().deliverToHubSocket(hubStatus(5, 0xE105));   // bits above 8 are not the state
    auto configs = sentOfType(hubwire::PortConfigType);
    ASSERT_EQ(configs.size(), 16u);
    for (size_t i = 0; i < configs.size(); ++i) {
        EXPECT_EQ(configs[i].bytes[8], i % 8);
        EXPECT_EQ(configs[i].bytes[9], i % 8);
        EXPECT_EQ(configs[i].bytes[1], 2);   // link version of the status
        EXPECT_EQ(configs[i].bytes[6], 2);
    }
    transport().clearSent();
    transport().deliverToHubSocket(hubStatus(5, 0x105));
    EXPECT_TRUE(sentOfType(hubwire::PortConfigType).empty());

    // Statuses that stop for long enough age the hub, and the next one
    // sends the configuration again.
    for (int tick = 0; tick < CLmrDevice::MaxStatusAge; ++tick) {
        fakes.clock->advanceMs(51);
        transport().deliverToHubSocket(message(0x20, 77, 8));   // any hub traffic drives the tick
    }
    transport().deliverToHubSocket(hubStatus(5, 0x105));
    EXPECT_EQ(sentOfType(hubwire::PortConfigType).size(), 16u);
}

TEST_F(Hub, StatusUpkeepNeedsTheAlternativeAddressAndAWholeStatus)
{
    startWithHandler(1);
    auto hub = network->GetHub(5);   // sends to its default address: not here
    transport().deliverToHubSocket(hubStatus(5, 0x101));
    transport().deliverToHubSocket(hubStatus(5, 0x105));
    EXPECT_TRUE(transport().sent().empty());
    EXPECT_EQ(hub->deviceState(), CLmrDevice::ReadyState);

    auto other = loopbackHub(6);
    transport().deliverToHubSocket(hubStatus(6, 0x101));
    transport().clearSent();
    const auto dropped = other->droppedMessageCount();
    transport().deliverToHubSocket(hubStatus(6, 0x105, 2, hubwire::StatusMinimumLength - 1));
    EXPECT_TRUE(transport().sent().empty());
    EXPECT_EQ(other->droppedMessageCount(), dropped + 1);
    EXPECT_EQ(other->deviceState(), 0);
}

TEST_F(Hub, ReadyStatusLetsFirmwareProgrammingStart)
{
    startWithHandler(3);
    auto hub = loopbackHub(5);
    ProgrammingTimings timings;
    timings.readyPollMs = 1;
    timings.readyPolls = 2;
    hub->programmer().setTimings(timings);

    // Not ready: the run gives up after its polls (code 31).
    const std::string image = ::testing::TempDir() + "hub-image.bin";
    ASSERT_TRUE(writeHubImage(image, 10));
    hub->programmer().ProgramFPGA(image, "MAIN", 0);
    hub->programmer().join();
    auto progress = recorder().callsOfType(handler::Progress);
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(readU32(progress.back().bytes.data(), 8), 31u);

    // Ready: the first block goes out.
    transport().deliverToHubSocket(hubStatus(5, 0x105));
    recorder().clear();
    transport().clearSent();
    timings.acknowledgmentMs = 1;
    hub->programmer().setTimings(timings);
    hub->programmer().ProgramFPGA(image, "MAIN", 0);
    hub->programmer().join();
    EXPECT_FALSE(sentOfType(0x22).empty());
    std::remove(image.c_str());
}

} // namespace
} // namespace lmr::test
