// The relayed bridge's time limits and its destruction from its own reports.

#include "FakeKit.h"
#include "Magrelay/HalvornMagrelay.h"
#include "RecordingHost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

namespace {

using namespace magrelay;
using magrelaytest::RecordingHost;
using magrelaytest::Report;
using Reports = std::vector<Report>;
using Clock = std::chrono::steady_clock;

const kit::DeviceId Sensor = fake::makeDeviceId(0x0380ABCDull);

class RelayedLifetime : public ::testing::Test {
protected:
    RelayedLifetime()
    {
        kit.script.scanFinds = {Sensor};
        kit.limits.scan = std::chrono::milliseconds(150);
        kit.limits.processing = std::chrono::milliseconds(150);
    }
    fake::FakeKit kit;
    RecordingHost host;
};

TEST_F(RelayedLifetime, AScanThatNeverReportsEndsAsNoSensorAtItsTimeLimit)
{
    kit.script.scanResult = fake::Delivery::Never;
    auto bridge = std::make_unique<HalvornMagrelay>(&host);
    const auto started = Clock::now();
    ASSERT_TRUE(bridge->startCalibration());
    ASSERT_TRUE(host.waitForEnd());
    EXPECT_GE(Clock::now() - started, kit.limits.scan);
    EXPECT_FALSE(bridge->isInCalibration());
    EXPECT_EQ(kit.callsNamed("mapper.reset").size(), 1u);
    bridge.reset();
    EXPECT_EQ(host.reports(), (Reports{{1, 0}, {2, 0}, {2, 1}}));
}

TEST_F(RelayedLifetime, AProcessingThatNeverFinishesFailsAtItsTimeLimit)
{
    kit.script.processingFinished = fake::Delivery::Never;
    auto bridge = std::make_unique<HalvornMagrelay>(&host);
    ASSERT_TRUE(bridge->startCalibration());
    ASSERT_TRUE(host.waitForReport({5, 0}));
    const auto asked = Clock::now();
    ASSERT_TRUE(bridge->writeResultsToSensor());
    ASSERT_TRUE(host.waitForEnd());
    EXPECT_GE(Clock::now() - asked, kit.limits.processing);
    EXPECT_TRUE(kit.callsNamed("mapper.writeResultToMt").empty());
    bridge.reset();
    EXPECT_EQ(host.reports(), (Reports{{1, 0}, {2, 0}, {4, 0}, {5, 0}, {6, 0}, {9, 0}, {10, 3}}));
}

TEST_F(RelayedLifetime, ANotificationThatComesLateButInTimeCarriesTheRunOn)
{
    kit.limits.scan = std::chrono::seconds(60);
    kit.script.scanResult = fake::Delivery::WhenReleased;
    HalvornMagrelay bridge(&host);
    ASSERT_TRUE(bridge.startCalibration());
    ASSERT_TRUE(host.waitForReport({2, 0}));
    ASSERT_TRUE(kit.release());
    ASSERT_TRUE(host.waitForReport({5, 0}));
}

TEST_F(RelayedLifetime, DestroyedFromItsWorkersReportTheBridgeLetsGo)
{
    HalvornMagrelay* bridge = new HalvornMagrelay(&host);
    auto destroyedOn = std::make_shared<std::promise<std::thread::id>>();
    auto destroyed = destroyedOn->get_future();
    host.setOnReport([bridge, destroyedOn](int state, int) {
        if (state == XSENS_LOGGING) {
            delete bridge;
            destroyedOn->set_value(std::this_thread::get_id());
        }
    });
    ASSERT_TRUE(bridge->startCalibration());
    ASSERT_EQ(destroyed.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_TRUE(destroyed.get() != std::this_thread::get_id()) << "destroyed on the worker's thread";
    // Nothing follows the report the bridge was destroyed in: the mapper is
    // gone, so live data cannot come either.
    EXPECT_FALSE(kit.emitLiveData({Sensor}, {kit::DataPacket{}}));
    EXPECT_EQ(host.reports(), (Reports{{1, 0}, {2, 0}, {4, 0}, {5, 0}}));
}

TEST_F(RelayedLifetime, DestroyedFromTheReportOfItsStartTheCallReturns)
{
    HalvornMagrelay* bridge = new HalvornMagrelay(&host);
    host.setOnReport([&](int state, int) {
        if (state == XSENS_START_REQUESTED)
            delete bridge;
    });
    EXPECT_TRUE(bridge->startCalibration());
    EXPECT_EQ(host.reports(), (Reports{{1, 0}}));
    EXPECT_TRUE(kit.callsNamed("mapper.scanMfmDeviceOnCustomChannel").empty());
}

TEST_F(RelayedLifetime, ANewRunMayStartFromTheLastReportOfTheOldOne)
{
    kit.script.scanFinds.clear();
    std::atomic<int> restarts{0};   // outlives the bridge, whose reports use it
    HalvornMagrelay bridge(&host);
    host.setOnReport([&](int state, int error) {
        if (state == XSENS_SCANNING && error == XSENS_ERR_NO_DEVICE && restarts.fetch_add(1) == 0) {
            EXPECT_TRUE(bridge.startCalibration());
        }
    });
    ASSERT_TRUE(bridge.startCalibration());
    ASSERT_TRUE(host.waitForReport({2, 1}, 2));
    EXPECT_EQ(kit.callsNamed("mapper.scanMfmDeviceOnCustomChannel").size(), 2u);
}

} // namespace
