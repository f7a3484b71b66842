// Survey packets as a survey system receives them: a socket bound on
// 127.0.0.1 (inside the test's private network namespace) takes what the
// running sonar network sends, byte for byte for each mode, and what a
// sonar's detection records from the simulator become.
#include "SurveyInputs.h"

#include "network/LumoraNetwork.h"
#include "sonar/LmrSonar.h"
#include "survey/SurveyNetwork.h"

#include "sonarsim/DetectionRecords.h"
#include "sonarsim/SonarSimulator.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace lmr::survey::test {
namespace {

using namespace std::chrono_literals;

constexpr uint16_t SimulatedId = 0x1357;

// A UDP socket on 127.0.0.1 at a port of the kernel's choice.
class SurveyReceiver {
public:
    // Binding with port 0 lets the kernel pick a free port, and getsockname reads back which one,
    // so tests need no fixed port number.
    SurveyReceiver()
    {
        m_fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof a;
        if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &length) != 0)
            throw std::runtime_error("cannot bind the survey receiver");
        m_port = ntohs(a.sin_port);
    }
    ~SurveyReceiver() { ::close(m_fd); }
    uint16_t port() const { return m_port; }

    // The next datagram, or nothing within a generous deadline.
    std::optional<std::vector<uint8_t>> next(std::chrono::milliseconds deadline = 30s)
    {
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(deadline.count())) != 1)
            return std::nullopt;
        // Larger than the largest UDP payload, so recv cannot cut a datagram.
        std::vector<uint8_t> buffer(65536);
        const ssize_t n = ::recv(m_fd, buffer.data(), buffer.size(), 0);
        if (n < 0)
            return std::nullopt;
        buffer.resize(static_cast<size_t>(n));
        return buffer;
    }

private:
    int m_fd = -1;
    uint16_t m_port = 0;
};

// Ignores the device time and gives the fixed time that the expected packets contain: 1700000000
// s, and 250000 µs, which modes 1 and 2 send as 250 ms. Returning 1 reports success.
uint8_t convertedTime(uint64_t, int32_t* seconds, int32_t* microseconds)
{
    *seconds = 1700000000;
    *microseconds = 250000;
    return 1;
}

// Gives each test a fresh network, so the settings and ping rate of one test do not reach the
// next. The time sync function is set after Init and taken away before the network is destroyed.
class SurveyLoopback : public ::testing::Test {
protected:
    void SetUp() override
    {
        network = std::make_unique<CLumoraNetwork>(LmrPlatform::system());
        ASSERT_TRUE(network->Init());
        network->setTimeSyncFunction(&convertedTime);
    }
    void TearDown() override
    {
        network->setTimeSyncFunction(nullptr);
        network.reset();
    }

    SurveyReceiver receiver;
    std::unique_ptr<CLumoraNetwork> network;
};

TEST_F(SurveyLoopback, EachModeArrivesByteForByte)
{
    const struct {
        uint32_t mode;
        std::vector<uint8_t> expected;
    } cases[] = {{1, expectedMode1()}, {2, expectedMode2()}, {3, expectedMode3()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        network->SetSurveyNetworkMode("127.0.0.1", receiver.port(), c.mode, 30000);
        // The three pings carry the same ping time, so no interval between them can be measured
        // and mode 3 sends ping rate 0, the default of expectedMode3.
        const SurveyPing ping = fourBeamPing();
        network->ForwardSurveyTarget(ping.record.data(), 4, ping.sonar, ping.parameters);
        const auto packet = receiver.next();
        ASSERT_TRUE(packet);
        EXPECT_EQ(*packet, c.expected);
    }
}

TEST_F(SurveyLoopback, NotADottedAddressSendsNothing)
{
    // The name has 14 characters, below the 20 that SetMode keeps, so it is not shortened.
    network->SetSurveyNetworkMode("survey.example", receiver.port(), 1, 30000);
    const SurveyPing ping = fourBeamPing();
    network->ForwardSurveyTarget(ping.record.data(), 4, ping.sonar, ping.parameters);
    network->SetSurveyNetworkMode("127.0.0.1", receiver.port(), 1, 30000);
    network->ForwardSurveyTarget(ping.record.data(), 4, ping.sonar, ping.parameters);
    const auto packet = receiver.next();
    ASSERT_TRUE(packet);
    EXPECT_EQ(*packet, expectedMode1()) << "the first packet to arrive is the second one sent";
}

// Takes the whole path: the simulator sends a detection record, the sonar object receives it, and
// its survey output reaches the socket. The checked values follow from the record's ten beams and
// sequence 2.
TEST_F(SurveyLoopback, SonarDetectionsBecomeSurveyPackets)
{
    sonarsim::SimulatorConfig config;
    sonarsim::SimulatedSonar simulated;
    simulated.id = SimulatedId;
    simulated.modelCode = 0;
    config.sonars.push_back(simulated);
    config.statusInterval = 0ms;
    sonarsim::SonarSimulator simulator(config);
    simulator.start();
    sonarsim::DetectionSender sender(simulator, SimulatedId);
    network->setSoftwareMode(2);   // no handler records, the survey output still gets them
    auto sonar = network->GetSonar(SimulatedId);
    sonar->UseAltIPAddress(127, 0, 0, 1, 255, 0, 0, 0);
    sonar->TxToAltIPAddress(1);
    network->SetSurveyNetworkMode("127.0.0.1", receiver.port(), 1, 30000);

    sonarsim::DetectionRecord record;
    record.sonarId = SimulatedId;
    record.ringMode = false;
    // Even beams get positions 500 to 508 and odd beams 0, meaning no detection, which makes the
    // flag bytes easy to predict.
    for (uint32_t i = 0; i < 10; ++i)
        record.beams.push_back({i % 2 ? 0u : 500 + i, static_cast<uint16_t>(i), 0});

    sonar->SetSurveyNetworkMode(1);
    record.sequence = 2;
    sender.send(record);

    const auto packet = receiver.next();
    ASSERT_TRUE(packet);
    // 72 header bytes and 2 of checksum, 20 of ranges and 5 of flags make 99.
    ASSERT_EQ(packet->size(), 74u + 2 * 10 + 5);
    EXPECT_EQ((*packet)[8], RangeBearingType);
    // readU32 takes the big-endian field in little-endian order, and htonl swaps the constant the
    // same way on a little-endian host.
    EXPECT_EQ(readU32(packet->data(), 12), htonl(1700000000)) << "the host's time sync function converted the time";
    EXPECT_EQ(readU32(packet->data(), 16), htonl(250)) << "milliseconds of the converted time";
    EXPECT_EQ(readU32(packet->data(), 20), htonl(2)) << "ping number 2, big-endian";
    EXPECT_EQ(((*packet)[70] << 8) | (*packet)[71], 10);
    // The flags follow the header and ten 2-byte ranges. The high half of each byte belongs to an
    // odd beam and must stay 0.
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ((*packet)[72 + 20 + i], 0x07) << "beams 0, 2, 4 ... detected, flag byte " << i;
    // Summed here by hand rather than with rangePacketChecksum, so an error in that function would
    // show; bytes 0 to 3 and the checksum itself are left out.
    uint32_t sum = 0;
    for (size_t i = 4; i + 2 < packet->size(); ++i)
        sum += (*packet)[i];
    EXPECT_EQ(((*packet)[packet->size() - 2] << 8) | packet->back(), static_cast<int>(sum & 0xFFFF));
    simulator.stop();
}

} // namespace
} // namespace lmr::survey::test
