// Run states of the controller with its worker on the real sonar library
// (inside a private network namespace).
#include "support/Eventually.h"
#include "BusClient.h"
#include "FreshController.h"
#include "ManualTime.h"
#include "TestDevice.h"

#include "console/ClientApi.h"
#include "console/DeviceController.h"
#include "console/recorders/EcdLogger.h"
#include "console/RecorderDevice.h"
#include "console/CommPortMapping.h"
#include "LumoraComms/LmrTypes.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <future>
#include <optional>
#include <thread>

using namespace console;
using namespace std::chrono_literals;
using consoletest::BusClient;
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

// A device that is not alive is ticked once in every pass of the worker.
// Two more ticks mean that a pass which began after the call has ended.
bool aWholePassLater(const TestDevice& ticked)
{
    const int from = ticked.processed;
    return eventually([&] { return ticked.processed >= from + 2; });
}

// The state in the last status notice of the device with this id, if any.
std::optional<uint32_t> lastNoticedState(const MessageLog& log, uint16_t deviceId)
{
    std::optional<uint32_t> state;
    for (const auto& notice : log.ofType(2)) {
        DeviceStatusMessage status;
        if (notice.bytes.size() != sizeof(status))
            continue;
        std::memcpy(&status, notice.bytes.data(), sizeof(status));
        if (status.header.deviceId == deviceId)
            state = status.state;
    }
    return state;
}

// Puts a test device in the .ecd recorder's place, to see the recorders' ticks.
std::shared_ptr<TestDevice> standInForTheEcdRecorder()
{
    DevicePtr recorder = controller().nodeTable().at(kEcdRecorderNode);
    EXPECT_TRUE(CommonDevice::removeFromNodeTable(recorder));
    auto standIn = std::make_shared<TestDevice>(243, EcdLogger::kDeviceType);
    DevicePtr added = standIn;
    EXPECT_TRUE(CommonDevice::addToNodeTable(added));
    EXPECT_EQ(standIn->ownNode(), kEcdRecorderNode);
    return standIn;
}

// Holds a UDP port of every address of the namespace while it lives.
class PortHolder {
public:
    explicit PortHolder(uint16_t port) : m_fd(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0))
    {
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_ANY);
        m_bound = m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    }
    ~PortHolder()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    PortHolder(const PortHolder&) = delete;
    PortHolder& operator=(const PortHolder&) = delete;
    bool bound() const { return m_bound; }

private:
    int m_fd;
    bool m_bound = false;
};

class RunState : public consoletest::FreshController {
protected:
    void stopAndWait()
    {
        controller().setState(runstate::Stop);
        ASSERT_TRUE(eventually([] { return !controller().nodeTable().at(kStatusNode); }));
    }

    consoletest::ManualTime time;   // device time-outs and the reset pause move only with it
};

} // namespace

TEST_F(RunState, StartModesAndRestartAsATable)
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
}

TEST_F(RunState, PauseAndResumeReturnToTheRememberedMode)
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
        const auto recorder = standInForTheEcdRecorder();
        controller().setState(runstate::PauseLive);
        EXPECT_EQ(controller().state(), runstate::PauseLive);
        EXPECT_EQ(controller().nodeTable().at(90), nullptr);
        // While paused only the recorders are ticked. The first wait lets
        // the pass that began before the pause end.
        ASSERT_TRUE(aWholePassLater(*recorder));
        const int ticks = device->processed;
        ASSERT_TRUE(aWholePassLater(*recorder));
        EXPECT_EQ(device->processed, ticks);
        controller().setState(runstate::ResumeLive);
        EXPECT_EQ(controller().state(), c.afterResume);
        EXPECT_TRUE(eventually([&] { return device->resumed > 0 && device->processed > ticks; }));
        stopAndWait();
    }
}

// A recorder in the .ecd recorder's place whose replay always has its next
// record due in 2 ms, counting its ticks.
class SteppingRecorder : public RecorderDevice {
public:
    SteppingRecorder() : RecorderDevice(243, EcdLogger::kDeviceType) {}
    void process() override { ++processed; }
    std::optional<std::chrono::milliseconds> replayStepIn() const override { return 2ms; }
    std::atomic<int> processed { 0 };
};

