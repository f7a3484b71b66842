// The library through its exports, against the sonar simulator on loopback.
#include "support/Eventually.h"
#include "HandlerRecorder.h"

#include "LumoraComms/LumoraComms.h"
#include "sonarsim/SonarSimulator.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

namespace lmr::test {
namespace {

using namespace std::chrono_literals;

constexpr uint16_t SimulatedId = 0x1234;

using testsupport::eventually;

uint16_t le16(const std::vector<uint8_t>& b, size_t offset) { return static_cast<uint16_t>(b[offset] | (b[offset + 1] << 8)); }

class LmrSimulatorIntegration : public ::testing::Test {
protected:
    void SetUp() override
    {
        HandlerRecorder::instance().clear();
        sonarsim::SimulatorConfig config;
        sonarsim::SimulatedSonar sonar;
        sonar.id = SimulatedId;
        config.sonars.push_back(sonar);
        config.statusInterval = 0ms;   // status only on demand
        simulator = std::make_unique<sonarsim::SonarSimulator>(config);
        simulator->start();
        ASSERT_EQ(LMR_StartLumoraNetworkWithResult(0), 1u);
        EXPECT_EQ(LMR_SetLumoraSoftwareMode("QuillC"), 5);
        LMR_SetHandlerFunction(&HandlerRecorder::handler);
    }

    void TearDown() override
    {
        LMR_SetHandlerFunction(nullptr);
        LMR_StopLumoraNetwork();
        LMRX_DeleteSonarID(0);
        simulator->stop();
        HandlerRecorder::instance().clear();
    }

    // Commands go to the simulator on loopback, never to the default address.
    void aimAtLoopback(uint16_t id)
    {
        LMRX_UseAltSonarIPAddress(id, 127, 0, 0, 1, 255, 0, 0, 0);
        LMRX_TxToAltIPAddress(id, 1);
    }

