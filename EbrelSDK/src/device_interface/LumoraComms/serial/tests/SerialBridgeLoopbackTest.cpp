// A network sonar's serial link between a pseudo-terminal and the sonar
// simulator over loopback: what the local port receives reaches the sonar in
// acknowledged pieces, an unacknowledged piece goes again and is counted,
// and the sonar's data leaves the local port once even when it came twice.
// The network's periodic jobs run on a test clock.
#include "FakeTransport.h"

#include "network/LumoraNetwork.h"
#include "sonar/LmrSonar.h"
#include "sonarsim/SonarSimulator.h"
#include "support/Eventually.h"
#include "support/PseudoTerminal.h"
#include "support/ScopedComPort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <mutex>

namespace lmr::test {
namespace {

using namespace std::chrono_literals;
using sonarsim::Bytes;
using testsupport::eventually;

constexpr uint16_t SonarId = 0x2345;
constexpr int32_t LocalPort = 203;
constexpr uint8_t DataToSonar = 0x2A;
constexpr uint8_t AckFromSonar = 'O';
constexpr uint8_t AckOfPort0Data = 0x39;

uint16_t u16(const Bytes& m, size_t at) { return static_cast<uint16_t>(m[at] | (m[at + 1] << 8)); }

class SerialBridgeOverLoopback : public ::testing::Test {
protected:
    void SetUp() override
    {
        sonarsim::SimulatorConfig config;
        sonarsim::SimulatedSonar simulated;
        simulated.id = SonarId;
        simulated.modelCode = 28;
        config.sonars.push_back(simulated);
        config.statusInterval = 0ms;
        simulator = std::make_unique<sonarsim::SonarSimulator>(config);
        simulator->setCommandHandler(
            [this](const sonarsim::ReceivedMessage& command, std::vector<Bytes>& replies) {
                return answerData(command, replies);
            });
        simulator->start();

        LmrPlatform platform = LmrPlatform::system();
        platform.clock = clock;
        network = std::make_unique<CLumoraNetwork>(platform);
        ASSERT_TRUE(network->Init());
        network->setSoftwareMode(5);
        sonar = network->GetSonar(SonarId);
        sonar->UseAltIPAddress(127, 0, 0, 1, 255, 0, 0, 0);
        sonar->TxToAltIPAddress(1);
        sonar->SetHeadType(28);
        simulator->sendStatus(SonarId);
        ASSERT_TRUE(eventually([&] { return sonar->deviceState() == CLmrDevice::ReadyState; }));
    }

    void TearDown() override
    {
        sonar.reset();
        network.reset();
        simulator->stop();
    }

    // The sonar acknowledges each data message by its sequence number, except
    // the first copy of one chosen sequence.
    bool answerData(const sonarsim::ReceivedMessage& command, std::vector<Bytes>& replies)
    {
        const Bytes& m = command.bytes;
        if (m.size() < 10 || m[0] != DataToSonar)
            return false;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m[9] == m_unansweredSequence && m_copies[m[9]]++ == 0)
                return true;
        }
        Bytes ack(10, 0);
        ack[0] = AckFromSonar;
        ack[1] = 2;
        ack[2] = static_cast<uint8_t>(SonarId & 0xFF);
        ack[3] = static_cast<uint8_t>(SonarId >> 8);
        ack[7] = m[6];
        ack[8] = m[0];
        ack[9] = m[9];
        replies.push_back(ack);
        return true;
    }

    std::vector<Bytes> dataMessages() const
    {
        std::vector<Bytes> out;
        for (const auto& m : simulator->received(sonarsim::ofType(DataToSonar)))
            out.push_back(m.bytes);
        return out;
    }

    Bytes serialData(uint8_t sequence, const Bytes& data) const
    {
        Bytes m(10 + data.size(), 0);
        m[0] = 'H';
        m[1] = 2;
        m[2] = static_cast<uint8_t>(SonarId & 0xFF);
        m[3] = static_cast<uint8_t>(SonarId >> 8);
        m[7] = 2;
        m[8] = 4;   // plain bytes
        m[9] = sequence;
        std::copy(data.begin(), data.end(), m.begin() + 10);
        return m;
    }

    std::mutex m_mutex;
    uint8_t m_unansweredSequence = 0xFF;   // under m_mutex
    std::map<uint8_t, int> m_copies;       // under m_mutex

    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    testsupport::PseudoTerminal pty;
    testsupport::ScopedComPort comPort{LocalPort, pty.slavePath()};
    std::unique_ptr<sonarsim::SonarSimulator> simulator;
    std::unique_ptr<CLumoraNetwork> network;
    std::shared_ptr<CLmrSonar> sonar;
};

