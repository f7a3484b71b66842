#include "console/CommonDevice.h"
#include "console/SyncPinging.h"
#include "console/tests/ManualTime.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

namespace lumoratest {
namespace {

using namespace std::chrono_literals;
using console::SyncPinging;

// A sonar as the synchronisation sees it: its answers set by the test, its
// requests, cleared flags and property 29 counted.
class SyncSonar : public console::CommonDevice {
public:
    SyncSonar(uint16_t id, uint32_t sector, bool synchronisable = true) : CommonDevice(id, 12, 1), sector(sector), synchronisable(synchronisable) {}

    void process() override {}
    uint32_t setParam(uint32_t, uint32_t, const void*) override { return 0; }
    uint32_t getParam(uint32_t, uint32_t, void*) override { return 0; }
    uint32_t setProperty(uint32_t id, uint32_t size, const void* data) override
    {
        if (id == 29 && size == 4)
            std::memcpy(&synchronised, data, 4);
        return 0;
    }
    uint32_t getProperty(uint32_t id, uint32_t size, void* output) override
    {
        if (id == 7 && size == 4)
            std::memcpy(output, &pingMode, 4);
        return 0;
    }
    void onMessage(uint32_t, uint32_t, int32_t, const uint8_t*) override {}
    void setRequestFlag() override
    {
        flagB = true;
        ++requests;
    }
    void clearRequestFlags() override
    {
        flagA = false;
        flagB = false;
        ++clears;
    }
    bool getFlagA() const override { return flagA; }
    bool getFlagB() const override { return flagB; }
    bool canSynchronise() const override { return synchronisable; }
    uint32_t sectorIndex() const override { return sector; }
    bool isSimultaneousPing() const override { return simultaneous; }
    void touchConfig() override { ++touched; }

    // The sonar sent its ping.
    void pinged(SyncPinging& sync, uint32_t expectedMs = 0)
    {
        flagA = true;
        sync.onPingDone(*this, expectedMs);
    }

    uint32_t sector;
    bool synchronisable;
    bool simultaneous = false;
    uint32_t pingMode = 0;
    std::atomic<bool> flagA { false };
    std::atomic<bool> flagB { false };
    uint32_t synchronised = 99;
    int requests = 0;
    int clears = 0;
    int touched = 0;
};

class SyncPingingTest : public ::testing::Test {
protected:
    consoletest::ManualTime time;
    SyncPinging sync;
};

// A sonar whose first property-29 write stops before it lands until the
// test lets it go, as a thread preempted in the middle of its write.
class HeldWriteSonar : public SyncSonar {
public:
    using SyncSonar::SyncSonar;

    uint32_t setProperty(uint32_t id, uint32_t size, const void* data) override
    {
        if (id == 29) {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (!m_writing) {
                m_writing = true;
                m_changed.notify_all();
                m_changed.wait(lock, [this] { return m_released; });
            }
        }
        return SyncSonar::setProperty(id, size, data);
    }
    void waitUntilWriting()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_writing; });
    }
    void release()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_writing = false;
    bool m_released = false;
};

// The first sonar's listing (alone: property 29 is 0) is still being written
// on one thread when the second sonar's listing (both: 1) is decided and
// written on another. The older value lands last, but must not stay.
TEST_F(SyncPingingTest, AnOlderPlanLandingLastDoesNotLeaveASonarUnsynchronised)
{
    auto first = std::make_shared<HeldWriteSonar>(1, 0);
    auto second = std::make_shared<SyncSonar>(2, 1);
    std::thread listing([&] { sync.update(first, true); });
    first->waitUntilWriting();
    sync.update(second, true);
    first->release();
    listing.join();
    EXPECT_EQ(sync.synchronisedCount(), 2u);
    EXPECT_EQ(first->synchronised, 1u);
    EXPECT_EQ(second->synchronised, 1u);
}

