// A hub against the simulator's hub over loopback: the bytes it sends, the
// acknowledged and unacknowledged serial commands, its configuration
// upkeep, its line assembly into survey records and its handler reports.
#include "../../tests/HandlerRecorder.h"
#include "HubImage.h"
#include "support/Eventually.h"

#include "device/ProgressRecord.h"
#include "firmware/FirmwareProgrammer.h"
#include "hub/LmrHub.h"
#include "network/LumoraNetwork.h"
#include "sonarsim/SonarSimulator.h"
#include "wire/ByteOrder.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

namespace lmr::test {
namespace {

using namespace std::chrono_literals;
using sonarsim::ofType;
using testsupport::eventually;

constexpr uint16_t HubId = 0x21;

// A UDP socket on 127.0.0.1 that plays the survey system.
class SurveyListener {
public:
    SurveyListener()
    {
        m_fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            return;
        socklen_t size = sizeof address;
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &size);
        m_port = ntohs(address.sin_port);
        timeval timeout{30, 0};
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    }
    ~SurveyListener()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    uint16_t port() const { return m_port; }
    // The next datagram, empty when none came within the generous time-out.
    std::vector<uint8_t> receive()
    {
        std::vector<uint8_t> buffer(2048);
        const ssize_t n = ::recv(m_fd, buffer.data(), buffer.size(), 0);
        buffer.resize(n > 0 ? static_cast<size_t>(n) : 0);
        return buffer;
    }

private:
    int m_fd = -1;
    uint16_t m_port = 0;
};

class HubScenario : public ::testing::Test {
protected:
    void SetUp() override
    {
        HandlerRecorder::instance().clear();
        sonarsim::SimulatorConfig config;
        sonarsim::SimulatedHub simulated;
        simulated.id = HubId;
        simulated.stateWord = 0x101;
        config.hubs.push_back(simulated);
        config.statusInterval = 0ms;
        simulator = std::make_unique<sonarsim::SonarSimulator>(config);
        simulator->start();
        network = std::make_unique<CLumoraNetwork>(LmrPlatform::system());
        ASSERT_TRUE(network->Init());
        network->setSoftwareMode(1);
        // The simulator's answer may take its time on a loaded machine.
        network->setHubTimings({30000, 50});
        makeHub();
    }
    void makeHub()
    {
        network->DeleteHub(HubId);
        hub = network->GetHub(HubId);
        hub->UseAltIPAddress(127, 0, 0, 1, 255, 0, 0, 0);
        hub->TxToAltIPAddress(1);
    }
    void TearDown() override
    {
        network->SetHubHandlerFunction(nullptr);
        hub.reset();
        network.reset();
        simulator->stop();
        HandlerRecorder::instance().clear();
    }

    // A status with the given state, handled by the hub to its end: the
    // datagram after it (an ignored type) has been counted.
    void hubStatus(uint32_t state)
    {
        const auto before = hub->receivedMessageCount();
        simulator->modifyHub(HubId, [state](sonarsim::SimulatedHub& h) { h.stateWord = state; });
        simulator->sendHubStatus(HubId);
        sonarsim::Bytes ignored(8, 0);
        ignored[0] = 0x46;
        writeU16(ignored.data(), 2, HubId);
        simulator->sendRaw(ignored, sonarsim::Channel::Hub);
        ASSERT_TRUE(eventually([&] { return hub->receivedMessageCount() >= before + 2; }));
    }

