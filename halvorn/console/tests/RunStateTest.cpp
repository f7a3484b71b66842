// Run states of the controller with its worker on the real sonar library
// (inside a private network namespace).
#include "support/Eventually.h"
#include "TestDevice.h"

#include "console/ClientApi.h"
#include "console/DeviceController.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

using namespace console;
using namespace std::chrono_literals;
using consoletest::MessageLog;
using consoletest::TestDevice;

namespace {

DeviceController& controller() { return DeviceController::instance(); }

using testsupport::eventually;

std::shared_ptr<TestDevice> addDevice(uint32_t id, int32_t type, uint32_t timeout = 5)
{
    auto device = std::make_shared<TestDevice>(id, type, 0, timeout);
    DevicePtr added = device;
    EXPECT_TRUE(CommonDevice::addToNodeTable(added));
    return device;
}

void stopAndWait()
{
    controller().setState(runstate::Stop);
    ASSERT_TRUE(eventually([] { return !controller().nodeTable().at(kStatusNode); }));
}

} // namespace

TEST(RunState, StartModesAndRestartAsATable)
{
    struct Step {
        uint32_t set;
        uint32_t state;
        bool started;
    };
    const Step steps[] = {
        {4, 0, false},   // resume and pause are ignored while stopped
        {3, 0, false},
        {0, 0, false},   // values outside 1-12 are ignored
        {13, 0, false},
        {6, 6, true},
        {2, 6, true},    // the mode cannot change without a stop
        {8, 6, true},
        {1, 1, false},
        {2, 2, true},    // a stopped controller starts again
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.set);
        if (step.set == runstate::Standard && controller().state() == runstate::Stop) {
            ASSERT_TRUE(eventually([] { return !controller().nodeTable().at(kStatusNode); }));
        }
        controller().setState(step.set);
        EXPECT_EQ(controller().state(), step.state);
        EXPECT_EQ(controller().started(), step.started);
    }
    // The restarted worker has its permanent devices again and ticks devices.
    EXPECT_NE(controller().nodeTable().at(kStatusNode), nullptr);
    EXPECT_NE(controller().nodeTable().at(kLogSetRecorderNode), nullptr);
    auto device = addDevice(1, 14);
    EXPECT_TRUE(eventually([&] { return device->processed > 2; }));
    stopAndWait();
}

TEST(RunState, PauseAndResumeReturnToTheRememberedMode)
{
    struct Case {
        uint32_t mode;
        uint32_t afterResume;
    };
    for (const Case& c : {Case {9, 9}, Case {6, 2}, Case {12, 12}}) {
        SCOPED_TRACE(c.mode);
        controller().setState(c.mode);
        auto device = addDevice(1, 14);
        auto atNode90 = addDevice(1, 11);
        ASSERT_EQ(atNode90->ownNode(), 90);
        controller().setState(runstate::PauseLive);
        EXPECT_EQ(controller().state(), runstate::PauseLive);
        EXPECT_EQ(controller().nodeTable().at(90), nullptr);
        // While paused only the recorders are ticked.
        const int ticks = device->processed;
        std::this_thread::sleep_for(300ms);
        EXPECT_EQ(device->processed, ticks);
        controller().setState(runstate::ResumeLive);
        EXPECT_EQ(controller().state(), c.afterResume);
        EXPECT_TRUE(eventually([&] { return device->resumed > 0 && device->processed > ticks; }));
        stopAndWait();
    }
}

TEST(RunState, StopDeletesTheLogSetRecorderAtOnceAndTheRestWhenTheWorkerEnds)
{
    controller().setState(runstate::Standard);
    auto device = addDevice(3, 14);
    std::weak_ptr<TestDevice> watched = device;
    device.reset();
    controller().setState(runstate::Stop);
    EXPECT_EQ(controller().nodeTable().at(kLogSetRecorderNode), nullptr);
    ASSERT_TRUE(eventually([&] { return watched.expired(); }));
    EXPECT_TRUE(eventually([] { return !controller().nodeTable().at(kStatusNode); }));
    EXPECT_EQ(controller().nodeTable().at(kEcdRecorderNode), nullptr);
}