TEST_F(SerialBridgeOverLoopback, LocalPortBytesReachTheSonarInAcknowledgedPiecesAndALostAckIsRetried)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_unansweredSequence = 1;
    }
    ASSERT_TRUE(sonar->InitComPort(LocalPort, 115200, 0, 0, 0));
    Bytes written(700);
    for (size_t i = 0; i < written.size(); ++i)
        written[i] = static_cast<uint8_t>(i * 13 + 1);
    pty.writeToSlave(written);

    // Each piece goes once and the next only after its acknowledgement; the
    // piece whose acknowledgement was lost goes again once more than 500 ms
    // have passed on the clock.
    std::map<uint8_t, Bytes> pieces;
    bool retryDue = false;   // the clock has passed the resend time once
    ASSERT_TRUE(eventually(
        [&] {
            const auto sent = dataMessages();
            for (const auto& m : sent)
                pieces[m[9]] = Bytes(m.begin() + 10, m.end());
            const bool waitingForRetry =
                std::count_if(sent.begin(), sent.end(), [](const Bytes& m) { return m[9] == 1; }) == 1;
            size_t carried = 0;
            for (const auto& [sequence, data] : pieces)
                carried += data.size();
            if (carried >= written.size() && sonar->serialLink(0).pendingPieces() == 0)
                return true;
            const bool jump = waitingForRetry && !retryDue;
            retryDue = retryDue || jump;
            clock->advanceMs(jump ? 501 : 1);
            return false;
        },
        60s, 5ms));

    const auto sent = dataMessages();
    std::map<uint8_t, int> copies;
    Bytes carried;
    uint8_t expected = 0;
    for (const auto& m : sent) {
        ASSERT_GE(m.size(), 10u);
        EXPECT_EQ(u16(m, 2), SonarId);
        EXPECT_EQ(m[6], 2);   // port marker
        EXPECT_EQ(m[7], 1);
        EXPECT_EQ(m[8], m.size() - 10 + 1);
        EXPECT_LE(m.size() - 10, 254u);
        if (copies[m[9]]++ == 0) {
            EXPECT_EQ(m[9], expected++);   // consecutive, in order
            carried.insert(carried.end(), m.begin() + 10, m.end());
        }
    }
    EXPECT_EQ(carried, written);
    EXPECT_GE(copies.size(), 3u);   // 700 bytes need three pieces at least
    EXPECT_EQ(copies[1], 2);
    for (const auto& [sequence, count] : copies) {
        if (sequence != 1) {
            EXPECT_EQ(count, 1) << int(sequence);
        }
    }
    EXPECT_EQ(sonar->rs232TxRetryCount(0), 1);
}

TEST_F(SerialBridgeOverLoopback, RepeatedSonarDataIsAcknowledgedTwiceAndWrittenOnce)
{
    ASSERT_TRUE(sonar->InitComPort(LocalPort, 115200, 0, 1, 0));
    simulator->sendRaw(serialData(5, {'a', 'b', 'c'}));
    simulator->sendRaw(serialData(5, {'a', 'b', 'c'}));
    simulator->sendRaw(serialData(6, {'d'}));
    ASSERT_TRUE(simulator->waitForCount(sonarsim::ofType(AckOfPort0Data), 3, 30s));
    const auto acks = simulator->received(sonarsim::ofType(AckOfPort0Data));
    ASSERT_EQ(acks.size(), 3u);
    const uint8_t sequences[] = {5, 5, 6};
    for (size_t i = 0; i < acks.size(); ++i) {
        const Bytes& ack = acks[i].bytes;
        ASSERT_EQ(ack.size(), 10u);
        EXPECT_EQ(u16(ack, 2), SonarId);
        EXPECT_EQ(ack[6], 2);   // the acknowledged message's port marker
        EXPECT_EQ(ack[8], 'H');
        EXPECT_EQ(ack[9], sequences[i]);
    }
    EXPECT_EQ(sonar->rs232RxRetryCount(0), 1);

    // The flush is a periodic job of its own.
    clock->advanceMs(25);
    EXPECT_EQ(pty.readFromSlave(4, 30s), (Bytes{'a', 'b', 'c', 'd'}));
    clock->advanceMs(25);
    EXPECT_EQ(pty.readFromSlave(1, 200ms), Bytes{});
}

} // namespace
} // namespace lmr::test