TEST_F(RunState, AReplayStepDueBeforeTheNextPassIsTakenWithoutWaitingForIt)
{
    controller().setState(runstate::Standard);
    auto device = addDevice(1, 14);   // ticked once in every pass
    DevicePtr ecd = controller().nodeTable().at(kEcdRecorderNode);
    ASSERT_TRUE(CommonDevice::removeFromNodeTable(ecd));
    auto recorder = std::make_shared<SteppingRecorder>();
    DevicePtr added = recorder;
    ASSERT_TRUE(CommonDevice::addToNodeTable(added));
    ASSERT_EQ(recorder->ownNode(), kEcdRecorderNode);

    // A pass every 100 ms would tick the recorder once a pass, as often as the device.
    ASSERT_TRUE(eventually([&] { return recorder->processed >= 60; }));
    const int passes = device->processed, steps = recorder->processed;
    EXPECT_LT(passes * 3, steps) << passes << " passes, " << steps << " recorder ticks";
    stopAndWait();
}

TEST_F(RunState, StopDeletesTheLogSetRecorderAtOnceAndTheRestWhenTheWorkerEnds)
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

TEST_F(RunState, ResetKeepsOnlyThePermanentDevicesAfterThreeSeconds)
{
    controller().setState(runstate::SimulatorNavigation);
    auto sensor = addDevice(3, 14);
    std::weak_ptr<TestDevice> watched = sensor;
    sensor.reset();
    controller().setState(runstate::Reset);
    EXPECT_EQ(controller().state(), runstate::Reset);

    // Short of three seconds the devices stay, however long the worker waits.
    time.advance(2999ms);
    const unsigned readsBefore = time.reads();
    ASSERT_TRUE(eventually([&] { return time.reads() >= readsBefore + 2; }));   // the pause looked again
    EXPECT_FALSE(watched.expired());
    EXPECT_EQ(controller().state(), runstate::Reset);

    time.advance(1ms);
    ASSERT_TRUE(eventually([&] { return watched.expired(); }));
    EXPECT_TRUE(eventually([] { return controller().state() == runstate::SimulatorNavigation; }));
    for (uint16_t node : {kStatusNode, kLogSetRecorderNode, kEcdRecorderNode})
        EXPECT_NE(controller().nodeTable().at(node), nullptr) << node;
}

// A device whose end waits for another thread that reads the device table
// (a sonar joining its worker while the library asks the controller).
class TableReadingOnItsEnd : public TestDevice {
public:
    TableReadingOnItsEnd(std::atomic<int>& finished) : TestDevice(4, 14), m_finished(finished) {}
    ~TableReadingOnItsEnd() override
    {
        // Detached: were the table still locked here, it ends once the lock is free.
        auto done = std::make_shared<std::promise<void>>();
        auto read = done->get_future();
        std::thread([done] {
            (void)controller().seenSonarIds();
            done->set_value();
        }).detach();
        m_finished = read.wait_for(5s) == std::future_status::ready ? 1 : 0;
    }

private:
    std::atomic<int>& m_finished;
};

TEST_F(RunState, DevicesEndOutsideTheDeviceTableLockInAReset)
{
    controller().setState(runstate::SimulatorNavigation);
    std::atomic<int> finished {-1};
    {
        DevicePtr device = std::make_shared<TableReadingOnItsEnd>(finished);
        ASSERT_TRUE(CommonDevice::addToNodeTable(device));
    }
    controller().setState(runstate::Reset);
    time.advance(3s);
    ASSERT_TRUE(eventually([&] { return finished != -1; }));
    EXPECT_EQ(finished, 1);
}

TEST_F(RunState, SilentAliveDeviceIsMarkedNotAliveOnlyAfterItsTimeout)
{
    MessageLog log;
    BusClient client(kStatusNode, log.callback());
    ASSERT_EQ(client.status(), 0u);
    controller().setState(runstate::Standard);
    auto device = addDevice(5, 14, 1);
    const auto ticked = addDevice(6, 14);
    device->setState(1);
    ASSERT_EQ(lastNoticedState(log, 5), 1u);

    // Whole seconds must exceed the one-second time-out: one is not enough.
    time.advance(1s);
    ASSERT_TRUE(aWholePassLater(*ticked));
    EXPECT_TRUE(device->isAlive());

    time.advance(1s);
    // The state changes before its notice is published: wait for the notice.
    ASSERT_TRUE(eventually([&] { return lastNoticedState(log, 5) == 0u; }));
    EXPECT_FALSE(device->isAlive());
}

