// The sonar's table uploads against the sonar simulator over loopback: the
// range tables of a profiler, the gain tables and rescale curve of a current
// head, the zoom message of a ping configuration, and what the worker does
// when the sonar answers wrongly.
#include "SimulatedSonar.h"
#include "support/Eventually.h"

#include "network/LumoraNetwork.h"
#include "sonar/LmrSonar.h"
#include "sonarsim/SonarSimulator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

namespace lmr::test {
namespace {

using namespace std::chrono_literals;
using sonarsim::UploadKind;
using testsupport::eventually;

constexpr uint16_t UploadSonarId = 0x3456;

class LmrUploadScenario : public ::testing::Test, protected SimulatedSonar {
protected:
    void start(uint8_t model)
    {
        ASSERT_NO_FATAL_FAILURE(SimulatedSonar::start(UploadSonarId, model, 5));
        // The node's status after the restart re-arms every upload; a test
        // that arms its own before that would see them put back to idle.
        ASSERT_TRUE(eventually([&] { return sonar->rearmCount() >= 1; }));
    }

    void TearDown() override { stop(); }

    std::vector<sonarsim::Bytes> blocks(UploadKind kind) const { return simulator->uploadBlocks(UploadSonarId, kind); }
};

// Ping heads the host's handler was given.
std::atomic<int> pingsSeen{0};
void countPings(int32_t type, int32_t, void*)
{
    if (type == handler::PingHead)
        ++pingsSeen;
}

TEST_F(LmrUploadScenario, ProfilerUploadsBothRangeTablesInFourBlocks)
{
    start(3);
    sonar->AutoPingConfig(30.0f, 50, 1500.0f);
    sonar->SendPingConfig();
    ASSERT_TRUE(eventually([&] {
        const TransferStates s = sonar->geometry().transferStates();
        return s.tableA == TransferComplete && s.tableB == TransferComplete;
    }));
    for (const auto& [kind, type] : {std::pair{UploadKind::RangeTableA, 0xC0}, std::pair{UploadKind::RangeTableB, 0xC1}}) {
        const auto sent = blocks(kind);
        ASSERT_EQ(sent.size(), 4u);
        for (uint8_t i = 0; i < 4; ++i) {
            EXPECT_EQ(sent[i].size(), 1033u);
            EXPECT_EQ(sent[i][0], type);
            EXPECT_EQ(sent[i][8], i);
        }
    }
    // Table A starts at the DAC code 1024: (1024 << 6) | 1.
    const auto a = blocks(UploadKind::RangeTableA);
    EXPECT_EQ(a[0][9] | (a[0][10] << 8) | (a[0][11] << 16) | (a[0][12] << 24), (1024 << 6) | 1);

}

TEST_F(LmrUploadScenario, WrongAcknowledgementsEndTheTransferAfterTheResendLimit)
{
    start(3);
    simulator->setUploadFault(UploadSonarId, UploadKind::RangeTableA, sonarsim::node::Node2,
                              {sonarsim::AckFault::WrongBlock, 0});
    sonar->AutoPingConfig(30.0f, 50, 1500.0f);
    sonar->SendPingConfig();
    // Table B goes on in the cycles where table A has nothing to send.
    ASSERT_TRUE(eventually([&] {
        const TransferStates s = sonar->geometry().transferStates();
        return s.tableA == TransferIdle && s.tableB == TransferComplete;
    }));
    const auto sent = blocks(UploadKind::RangeTableA);
    ASSERT_EQ(sent.size(), 1u + COTFMutex::MaxResends);
    for (const auto& block : sent)
        EXPECT_EQ(block[8], 0) << "only the first block is ever resent";
}

TEST_F(LmrUploadScenario, CurrentHeadUploadsRescaleAndThreeGainTablesToTheirNodes)
{
    start(29);
    sonar->AutoPingConfig(20.0f, 40, 1500.0f);   // the send gives the gain to the curves and the rescale
    sonar->SendPingConfig();
    // The rescale curve's answer may arrive after the gain tables went out.
    ASSERT_TRUE(eventually([&] {
        return sonar->gainCoefficients()->GetState() == GainTransferComplete &&
               sonar->bmgRescale().State() == UploadState::Complete;
    })) << "gain tables " << sonar->gainCoefficients()->GetState() << ", rescale "
        << static_cast<int>(sonar->bmgRescale().State()) << ", rearms " << sonar->rearmCount() << ", rescale blocks "
        << blocks(UploadKind::GainRescale).size() << ", digital gain blocks " << blocks(UploadKind::DigitalGain).size();

    const auto rescale = blocks(UploadKind::GainRescale);
    ASSERT_FALSE(rescale.empty());
    EXPECT_EQ(rescale.back().size(), 521u);
    EXPECT_EQ(rescale.back()[8], 40);
    struct Table {
        UploadKind kind;
        uint8_t type, destination;
    };
    for (const Table& t : {Table{UploadKind::DigitalGain, 0xC1, 2}, Table{UploadKind::AmplifierGain, 0xC4, 4},
                           Table{UploadKind::TimeVariedGain, 0xC0, 4}}) {
        const auto sent = blocks(t.kind);
        ASSERT_EQ(sent.size(), 4u) << int(t.type);
        for (uint8_t i = 0; i < 4; ++i) {
            EXPECT_EQ(sent[i][0], t.type);
            EXPECT_EQ(sent[i][6], t.destination);
            EXPECT_EQ(sent[i][8], 0x80 | i) << "high frequency of model 29: bit 7 set";
        }
    }

    // The next configuration tells the sonar its tables are loaded: bit 12
    // of the gain word, once.
    simulator->clearReceived();
    sonar->SendPingConfig();
    sonar->SendPingConfig();
    ASSERT_TRUE(simulator->waitForCount(sonarsim::ofTypeAndId(0x21, UploadSonarId), 2, 10s));
    const auto configs = simulator->received(sonarsim::ofTypeAndId(0x21, UploadSonarId));
    const auto gainWord = [](const sonarsim::ReceivedMessage& m) { return m.bytes[32] | (m.bytes[33] << 8); };
    EXPECT_NE(gainWord(configs[0]) & 0x1000, 0);
    EXPECT_NE(gainWord(configs[1]) & 0x1000, 0) << "tables still ready: rescale and gains complete";
}

// A current head's uploads stay complete until its ping heads flip the
// table-load bit; then a new percent gain goes out again, rescale curve and
// gain tables alike.
TEST_F(LmrUploadScenario, NewPercentGainGoesOutAgainOnceThePingHeadsTellTheTablesWereLoaded)
{
    pingsSeen = 0;
    ASSERT_NO_FATAL_FAILURE(SimulatedSonar::start(UploadSonarId, 28, 5, &countPings));
    ASSERT_TRUE(eventually([&] { return sonar->rearmCount() >= 1; }));
    sonarsim::PingScript script;
    script.beamCount = 64;
    script.endLine = 32;
    const auto pingTaken = [&] {
        const int before = pingsSeen;
        script.transducerBit = sonar->lowFrequency();   // the transducer the head now expects
        simulator->sendPing(UploadSonarId, script);   // the simulator's load bits as they stand
        ++script.pingId;
        return eventually([&] { return pingsSeen > before; });
    };
    ASSERT_TRUE(pingTaken()) << "the table-load bit before any upload";

    sonar->AutoPingConfig(20.0f, 40, 1500.0f);
    sonar->SendPingConfig();
    ASSERT_TRUE(eventually([&] {
        return sonar->gainCoefficients()->GetState() == GainTransferComplete &&
               sonar->bmgRescale().State() == UploadState::Complete;
    }));
    ASSERT_EQ(simulator->loadToggles(UploadSonarId), sonarsim::pingword::TableLoadToggle)
        << "all three gain tables answered";

    ASSERT_TRUE(pingTaken());
    EXPECT_TRUE(eventually([&] {
        return sonar->gainCoefficients()->GetState() == GainTransferIdle &&
               sonar->bmgRescale().State() == UploadState::Idle;
    })) << "gain tables " << sonar->gainCoefficients()->GetState() << ", rescale "
        << static_cast<int>(sonar->bmgRescale().State());

    simulator->clearUploadBlocks(UploadSonarId);
    sonar->AutoPingConfig(20.0f, 60, 1500.0f);
    sonar->SendPingConfig();
    ASSERT_TRUE(simulator->waitForUploadBlocks(UploadSonarId, UploadKind::GainRescale, 1, 10s));
    EXPECT_EQ(blocks(UploadKind::GainRescale).front()[8], 60);
    EXPECT_TRUE(simulator->waitForUploadBlocks(UploadSonarId, UploadKind::TimeVariedGain, 4, 10s));
}

TEST_F(LmrUploadScenario, ZoomMessageGoesOutBeforeTheConfigurationItFollows)
{
    start(28);
    AcousticZoomRequest request;
    request.zoomOn = 1;
    request.rangeStart = 2.0;
    request.rangeEnd = 10.0;
    request.angleStart = -20.0;
    request.angleEnd = 20.0;
    ASSERT_TRUE(sonar->acousticZoom().SetConfig(request));
    sonar->AutoPingConfig(30.0f, 50, 1500.0f);   // range lines that hold the window
    simulator->clearReceived();
    sonar->SendPingConfig();
    ASSERT_TRUE(simulator->waitForMessage(sonarsim::ofTypeAndId(0x21, UploadSonarId), 10s).has_value());
    std::vector<uint8_t> order;
    for (const auto& m : simulator->received())
        if (m.type() == 0xC9 || m.type() == 0x21)
            order.push_back(m.type());
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order[0], 0xC9);
    const auto zoom = simulator->received(sonarsim::ofTypeAndId(0xC9, UploadSonarId)).at(0).bytes;
    ASSERT_EQ(zoom.size(), 28u);
    EXPECT_EQ(zoom[8] & 1, 1) << "zoom on";
    EXPECT_EQ(zoom[26] | (zoom[27] << 8), static_cast<int>(1.5 * 1638));
}

} // namespace
} // namespace lmr::test