TEST_F(SyncPingingTest, OneSynchronisableSonarRunsNoCycle)
{
    auto sonar = std::make_shared<SyncSonar>(1, 0);
    auto other = std::make_shared<SyncSonar>(2, 0, false);
    sync.update(sonar, true);
    sync.update(other, true);
    EXPECT_EQ(sonar->synchronised, 0u);
    EXPECT_EQ(other->synchronised, 0u);
    EXPECT_EQ(sonar->requests, 0);
    EXPECT_EQ(sync.synchronisedCount(), 1u);
    sonar->pinged(sync);
    EXPECT_EQ(other->requests, 0);
}

TEST_F(SyncPingingTest, SectorOrderDecidesWhoPingsFirst)
{
    auto second = std::make_shared<SyncSonar>(1, 1);
    auto first = std::make_shared<SyncSonar>(2, 0);
    sync.update(second, true);
    sync.update(first, true);
    EXPECT_EQ(sync.ids(), (std::vector<uint32_t> {2, 1}));
    EXPECT_EQ(first->synchronised, 1u);
    EXPECT_EQ(second->synchronised, 1u);
    EXPECT_EQ(first->requests, 1);
    EXPECT_EQ(second->requests, 0);

    first->pinged(sync);   // the cycle starts overdue: the next sonar is asked at once
    EXPECT_EQ(second->requests, 1);
    const int clearsBefore = first->clears;
    second->pinged(sync);  // everyone pinged: a new cycle
    EXPECT_EQ(first->clears, clearsBefore + 1);
    EXPECT_EQ(first->requests, 2);
}

TEST_F(SyncPingingTest, SimultaneousSonarsShareACycle)
{
    auto a = std::make_shared<SyncSonar>(1, 0);
    auto b = std::make_shared<SyncSonar>(2, 1);
    auto c = std::make_shared<SyncSonar>(3, 2);
    a->simultaneous = true;
    b->simultaneous = true;
    sync.update(a, true);
    sync.update(b, true);
    sync.update(c, true);
    EXPECT_EQ(a->requests, b->requests);
    EXPECT_GE(a->requests, 1);
    EXPECT_EQ(c->requests, 0);
}

TEST_F(SyncPingingTest, OverrunCycleIsRestartedOverdue)
{
    auto a = std::make_shared<SyncSonar>(1, 0);
    auto b = std::make_shared<SyncSonar>(2, 1);
    sync.update(a, true);
    sync.update(b, true);
    sync.bookkeeping();
    // A ping that ends early in a cycle of long pings clears the overdue mark.
    a->pinged(sync, 400);
    EXPECT_FALSE(sync.overdue());
    EXPECT_EQ(b->requests, 0);

    time.advance(1001ms);
    sync.bookkeeping();
    EXPECT_TRUE(sync.overdue());
    EXPECT_EQ(a->touched, 1);
    EXPECT_EQ(b->touched, 1);
    EXPECT_EQ(a->requests, 2);
    a->pinged(sync);
    EXPECT_EQ(b->requests, 1);
}

TEST_F(SyncPingingTest, ListChangesAndBursts)
{
    auto a = std::make_shared<SyncSonar>(1, 0);
    sync.update(a, true);
    sync.update(a, true);
    EXPECT_EQ(sync.ids(), std::vector<uint32_t> {1});
    EXPECT_FALSE(sync.burstWanted());

    auto freeRunning = std::make_shared<SyncSonar>(2, 0, false);
    sync.update(freeRunning, true);
    EXPECT_TRUE(sync.burstWanted());
    freeRunning->pingMode = 1;
    EXPECT_FALSE(sync.burstWanted());
    sync.requestAll();
    EXPECT_EQ(freeRunning->requests, 1);

    sync.update(freeRunning, false);
    EXPECT_EQ(sync.ids(), std::vector<uint32_t> {1});
    a.reset();   // a device gone without a notice drops out
    EXPECT_TRUE(sync.ids().empty());
}

} // namespace
} // namespace lumoratest
