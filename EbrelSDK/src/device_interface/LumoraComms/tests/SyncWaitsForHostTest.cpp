// A host's sync functions (roll, sector angle, time) wait for a lock of the
// host's own, which the host's other thread holds while it deletes the sonar
// (or hub) through an export. The detection record (or hub serial data) that
// asks for them comes from a simulated sonar (or hub) over UDP on loopback,
// on LumoraHal's I/O thread. No library lock is held around the sync
// functions, so the deletion completes while they wait; the record of a
// removed sonar is dropped, not handed on.
#include "support/Eventually.h"

#include "LumoraComms/LmrHubExports.h"
#include "LumoraComms/LumoraComms.h"
#include "sonarsim/DetectionRecords.h"
#include "sonarsim/HubMessages.h"
#include "sonarsim/SonarSimulator.h"
#include "transport/LockOrder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace lmr::test {
namespace {

using namespace std::chrono_literals;

constexpr auto Patience = 60s;
// Longer than any routing pass on a loaded machine; a deletion still waiting
// then is waiting for the sync function.
constexpr auto DeletionBound = 20s;
constexpr uint32_t RecordSequence = 7;
constexpr size_t RecordPingNumberOffset = 12;   // in the record the host's handler gets

// A lock of the host's own. A test that has seen the deadlock gives the
// waiter up, so that the suite goes on.
class HostLock {
public:
    void lock()
    {
        std::unique_lock<std::mutex> guard(m_mutex);
        m_changed.wait(guard, [this] { return !m_held; });
        m_held = true;
    }
    // False when given up while another holds the lock.
    bool lockUnlessAbandoned()
    {
        std::unique_lock<std::mutex> guard(m_mutex);
        m_changed.wait(guard, [this] { return !m_held || m_abandoned; });
        if (m_held)
            return false;
        m_held = true;
        return true;
    }
    void unlock()
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_held = false;
        m_changed.notify_all();
    }
    void abandon()
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_abandoned = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_held = false;
    bool m_abandoned = false;
};

enum class Blocking { Roll, Sector, Time };

// What the host sees of one case; the sync functions and the handler reach
// the current one.
struct HostSide {
    Blocking blocking = Blocking::Roll;
    HostLock hostLock;
    std::atomic<int> waits{0};
    std::atomic<bool> lockHeld{false};
    std::promise<void> entered;
    std::atomic<bool> returned{false};
    std::atomic<int> statusAfterReturn{0};
    std::atomic<int> recordsOfTheSequence{0};
};

// Each call takes its own share of the current case, so a callback still
// running when the case ends never reads a side that has gone.
std::shared_ptr<HostSide> g_host;
std::shared_ptr<HostSide> currentHost() { return std::atomic_load(&g_host); }
void setHost(std::shared_ptr<HostSide> host) { std::atomic_store(&g_host, std::move(host)); }

void waitForTheHost(Blocking which)
{
    const std::shared_ptr<HostSide> host = currentHost();
    if (!host)
        return;
    host->lockHeld = host->lockHeld || lockorder::holdsLock();
    if (which != host->blocking || host->waits.fetch_add(1) != 0)
        return;
    host->entered.set_value();
    if (host->hostLock.lockUnlessAbandoned())
        host->hostLock.unlock();
    host->returned = true;
}

void rollSync(double, uint16_t, float* roll)
{
    waitForTheHost(Blocking::Roll);
    *roll = 1.0f;
}

void sectorSync(uint16_t, float* first, float* second)
{
    waitForTheHost(Blocking::Sector);
    *first = -20.0f;
    *second = 20.0f;
}

uint8_t timeSync(uint64_t, int32_t* seconds, int32_t* microseconds)
{
    waitForTheHost(Blocking::Time);
    *seconds = 1700000000;
    *microseconds = 0;
    return 1;
}

void handler(int32_t type, int32_t, void* data)
{
    const std::shared_ptr<HostSide> host = currentHost();
    if (!host)
        return;
    if (type == handler::SonarStatus && host->returned)
        ++host->statusAfterReturn;
    if (type == handler::DetectionData && data) {
        uint32_t sequence = 0;
        std::memcpy(&sequence, static_cast<const uint8_t*>(data) + RecordPingNumberOffset, sizeof sequence);
        if (sequence == RecordSequence)
            ++host->recordsOfTheSequence;
    }
}

sonarsim::DetectionRecord recordOf(uint16_t sonarId)
{
    sonarsim::DetectionRecord r;
    r.sonarId = sonarId;
    r.sequence = RecordSequence;
    r.pingTimeMicroseconds = 3'000'000;
    for (uint32_t i = 0; i < 64; ++i)
        r.beams.push_back({1000 + i, static_cast<uint16_t>(i), 0});
    return r;
}

enum class Device { Sonar, Hub };

struct Case {
    const char* name;
    Blocking blocking;
    Device device;
    uint16_t id;
};
constexpr Case Cases[] = {
    {"the roll sync function waits", Blocking::Roll, Device::Sonar, 0x3321},
    {"the sector-angle sync function waits", Blocking::Sector, Device::Sonar, 0x3322},
    {"the time sync function waits (a sonar's survey output)", Blocking::Time, Device::Sonar, 0x3323},
    {"the time sync function waits (a hub's survey output)", Blocking::Time, Device::Hub, 0x3324},
};