    static HandlerRecorder& recorder() { return HandlerRecorder::instance(); }
    std::unique_ptr<sonarsim::SonarSimulator> simulator;
};

TEST_F(LmrSimulatorIntegration, HandlerGetsTheAdapterListAtRegistration)
{
    EXPECT_EQ(recorder().count(handler::AdapterList), 1u);
    EXPECT_EQ(LMR_SetHandlerFunction(nullptr), 0u);
    recorder().clear();
    LMR_SetHandlerFunction(&HandlerRecorder::handler);
    const auto lists = recorder().callsOfType(handler::AdapterList);
    ASSERT_EQ(lists.size(), 1u);   // before the call returned
    for (const auto& text : lists[0].texts)
        EXPECT_EQ(text.find("127.0.0.1"), std::string::npos) << text;
}

TEST_F(LmrSimulatorIntegration, StopAndStartAgain)
{
    LMR_SetHandlerFunction(nullptr);
    LMR_StopLumoraNetwork();
    LMR_StopLumoraNetwork();
    ASSERT_EQ(LMR_StartLumoraNetworkWithResult(0), 1u);
    LMR_SetHandlerFunction(&HandlerRecorder::handler);
    recorder().setMessageCopyLength(112);
    simulator->sendStatus(SimulatedId);
    EXPECT_TRUE(eventually([] { return recorder().count(handler::SonarStatus) > 0; }));
}

TEST_F(LmrSimulatorIntegration, StatusOfAnUnknownIdReachesTheHandlerWithoutCreatingASonar)
{
    recorder().setMessageCopyLength(112);
    simulator->sendStatus(SimulatedId);
    ASSERT_TRUE(eventually([] { return recorder().count(handler::SonarStatus) == 1; }));
    const auto report = recorder().callsOfType(handler::SonarStatus)[0];
    EXPECT_EQ(report.length, -1);
    EXPECT_EQ(report.bytes[0], '@');
    EXPECT_EQ(le16(report.bytes, 2), SimulatedId);
    EXPECT_EQ(le16(report.bytes, 94) & 0x2000, 0);   // no sonar object, so not reachable
    EXPECT_EQ(LMRX_GetSonars(nullptr), 0u);
}

TEST_F(LmrSimulatorIntegration, NewIdCreatesExactlyOneSonarThatBecomesReachable)
{
    aimAtLoopback(SimulatedId);
    EXPECT_EQ(LMRX_GetSonars(nullptr), 1u);
    EXPECT_NE(LMRX_SendLumoraStayAlive(SimulatedId), 0u);
    EXPECT_EQ(LMRX_GetSonars(nullptr), 1u);
    uint16_t ids[1] = {};
    LMRX_GetSonars(ids);
    EXPECT_EQ(ids[0], SimulatedId);
    ASSERT_TRUE(simulator->waitForMessage(sonarsim::ofTypeAndId(0x20, SimulatedId), 5s).has_value());

    recorder().setMessageCopyLength(112);
    simulator->sendStatus(SimulatedId);
    ASSERT_TRUE(eventually([] { return recorder().count(handler::SonarStatus) == 1; }));
    EXPECT_NE(le16(recorder().callsOfType(handler::SonarStatus)[0].bytes, 94) & 0x2000, 0);
    EXPECT_EQ(LMRX_DeleteSonarID(SimulatedId), 1u);
    EXPECT_EQ(LMRX_GetSonars(nullptr), 0u);
}

TEST_F(LmrSimulatorIntegration, ShortStatusIsDropped)
{
    auto status = simulator->statusOf(SimulatedId);
    simulator->sendStatus(status, 60);
    // A whole one after it: the receive path takes datagrams in order, so
    // once this one is seen the short one has had its turn.
    simulator->sendStatus(status);
    ASSERT_TRUE(eventually([] { return recorder().count(handler::SonarStatus) >= 1; }));
    EXPECT_EQ(recorder().count(handler::SonarStatus), 1u);
}

TEST_F(LmrSimulatorIntegration, CommandsArriveByteForByte)
{
    aimAtLoopback(SimulatedId);
    // The sonar learns its link (Ethernet) and version from a status after the
    // handler has seen it; the second status's record shows that the first
    // one was handled through.
    simulator->sendStatus(SimulatedId);
    simulator->sendStatus(SimulatedId);
    ASSERT_TRUE(eventually([] { return recorder().count(handler::SonarStatus) == 2; }));
    const uint8_t v = 2;   // the simulated sonar's link version, taken from its status
    auto header = [&](uint8_t type, uint8_t destination) {
        return std::vector<uint8_t>{type, v, 0x34, 0x12, 0, 0, destination, 1};
    };
    auto plus = [](std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };

    struct Case {
        uint8_t type;
        std::function<uint32_t()> call;
        std::vector<uint8_t> expected;
    };
    const Case cases[] = {
        {0x20, [] { return LMRX_SendLumoraStayAlive(SimulatedId); }, header(0x20, 2)},
        {0x25, [] { return LMRX_ReadFlashInfoBlock(SimulatedId, 3); }, plus(header(0x25, 2), {3, 0, 0, 0})},
        {0x23, [] { return LMRX_ReadFromFlash(SimulatedId, 0x00123456); },
         plus(header(0x23, 2), {0x56, 0x34, 0x12, 0})},
        {0x30, [] { return LMRX_RequestRetry(SimulatedId, 2, 0x0102, 3); },
         plus(header(0x30, 2), {2, 0, 0x02, 0x01, 3, 0, 0, 0})},
        {0x38, [] { return LMRX_SendResetMaxTempsCommand(SimulatedId); }, plus(header(0x38, 2), {0xFF, 0xFF})},
        {0x31, [] { return LMRX_SendLumoraNetworkConfig(SimulatedId); },
         plus(header(0x31, 2), {15, 15, 0, 0, 0x16, 0x05, 0x50, 0xC3, 0, 0, 0x00, 0x01, 0x10, 0x27})},
        {0x37, [] {
             LMRX_SetOfflineConfigVGAPowerUp(SimulatedId, 1);
             return LMRX_SendLumoraOfflineConfig(SimulatedId);
         },
         std::vector<uint8_t>{0x37, 2, 0x34, 0x12, 0, 0, 2, 1, 2}},
        {0x32, [] {
             LMRX_MDIOInit(SimulatedId);
             LMRX_MDIOAddVDSLReg(SimulatedId, 0x1234, 0x05);
             return LMRX_MDIOSend(SimulatedId);
         },
         plus(header(0x32, 2), {14, 0, 83, 0, 16, 0, 0x34, 0x12, 83, 0, 17, 0, 0x01, 0x05})},
        {0x2B, [] { return LMRX_RebootSonar(SimulatedId); }, plus(header(0x2B, 2), {1, 0, 0, 0})},
    };
    for (const auto& c : cases) {
        simulator->clearReceived();
        EXPECT_NE(c.call(), 0u) << std::hex << int(c.type);
        const auto received = simulator->waitForMessage(sonarsim::ofTypeAndId(c.type, SimulatedId), 5s);
        ASSERT_TRUE(received.has_value()) << std::hex << int(c.type);
        EXPECT_EQ(received->bytes, c.expected) << std::hex << int(c.type);
    }
}

TEST_F(LmrSimulatorIntegration, FlashWriteIsAcknowledgedAndReadBack)
{
    aimAtLoopback(SimulatedId);
    std::vector<uint8_t> data(1024);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i ^ 0x5A);
    recorder().setMessageCopyLength(1040);
    EXPECT_EQ(LMRX_WriteToFlash(SimulatedId, 0x1000, 1, data.data()), 1u);
    ASSERT_TRUE(eventually([] {
        return recorder().count(handler::Acknowledgment) == 1 && recorder().count(handler::FlashBlock) == 1;
    }));
    const auto block = recorder().callsOfType(handler::FlashBlock)[0].bytes;
    EXPECT_EQ(std::vector<uint8_t>(block.begin() + 16, block.end()), data);
    EXPECT_EQ(simulator->readFlash(SimulatedId, 0x1000, 1024), data);