    std::unique_ptr<sonarsim::SonarSimulator> simulator;
    std::unique_ptr<CLumoraNetwork> network;
    std::shared_ptr<CLmrHub> hub;
};

TEST_F(HubScenario, CommandsArriveAsTheHubDecodesThem)
{
    hub->ConfigPort(4, {7, 3, 0x11, 1, 0x22});
    ASSERT_TRUE(hub->SendPortConfig(4));
    ASSERT_TRUE(hub->CommandLEDTest(3));
    const std::string text = "$PING*00\r\n";
    ASSERT_TRUE(hub->SendSerialCommand(4, static_cast<uint16_t>(text.size()),
                                       reinterpret_cast<const uint8_t*>(text.data())));

    const auto config = simulator->waitForMessage(ofType(sonarsim::type::HubPortConfig), 30s);
    ASSERT_TRUE(config);
    const auto decoded = sonarsim::decodeHubPortConfig(config->bytes);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->header.deviceId, HubId);
    EXPECT_EQ(decoded->port, 4);
    EXPECT_EQ(decoded->baudIndex, 7);
    EXPECT_EQ(decoded->dataFormat, 3);
    EXPECT_EQ(decoded->settingA, 0x11);
    EXPECT_EQ(decoded->stopBits, 1);
    EXPECT_EQ(decoded->settingB, 0x22);

    const auto led = simulator->waitForMessage(ofType(sonarsim::type::HubLedTest), 30s);
    ASSERT_TRUE(led);
    ASSERT_TRUE(sonarsim::decodeHubLedTest(led->bytes));
    EXPECT_EQ(sonarsim::decodeHubLedTest(led->bytes)->on, 1);

    const auto serial = simulator->received(ofType(sonarsim::type::HubSerialCommand));
    ASSERT_EQ(serial.size(), 1u);   // acknowledged at the first send
    const auto command = sonarsim::decodeHubSerialCommand(serial[0].bytes);
    ASSERT_TRUE(command);
    EXPECT_EQ(command->port, 4);
    EXPECT_EQ(command->sequence, 1);
    EXPECT_EQ(std::string(command->data.begin(), command->data.end()), text);
}

TEST_F(HubScenario, UnansweredSerialCommandIsSentFiftyTimesThenGivenUp)
{
    network->setHubTimings({});   // 50 sends 20 ms apart
    makeHub();
    simulator->setAnswerCommands(false);
    const uint8_t data[2] = {'o', 'k'};
    EXPECT_FALSE(hub->SendSerialCommand(0, 2, data));
    ASSERT_TRUE(simulator->waitForCount(ofType(sonarsim::type::HubSerialCommand), 50, 30s));
    const auto commands = simulator->received(ofType(sonarsim::type::HubSerialCommand));
    ASSERT_EQ(commands.size(), 50u);
    for (const auto& c : commands)
        EXPECT_EQ(sonarsim::decodeHubSerialCommand(c.bytes)->sequence, 1);

    simulator->setAnswerCommands(true);
    simulator->clearReceived();
    EXPECT_TRUE(hub->SendSerialCommand(0, 2, data));
    const auto next = simulator->received(ofType(sonarsim::type::HubSerialCommand));
    ASSERT_FALSE(next.empty());
    EXPECT_EQ(sonarsim::decodeHubSerialCommand(next[0].bytes)->sequence, 2);
}

TEST_F(HubScenario, ReturnToTheReadyStateResendsEveryPortConfigurationTwice)
{
    for (uint8_t port = 0; port < CLmrHub::PortCount; ++port)
        hub->ConfigPort(port, {static_cast<uint8_t>(port + 1), 3, 0, 1, 0});
    ASSERT_NO_FATAL_FAILURE(hubStatus(0x101));
    ASSERT_NO_FATAL_FAILURE(hubStatus(0x105));
    ASSERT_TRUE(simulator->waitForCount(ofType(sonarsim::type::HubPortConfig), 16, 30s));
    const auto configs = simulator->received(ofType(sonarsim::type::HubPortConfig));
    ASSERT_EQ(configs.size(), 16u);
    for (size_t i = 0; i < configs.size(); ++i) {
        const auto c = sonarsim::decodeHubPortConfig(configs[i].bytes);
        ASSERT_TRUE(c);
        EXPECT_EQ(c->port, i % 8);
        EXPECT_EQ(c->baudIndex, i % 8 + 1);
    }
    // A second ready status in a row sends nothing; a stay-alive sent
    // after it is the next thing the hub receives.
    simulator->clearReceived();
    ASSERT_NO_FATAL_FAILURE(hubStatus(0x105));
    hub->SendStayAlive();
    const auto next = simulator->waitForMessage([](const sonarsim::ReceivedMessage&) { return true; }, 30s);
    ASSERT_TRUE(next);
    EXPECT_NE(next->type(), sonarsim::type::HubPortConfig);
    EXPECT_TRUE(simulator->received(ofType(sonarsim::type::HubPortConfig)).empty());
}