// A device whose resume waits for another thread that reports to the
// controller, as a resume that opens ports through the sonar library waits
// for the library's handler thread, must not find the controller's message
// lock held by the worker that resumes it.
TEST_F(RunState, AResumeWaitingForAReportToTheControllerIsNotHeldUp)
{
    class WaitingDevice : public TestDevice {
    public:
        using TestDevice::TestDevice;
        void onResume() override
        {
            if (answered != -1)
                return;
            // Detached: were the lock held here, it ends once the lock is free.
            auto done = std::make_shared<std::promise<void>>();
            auto reported = done->get_future();
            std::thread([done] {
                std::vector<std::string> adapters {"10.0.0.9  (eth1)"};
                controller().onLumoraMessage(lmr::handler::AdapterList, 1, &adapters);
                done->set_value();
            }).detach();
            answered = reported.wait_for(5s) == std::future_status::ready ? 1 : 0;
        }
        std::atomic<int> answered {-1};
    };
    controller().setState(runstate::Standard);
    auto device = std::make_shared<WaitingDevice>(1, 14, 0, 5);
    DevicePtr added = device;
    ASSERT_TRUE(CommonDevice::addToNodeTable(added));
    // A port list from the library resumes every device.
    const rdx::CommPortMapping ports;
    controller().onLumoraMessage(lmr::handler::ComPortList, 0, const_cast<rdx::CommPortMapping*>(&ports));
    ASSERT_TRUE(eventually([&] { return device->answered != -1; }, 30s));
    EXPECT_EQ(device->answered, 1);
    EXPECT_TRUE(eventually([] { return controller().adapterList() == std::vector<std::string> {"10.0.0.9  (eth1)"}; }));
    stopAndWait();
}

TEST_F(RunState, DiverDisplayModeNeverTimesDevicesOut)
{
    controller().setState(runstate::DiverDisplay);
    auto device = addDevice(5, 14, 1);
    const auto ticked = addDevice(6, 14);
    device->setState(1);
    time.advance(10s);
    ASSERT_TRUE(aWholePassLater(*ticked));
    EXPECT_TRUE(device->isAlive());
}

TEST_F(RunState, UnavailableSonarNetworkIsReportedAsMessage18)
{
    // Hold the sonar port so that the library cannot start its network.
    PortHolder sonarPort(52900);
    ASSERT_TRUE(sonarPort.bound());

    MessageLog log;
    BusClient client(kStatusNode, log.callback());
    ASSERT_EQ(client.status(), 0u);
    controller().setState(runstate::Standard);
    ASSERT_TRUE(eventually([&] { return !log.ofType(18).empty(); }));
    const auto seen = log.ofType(18);
    EXPECT_EQ(seen.front().node, kStatusNode);
    EXPECT_EQ(seen.front().length, 0);
    // The back end runs on without sonar support.
    auto device = addDevice(1, 14);
    EXPECT_TRUE(eventually([&] { return device->processed > 1; }));
}

TEST_F(RunState, StatusDevicePropertyTwoSetsTheRunMode)
{
    MessageLog log;
    BusClient client(kStatusNode, log.callback());
    ASSERT_EQ(client.status(), 0u);
    const uint32_t mode = runstate::CombinedSonarTest;
    ASSERT_EQ(setProperty(client.get(), kStatusNode, 2, sizeof(mode), &mode), 0u);
    EXPECT_TRUE(controller().started());
    EXPECT_EQ(controller().state(), mode);
    EXPECT_EQ(controller().rememberedMode(), mode);
    const uint32_t stop = runstate::Stop;
    ASSERT_EQ(setProperty(client.get(), kStatusNode, 2, sizeof(stop), &stop), 0u);
    EXPECT_FALSE(controller().started());
}