    EXPECT_EQ(LMRX_WriteToFlash(SimulatedId, 0x7C0000, 1, data.data()), 0u);   // protected block
    std::this_thread::sleep_for(50ms);
    EXPECT_TRUE(simulator->received(sonarsim::ofTypeAndId(0x22, SimulatedId)).size() == 1);
}

TEST(LmrExports, VersionStrings)
{
    const std::string expected = "1.10.04.04";
    EXPECT_EQ(LMR_GetVNumStringLen(), expected.size());
    char buffer[256];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(LMR_GetVNumString(buffer, 254), 254u);
    EXPECT_EQ(std::string(buffer), expected);
    std::memset(buffer, 'x', sizeof buffer);
    LMR_GetVNumString(buffer, static_cast<uint32_t>(expected.size()));
    EXPECT_EQ(std::string(buffer), expected);
    LMR_GetVNumString(buffer, static_cast<uint32_t>(expected.size() - 1));
    EXPECT_EQ(buffer[0], 0);
    LMR_GetVString(buffer, 254);
    EXPECT_EQ(std::string(buffer), "Lumora Comms V1.10.04.04 Vellmora");
    EXPECT_EQ(LMR_GetVStringLen(), std::strlen("Lumora Comms V1.10.04.04 Vellmora"));
    LMR_GetVString(buffer, 10);
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(LMR_GetDLLLinkVersionNumber(), 2);
}

TEST(LmrExports, LibraryWideSettings)
{
    EXPECT_EQ(LMR_SetLumoraSoftwareMode("Prod"), 3);
    EXPECT_EQ(LMR_SetLumoraSoftwareMode("quill"), 1);
    EXPECT_EQ(LMR_SetActiveRollCorrection(1), 1);
    EXPECT_EQ(LMR_FindMatchingPcAdaptor(0, 0, 1, 1), 1u);
    EXPECT_EQ(LMR_FindMatchingPcAdaptor(9, 9, 0, 1), 0u);
    auto roll = [](double, uint16_t, float*) {};
    EXPECT_EQ(LMR_SetRollSyncFunction(roll), static_cast<LmrRollSyncFunction>(roll));
}

TEST(LmrExports, IdZeroGivesNoSonar)
{
    EXPECT_EQ(LMRX_SendLumoraStayAlive(0), 0u);
    EXPECT_EQ(LMRX_SetHeadType(0, 29), 0u);
    EXPECT_EQ(LMRX_UseAltSonarIPAddress(0, 1, 2, 3, 4, 0, 0, 0, 0), 0u);
    EXPECT_EQ(LMRX_GetSonars(nullptr), 0u);
}

// The boost, clamp and preview of the gain curves are a current head's: any
// other head leaves the caller's outputs as they were, and its boost table.
TEST(LmrExports, GainCurveOutputsOnlyForCurrentHeads)
{
    struct Case {
        uint16_t id;
        uint32_t model;
        bool written;
    };
    for (const Case c : {Case{0x0201, 29, true}, Case{0x0202, 3, false}, Case{0x0203, 31, false}}) {
        SCOPED_TRACE(::testing::Message() << "model " << c.model);
        ASSERT_EQ(LMRX_SetHeadType(c.id, c.model), 1u);
        double b1 = -1, b2 = -1, b3 = -1, clamp = -1, gain = -1, ceiling = -1;
        EXPECT_EQ(LMRX_GetGainBoostParams(c.id, &b1, &b2, &b3), 0u);
        EXPECT_EQ(LMRX_GetGainClamp(c.id, &clamp), 0u);
        LMRX_PreviewGainBoost(c.id, 9, 6.0, 12.0, 30.0, 150.0f, 50.0, &gain, &ceiling);
        if (c.written) {
            EXPECT_EQ(b1, 6.0);
            EXPECT_EQ(b2, 12.0);
            EXPECT_EQ(b3, 30.0);
            EXPECT_EQ(clamp, 95.0);
            EXPECT_EQ(gain, 9.0);
            EXPECT_EQ(ceiling, 12.0);
        } else {
            for (double v : {b1, b2, b3, clamp, gain, ceiling})
                EXPECT_EQ(v, -1.0);
        }
        EXPECT_EQ(LMRX_DeleteSonarID(c.id), 1u);
    }
}

TEST(LmrExports, StoresAndRangeChecks)
{
    constexpr uint16_t id = 0x0101;
    EXPECT_EQ(LMRX_SetHeadType(id, 29), 1u);
    EXPECT_EQ(LMRX_SetHeadType(id, 29), 0u);   // unchanged
    EXPECT_EQ(LMRX_GetLumoraFrequency(id), 1205633u);   // dual-frequency head at its high frequency
    EXPECT_EQ(LMRX_GetLumoraModFrequency(id), 150704u);

    uint8_t a[4] = {}, m[4] = {};
    EXPECT_EQ(LMRX_UseAltSonarIPAddress(id, 127, 0, 0, 1, 255, 255, 0, 0), 1u);
    EXPECT_EQ(LMRX_UseAltSonarIPAddress(id, 127, 0, 0, 2, 255, 255, 0, 0), 0u);
    LMRX_GetAltSonarIPAddress(id, &a[0], &a[1], &a[2], &a[3], &m[0], &m[1], &m[2], &m[3]);
    EXPECT_EQ(a[0], 127);
    EXPECT_EQ(a[3], 2);
    EXPECT_EQ(m[1], 255);

    uint8_t g1 = 0, g2 = 0;
    LMRX_SetNetworkIFGs(id, 20, 21);
    EXPECT_NE(LMRX_GetNetworkIFGs(id, &g1, &g2), 0u);
    EXPECT_EQ(g1, 20);
    EXPECT_EQ(g2, 21);
    LMRX_SetNetworkInterPacketGap(id, 0x1234);
    EXPECT_EQ(LMRX_GetNetworkInterPacketGap(id), 0x1234u);
    LMRX_SetNetworkConfigToDefaults(id);
    EXPECT_EQ(LMRX_GetNetworkInterPacketGap(id), 0u);
    LMRX_GetNetworkIFGs(id, &g1, &g2);
    EXPECT_EQ(g1, 20);   // the gaps are kept

    EXPECT_EQ(LMRX_MDIOInit(id), 0u);
    for (int i = 0; i < 1024; ++i)
        ASSERT_EQ(LMRX_MDIOAddSwitchToEthernet(id), 1u);
    EXPECT_EQ(LMRX_MDIOAddSwitchToVDSL(id), 0u);   // the list is full
    EXPECT_EQ(LMRX_MDIOAddVDSLReg(id, 1, 2), 0u);

    EXPECT_EQ(LMRX_SetSurveyNetworkEnable(id, 0x10003), 3u);
    EXPECT_EQ(LMRX_RequestRetry(id, 3, 0, 1), 1u);   // request type above 2: nothing sent
    EXPECT_EQ(LMRX_RequestRetry(id, 1, 0, 1), 0u);   // the link is not known yet
    EXPECT_EQ(LMRX_DeleteSonarID(id), 1u);
}

// The read-backs of what the sonar was given, by model group: a current
// head through its gain coefficients, a profiler through its range-table
// record.
class LmrReadBacks : public LmrSimulatorIntegration, public ::testing::WithParamInterface<uint8_t> {
protected:
    void SetUp() override
    {
        LmrSimulatorIntegration::SetUp();
        simulator->stop();
        sonarsim::SimulatorConfig config;
        sonarsim::SimulatedSonar sonar;
        sonar.id = SimulatedId;
        sonar.modelCode = GetParam();
        config.sonars.push_back(sonar);
        config.statusInterval = 0ms;
        simulator = std::make_unique<sonarsim::SonarSimulator>(config);
        simulator->start();
    }
};

TEST_P(LmrReadBacks, GiveWhatWasSentToTheSonarNotWhatIsAskedSince)
{
    const bool profiler = GetParam() == 3;
    aimAtLoopback(SimulatedId);
    LMRX_SetHeadType(SimulatedId, GetParam());
    simulator->sendStatus(SimulatedId);
    ASSERT_TRUE(eventually([] { return recorder().count(handler::SonarStatus) == 1; }));
    LMRX_AutoPingConfig(SimulatedId, 30.0f, 50, 1500.0f);
    LMRX_SetRangeCompression(SimulatedId, 3, 1);
    ASSERT_NE(LMRX_SendLumoraPingConfig(SimulatedId), 0u);
    const auto sent = simulator->waitForMessage(sonarsim::ofTypeAndId('!', SimulatedId), 5s);
    ASSERT_TRUE(sent.has_value());
    const uint16_t endRange = le16(sent->bytes, 22);
    const uint16_t rangeCode = le16(sent->bytes, 44);
    const uint16_t speedOfSound = le16(sent->bytes, 48);
    const uint16_t compression = le16(sent->bytes, 52);
    ASSERT_NE(endRange, 0);
    ASSERT_TRUE(eventually([&] { return LMRX_GetEndRange(SimulatedId) == endRange; }));

    // Asked again but not sent: the read-backs keep what the sonar was given.
    LMRX_SetEndRange(SimulatedId, endRange + 100u);
    LMRX_SetSpeedOfSound(SimulatedId, speedOfSound + 50u);
    LMRX_SetRangeCompression(SimulatedId, 5, 0);
    LMRX_ConfigureChirpMode(SimulatedId, (rangeCode >> 15) ? 0 : 1);
    EXPECT_EQ(LMRX_GetEndRange(SimulatedId), endRange);
    uint16_t value = 0, lower = 0, upper = 0;
    LMRX_GetSpeedOfSound(SimulatedId, &value, &lower, &upper);
    EXPECT_EQ(value, speedOfSound);
    if (profiler) {
        EXPECT_EQ(LMRX_GetActiveChirpMode(SimulatedId), (rangeCode >> 15) & 1u);
        uint16_t level = 0xFFFF, flag = 0xFFFF;
        EXPECT_EQ(LMRX_GetRangeCompression(SimulatedId, &level, &flag), 1u);
        EXPECT_EQ(level, compression & 0x0F);
        EXPECT_EQ(flag, (compression >> 8) & 1);
    }
}

INSTANTIATE_TEST_SUITE_P(ByModelGroup, LmrReadBacks, ::testing::Values(uint8_t(29), uint8_t(3)));

} // namespace
} // namespace lmr::test
