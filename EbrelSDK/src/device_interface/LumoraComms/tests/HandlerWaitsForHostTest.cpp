// A host's handlers hand work to a thread of the host's own and wait for it,
// as a host that serialises its reactions does. The records arrive from a
// simulated sonar and hub over UDP on loopback, on LumoraHal's I/O thread;
// the other thread deletes a sonar, which waits for the network's routing to
// pause. No library or transport lock is held around the handlers, so the
// deletion completes while they wait.
#include "support/Eventually.h"

#include "LumoraComms/LmrHubExports.h"
#include "LumoraComms/LumoraComms.h"
#include "sonarsim/SonarSimulator.h"
#include "transport/LockOrder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>

namespace lmr::test {
namespace {

using namespace std::chrono_literals;

constexpr uint16_t SimulatedSonar = 0x3301;
constexpr uint16_t HubId = 0x3303;
// Known to the library only: the host's other thread deletes them.
constexpr uint16_t DeletedFromTheSonarHandler = 0x3311;
constexpr uint16_t DeletedFromTheHubHandler = 0x3312;

struct Wait {
    int32_t recordType;
    uint16_t deleted;
    std::atomic<int> waits{0};
    std::atomic<bool> lockHeld{false};
    std::atomic<bool> completedInTime{false};
    std::atomic<bool> waitOver{false};
    std::atomic<uint32_t> deletedCount{0};
    std::future<void> deleting{};   // outlives the handler call, should the deletion hang
};

Wait g_sonarWait{handler::SonarStatus, DeletedFromTheSonarHandler};
Wait g_hubWait{handler::HubDatagram, DeletedFromTheHubHandler};

void waitForTheHost(Wait& wait, int32_t type)
{
    wait.lockHeld = wait.lockHeld || lockorder::holdsLock();
    if (type != wait.recordType || wait.waits.fetch_add(1) != 0)
        return;
    wait.deleting = std::async(std::launch::async, [&wait] { wait.deletedCount = LMRX_DeleteSonarID(wait.deleted); });
    wait.completedInTime = wait.deleting.wait_for(20s) == std::future_status::ready;
    wait.waitOver = true;
}

void sonarHandler(int32_t type, int32_t, void*) { waitForTheHost(g_sonarWait, type); }
void hubHandler(int32_t type, int32_t, void*) { waitForTheHost(g_hubWait, type); }

class LmrHandlerWaitsForTheHost : public ::testing::Test {
protected:
    void SetUp() override
    {
        sonarsim::SimulatorConfig config;
        sonarsim::SimulatedSonar sonar;
        sonar.id = SimulatedSonar;
        sonar.modelCode = 28;
        config.sonars.push_back(sonar);
        sonarsim::SimulatedHub hub;
        hub.id = HubId;
        config.hubs.push_back(hub);
        config.statusInterval = 10ms;
        simulator = std::make_unique<sonarsim::SonarSimulator>(config);
        simulator->start();
        ASSERT_EQ(LMR_StartLumoraNetworkWithResult(0), 1u);
        LMRX_UseAltSonarIPAddress(SimulatedSonar, 127, 0, 0, 1, 255, 0, 0, 0);
        LMRX_TxToAltIPAddress(SimulatedSonar, 1);
        LMRHUB_UseAltDeviceIPAddress(HubId, 127, 0, 0, 1, 255, 0, 0, 0);
        LMRHUB_TxToAltIPAddress(HubId, 1);
        for (const uint16_t id : {DeletedFromTheSonarHandler, DeletedFromTheHubHandler})
            LMRX_UseAltSonarIPAddress(id, 127, 0, 0, 1, 255, 0, 0, 0);   // known to the library from here
        LMR_SetHandlerFunction(&sonarHandler);
        LMRHUB_SetHandlerFunction(&hubHandler);
    }

    void TearDown() override
    {
        LMR_SetHandlerFunction(nullptr);
        LMRHUB_SetHandlerFunction(nullptr);
        for (Wait* wait : {&g_sonarWait, &g_hubWait})
            if (wait->deleting.valid())
                wait->deleting.wait();
        LMR_StopLumoraNetwork();
        LMRX_DeleteSonarID(0);
        simulator->stop();
    }

    std::unique_ptr<sonarsim::SonarSimulator> simulator;
};

TEST_F(LmrHandlerWaitsForTheHost, ADeletionOnTheHostsOtherThreadCompletesWhileTheHandlersWaitForIt)
{
    const bool bothWaited =
        testsupport::eventually([] { return g_sonarWait.waits > 0 && g_hubWait.waits > 0; }, 60s);
    ASSERT_TRUE(bothWaited) << "status records " << g_sonarWait.waits << ", hub datagrams " << g_hubWait.waits;
    for (Wait* wait : {&g_sonarWait, &g_hubWait}) {
        SCOPED_TRACE(wait == &g_sonarWait ? "the sonar's status" : "the hub's datagram");
        ASSERT_TRUE(testsupport::eventually([wait] { return wait->waitOver.load(); }, 60s));
        EXPECT_TRUE(wait->completedInTime.load()) << "the deletion waited for the handler's routing pass";
        EXPECT_EQ(wait->deletedCount.load(), 1u);
        EXPECT_FALSE(wait->lockHeld.load()) << "a handler ran under a library lock";
    }
    uint16_t ids[64] = {};
    const uint16_t count = LMRX_GetSonars(ids);
    for (uint16_t i = 0; i < count; ++i) {
        EXPECT_NE(ids[i], DeletedFromTheSonarHandler);
        EXPECT_NE(ids[i], DeletedFromTheHubHandler);
    }
}

} // namespace
} // namespace lmr::test