TEST_F(HubScenario, SerialDataBecomesSurveyLineRecords)
{
    SurveyListener survey;
    ASSERT_NE(survey.port(), 0);
    network->SetSurveyNetworkMode("127.0.0.1", survey.port(), 3, 30000);
    hub->ConfigPort(1, {5, 3, 0, 1, 0});
    hub->SetSurveyNetworkMode(2);

    sonarsim::HubSerialData data;
    data.header.deviceId = HubId;
    uint64_t stamp = 1'000'000;
    for (char c : std::string("AB\r\nCD\r\nEF\r\n"))
        data.entries.push_back({1, static_cast<uint8_t>(c), stamp++});
    data.entries.push_back({255, '!', 42});
    simulator->sendRaw(sonarsim::encode(data), sonarsim::Channel::Hub);

    const std::string expected[] = {"AB\r\nCD\r\n", "EF\r\n", "!"};
    const uint8_t ports[] = {1, 1, 255};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const auto record = survey.receive();
        ASSERT_EQ(record.size(), 16 + expected[i].size());
        EXPECT_EQ(record[0], 2);
        EXPECT_EQ(readU16(record.data(), 4), HubId);
        EXPECT_EQ(record[6], ports[i]);
        EXPECT_EQ(record[7], 1);   // no time conversion registered
        EXPECT_EQ(std::string(record.begin() + 16, record.end()), expected[i]);
    }
}

TEST_F(HubScenario, HubHandlerHearsStatusDataAcknowledgementsAndPassOns)
{
    network->SetHubHandlerFunction(&HandlerRecorder::handler);
    auto& recorder = HandlerRecorder::instance();
    ASSERT_NO_FATAL_FAILURE(hubStatus(0x105));
    sonarsim::HubSerialData data;
    data.header.deviceId = HubId;
    data.entries.push_back({3, 'z', 9});
    const auto bytes = sonarsim::encode(data);
    simulator->sendRaw(bytes, sonarsim::Channel::Hub);
    const uint8_t payload[1] = {1};
    ASSERT_TRUE(hub->SendSerialCommand(3, 1, payload));
    sonarsim::Bytes passOn(12, 0);
    passOn[0] = sonarsim::type::HubPassOn;
    writeU16(passOn.data(), 2, HubId);
    simulator->sendRaw(passOn, sonarsim::Channel::Hub);

    ASSERT_TRUE(eventually([&] { return recorder.count(103) == 1; }));
    EXPECT_EQ(recorder.count(handler::HubDatagram), 1u);
    const auto serial = recorder.callsOfType(101);
    ASSERT_EQ(serial.size(), 1u);
    EXPECT_EQ(serial[0].length, static_cast<int32_t>(bytes.size()));
    EXPECT_EQ(recorder.count(102), 1u);
}

TEST_F(HubScenario, ReadyHubTakesAFirmwareImage)
{
    network->setSoftwareMode(3);
    network->SetHandlerFunction(&HandlerRecorder::handler);
    ASSERT_NO_FATAL_FAILURE(hubStatus(0x105));
    const std::string image = ::testing::TempDir() + "hub-scenario-image.bin";
    ASSERT_TRUE(writeHubImage(image, 1500));
    hub->programmer().ProgramFPGA(image, "MAIN", 0);
    hub->programmer().join();
    std::remove(image.c_str());
    const auto progress = HandlerRecorder::instance().callsOfType(handler::Progress);
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(readU32(progress.back().bytes.data(), 8), 23u);   // every block written
    EXPECT_EQ(simulator->received(ofType(sonarsim::type::WriteToFlash)).size(), 2u);
    network->SetHandlerFunction(nullptr);
}

} // namespace
} // namespace lmr::test
