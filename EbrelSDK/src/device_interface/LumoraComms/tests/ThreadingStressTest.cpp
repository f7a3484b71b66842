// Two simulated sonars ping while host threads drive the configuration and
// command exports and the handler calls back into the library. Run under
// ThreadSanitizer by the tsan flavour: no report and no hang is the pass.
#include "support/Eventually.h"

#include "LumoraComms/LumoraComms.h"
#include "sonarsim/SonarSimulator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace lmr::test {
namespace {

using namespace std::chrono_literals;

constexpr uint16_t ProfilerId = 0x3101;   // head type 3: its configuration asks whether a ping is in progress
constexpr uint16_t ImagerId = 0x3102;     // head type 28
constexpr int PingsPerSonar = 120;
constexpr int HostLoops = 300;

struct Counts {
    std::atomic<int> profilerTails{0};
    std::atomic<int> imagerTails{0};
    std::atomic<int> handlerExportCalls{0};
};
Counts g_counts;

uint16_t idOf(const void* record)
{
    const auto* b = static_cast<const uint8_t*>(record);
    return static_cast<uint16_t>(b[2] | (b[3] << 8));
}

// What a back end does: answers a completed ping with the next configuration,
// and looks at the sonar list while it is at it.
void answeringHandler(int32_t type, int32_t, void* data)
{
    if (type != handler::PingTail || !data)
        return;
    const uint16_t id = idOf(data);
    (id == ProfilerId ? g_counts.profilerTails : g_counts.imagerTails)++;
    LMRX_SendLumoraPingConfig(id);
    uint16_t ids[64] = {};
    LMRX_GetSonars(ids);
    LMRX_SetEndRange(id, 400);
    ++g_counts.handlerExportCalls;
}

class LmrThreadingStress : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_counts.profilerTails = 0;
        g_counts.imagerTails = 0;
        g_counts.handlerExportCalls = 0;
        sonarsim::SimulatorConfig config;
        for (const uint16_t id : {ProfilerId, ImagerId}) {
            sonarsim::SimulatedSonar sonar;
            sonar.id = id;
            sonar.modelCode = id == ProfilerId ? 3 : 28;
            config.sonars.push_back(sonar);
        }
        config.statusInterval = 0ms;
        simulator = std::make_unique<sonarsim::SonarSimulator>(config);
        simulator->start();
        ASSERT_EQ(LMR_StartLumoraNetworkWithResult(0), 1u);
        ASSERT_EQ(LMR_SetLumoraSoftwareMode("QuillC"), 5);
        for (const uint16_t id : {ProfilerId, ImagerId}) {
            LMRX_UseAltSonarIPAddress(id, 127, 0, 0, 1, 255, 0, 0, 0);
            LMRX_TxToAltIPAddress(id, 1);
            LMRX_SetHeadType(id, id == ProfilerId ? 3 : 28);
            simulator->sendStatus(id);
        }
        LMR_SetHandlerFunction(&answeringHandler);
    }

    void TearDown() override
    {
        LMR_SetHandlerFunction(nullptr);
        LMR_StopLumoraNetwork();
        LMRX_DeleteSonarID(0);
        simulator->stop();
    }

    std::unique_ptr<sonarsim::SonarSimulator> simulator;
};

void hostLoop(uint16_t id, int loops, std::atomic<int>& finished)
{
    for (int i = 0; i < loops; ++i) {
        LMRX_AutoPingConfig(id, 5.0f + static_cast<float>(i % 40), 50, 1500.0f);
        LMRX_SendLumoraPingConfig(id);
        LMRX_SetEndRange(id, static_cast<uint32_t>(200 + i % 300));
        LMRX_SetNetworkIFGs(id, 15 + i % 10, 15);
        LMRX_SendLumoraNetworkConfig(id);
        LMRX_SetSaturationFilterOn(id, static_cast<uint32_t>(i & 1), 8, 5);
        LMRX_SetStartBeam(id, static_cast<uint32_t>(i % 8));
        LMRX_SendLumoraStayAlive(id);
        LMRX_RequestDiagnosticInfo(id);
        uint8_t gap1 = 0, gap2 = 0;
        LMRX_GetNetworkIFGs(id, &gap1, &gap2);
    }
    ++finished;
}

TEST_F(LmrThreadingStress, PingsExportsAndAnsweringHandlerNeitherHangNorRace)
{
    std::atomic<int> hostsFinished{0};
    std::vector<std::thread> hosts;
    for (const uint16_t id : {ProfilerId, ImagerId, ProfilerId, ImagerId})
        hosts.emplace_back(hostLoop, id, HostLoops, std::ref(hostsFinished));

    std::thread sender([&] {
        for (int k = 0; k < PingsPerSonar; ++k) {
            for (const uint16_t id : {ProfilerId, ImagerId}) {
                sonarsim::PingScript script;
                script.pingId = static_cast<uint8_t>(k % 255);
                script.beamCount = 64;
                script.endLine = 128;   // at least the profiler's minimum range
                script.transducerBit = id == ProfilerId;
                simulator->sendPing(id, script);
            }
            std::this_thread::sleep_for(2ms);   // pacing of the sender, not synchronisation
        }
    });

    sender.join();
    for (auto& host : hosts)
        host.join();
    EXPECT_EQ(hostsFinished, static_cast<int>(hosts.size()));
    // Both sonars' pings reached the handler while the hosts ran, and the
    // handler's own calls into the library returned.
    EXPECT_TRUE(testsupport::eventually([] { return g_counts.profilerTails > 0 && g_counts.imagerTails > 0; }, 30s));
    // Every handler call that began also came back out of its exports (a
    // late retried ping may still be in the handler just now).
    EXPECT_TRUE(testsupport::eventually(
        [] { return g_counts.handlerExportCalls == g_counts.profilerTails + g_counts.imagerTails; }, 30s));
}

} // namespace
} // namespace lmr::test