sonarsim::Bytes hubSerialDataOf(uint16_t hubId)
{
    sonarsim::HubSerialData data;
    data.header.deviceId = hubId;
    data.entries.push_back({2, 'A', 4'000'000});
    return sonarsim::encode(data);
}

bool listed(Device device, uint16_t id)
{
    uint16_t ids[64] = {};
    const uint32_t count = device == Device::Sonar ? LMRX_GetSonars(ids) : LMRHUB_GetHubs(ids);
    for (uint32_t i = 0; i < count; ++i)
        if (ids[i] == id)
            return true;
    return false;
}

class LmrSyncWaitsForTheHost : public ::testing::Test {
protected:
    void SetUp() override
    {
        sonarsim::SimulatorConfig config;
        for (const Case& c : Cases) {
            if (c.device == Device::Hub) {
                sonarsim::SimulatedHub hub;
                hub.id = c.id;
                config.hubs.push_back(hub);
                continue;
            }
            sonarsim::SimulatedSonar sonar;
            sonar.id = c.id;
            sonar.modelCode = 0;
            config.sonars.push_back(sonar);
        }
        config.statusInterval = 10ms;
        simulator = std::make_unique<sonarsim::SonarSimulator>(config);
        simulator->start();
        ASSERT_EQ(LMR_StartLumoraNetworkWithResult(0), 1u);
        LMR_SetHandlerFunction(&handler);
        LMR_SetActiveRollCorrection(1);
        LMR_SetRollSyncFunction(&rollSync);
        LMR_SetSectorAngleSyncFunction(&sectorSync);
        LMR_SetTimeSyncFunction(&timeSync);
        // Mode 3 records go to a loopback port nobody reads.
        LMR_SetSurveyNetworkMode("127.0.0.1", 52977, 3, 30000);
    }

    void TearDown() override
    {
        LMR_SetHandlerFunction(nullptr);
        LMR_SetRollSyncFunction(nullptr);
        LMR_SetSectorAngleSyncFunction(nullptr);
        LMR_SetTimeSyncFunction(nullptr);
        LMR_SetActiveRollCorrection(0);
        LMR_SetSurveyNetworkMode("", 0, 0, 30000);
        setHost(nullptr);
        LMR_StopLumoraNetwork();
        LMRX_DeleteSonarID(0);
        simulator->stop();
    }

    std::unique_ptr<sonarsim::SonarSimulator> simulator;
};

TEST_F(LmrSyncWaitsForTheHost, ADeletionOnTheHostsOtherThreadCompletesWhileASyncFunctionWaitsForIt)
{
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.name);
        const auto shared = std::make_shared<HostSide>();
        HostSide& host = *shared;
        host.blocking = c.blocking;
        setHost(shared);
        // Known to the library from here; commands go to the simulator.
        if (c.device == Device::Sonar) {
            LMRX_UseAltSonarIPAddress(c.id, 127, 0, 0, 1, 255, 0, 0, 0);
            LMRX_TxToAltIPAddress(c.id, 1);
            if (c.blocking == Blocking::Time)
                LMRX_SetSurveyNetworkEnable(c.id, 1);
        } else {
            LMRHUB_UseAltDeviceIPAddress(c.id, 127, 0, 0, 1, 255, 0, 0, 0);
            LMRHUB_TxToAltIPAddress(c.id, 1);
            LMRHUB_SetSurveyNetworkEnable(c.id, 1);
        }

        const std::shared_future<void> entered = host.entered.get_future().share();
        std::promise<void> holding;
        std::promise<void> deletion;
        const std::future<void> deletionDone = deletion.get_future();
        std::atomic<uint32_t> deletedCount{0};
        std::thread hostThread([&] {
            host.hostLock.lock();
            holding.set_value();
            if (entered.wait_for(Patience) == std::future_status::ready)
                deletedCount = c.device == Device::Sonar ? LMRX_DeleteSonarID(c.id) : LMRHUB_DeleteDeviceID(c.id);
            deletion.set_value();
            host.hostLock.unlock();
        });
        holding.get_future().wait();

        std::unique_ptr<sonarsim::DetectionSender> sender;
        if (c.device == Device::Sonar) {
            sender = std::make_unique<sonarsim::DetectionSender>(*simulator, c.id);
            sender->send(recordOf(c.id));
        } else {
            simulator->sendRaw(hubSerialDataOf(c.id), sonarsim::Channel::Hub);
        }
        const bool called = entered.wait_for(Patience) == std::future_status::ready;
        const bool deletedInTime = called && deletionDone.wait_for(DeletionBound) == std::future_status::ready;
        if (!deletedInTime)
            host.hostLock.abandon();   // the deadlock: let the sync function go so the suite goes on
        hostThread.join();

        ASSERT_TRUE(called) << "the sync function was never called";
        EXPECT_TRUE(deletedInTime) << "the deletion waited for a routing pass that waits for the host";
        EXPECT_EQ(deletedCount.load(), 1u);
        EXPECT_FALSE(host.lockHeld.load()) << "a sync function ran under a library lock";

        // The routing thread has finished with the record once a later
        // status has reached the handler: the removed sonar's record was
        // dropped, and the device did not come back.
        ASSERT_TRUE(testsupport::eventually([&] { return host.statusAfterReturn > 0; }, Patience));
        EXPECT_EQ(host.recordsOfTheSequence.load(), 0);
        EXPECT_FALSE(listed(c.device, c.id));
        setHost(nullptr);
    }
}

} // namespace
} // namespace lmr::test