TEST(RunState, ResetKeepsOnlyThePermanentDevicesAfterThreeSeconds)
{
    controller().setState(runstate::SimulatorNavigation);
    auto sensor = addDevice(3, 14);
    std::weak_ptr<TestDevice> watched = sensor;
    sensor.reset();
    const auto start = std::chrono::steady_clock::now();
    controller().setState(runstate::Reset);
    EXPECT_EQ(controller().state(), runstate::Reset);
    ASSERT_TRUE(eventually([&] { return watched.expired(); }, 8000ms));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 3s);
    EXPECT_TRUE(eventually([] { return controller().state() == runstate::SimulatorNavigation; }));
    for (uint16_t node : {kStatusNode, kLogSetRecorderNode, kEcdRecorderNode})
        EXPECT_NE(controller().nodeTable().at(node), nullptr) << node;
    stopAndWait();
}

TEST(RunState, SilentAliveDeviceIsMarkedNotAliveOnlyAfterItsTimeout)
{
    IClient* client = nullptr;
    MessageLog log;
    ASSERT_EQ(registerClient(kStatusNode, log.callback(), &client), 0u);
    controller().setState(runstate::Standard);
    auto device = addDevice(5, 14, 1);
    device->setState(1);
    const auto aliveSince = std::chrono::steady_clock::now();
    ASSERT_TRUE(eventually([&] { return !device->isAlive(); }, 5000ms));
    // Whole seconds must exceed the one-second time-out: at least two have passed.
    EXPECT_GE(std::chrono::steady_clock::now() - aliveSince, 2s);
    const auto notices = log.ofType(2);
    ASSERT_FALSE(notices.empty());
    DeviceStatusMessage last;
    std::memcpy(&last, notices.back().bytes.data(), sizeof(last));
    EXPECT_EQ(last.state, 0u);
    stopAndWait();
    unregisterClient(client, kStatusNode);
}

TEST(RunState, DiverDisplayModeNeverTimesDevicesOut)
{
    controller().setState(runstate::DiverDisplay);
    auto device = addDevice(5, 14, 1);
    device->setState(1);
    std::this_thread::sleep_for(2500ms);
    EXPECT_TRUE(device->isAlive());
    stopAndWait();
}

TEST(RunState, UnavailableSonarNetworkIsReportedAsMessage18)
{
    // Hold the sonar port so that the library cannot start its network.
    const int blocker = ::socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(blocker, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(52900);
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    ASSERT_EQ(::bind(blocker, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);

    IClient* client = nullptr;
    MessageLog log;
    ASSERT_EQ(registerClient(kStatusNode, log.callback(), &client), 0u);
    controller().setState(runstate::Standard);
    ASSERT_TRUE(eventually([&] { return !log.ofType(18).empty(); }));
    const auto seen = log.ofType(18);
    EXPECT_EQ(seen.front().node, kStatusNode);
    EXPECT_EQ(seen.front().length, 0);
    // The back end runs on without sonar support.
    auto device = addDevice(1, 14);
    EXPECT_TRUE(eventually([&] { return device->processed > 1; }));
    stopAndWait();
    unregisterClient(client, kStatusNode);
    ::close(blocker);
}

TEST(RunState, StatusDevicePropertyTwoSetsTheRunMode)
{
    IClient* client = nullptr;
    MessageLog log;
    ASSERT_EQ(registerClient(kStatusNode, log.callback(), &client), 0u);
    const uint32_t mode = runstate::CombinedSonarTest;
    ASSERT_EQ(setProperty(client, kStatusNode, 2, sizeof(mode), &mode), 0u);
    EXPECT_TRUE(controller().started());
    EXPECT_EQ(controller().state(), mode);
    EXPECT_EQ(controller().rememberedMode(), mode);
    const uint32_t stop = runstate::Stop;
    ASSERT_EQ(setProperty(client, kStatusNode, 2, sizeof(stop), &stop), 0u);
    EXPECT_FALSE(controller().started());
    unregisterClient(client, kStatusNode);
}
