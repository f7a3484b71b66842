// The controller's worker: session, device ticks, time-outs, reset and resume.
#include "console/DeviceController.h"

#include "console/CommPortMapping.h"
#include "console/LumoraSession.h"
#include "console/MonotonicTime.h"
#include "console/PublishStrand.h"
#include "console/RecorderDevice.h"

#include "logger/Log.h"
#include "transport/LumoraHal.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

namespace console {

namespace {

constexpr int32_t kWayholdHubType = 11;
constexpr int32_t kTidewellHubType = 29;

bool isPermanentType(int32_t type) { return type == 22 || type == 23 || type == 32; }

} // namespace

void DeviceController::run()
{
    try {
        m_session = std::make_unique<LumoraSession>(
            [this](int32_t type, int32_t length, void* data) { onLumoraMessage(type, length, data); });
    } catch (const std::exception& error) {
        SYS_LOG(error) << "Sonar network unavailable: " << error.what();
        const uint32_t state = m_state.load();
        if (state != runstate::Stop && state != runstate::Reset) {
            CommonInterfaceHeader header;
            {
                std::lock_guard<std::recursive_mutex> lock(m_messageMutex);
                header = m_portListMessage.header;
            }
            publishAsStatusDevice(header, MsgSonarNetworkUnavailable, 0, nullptr);
            wakeUp();
        }
    }
    if (m_session) {
        const auto makeOutput = factories().networkOutputDevice;
        try {
            if (makeOutput)
                m_networkOutput = makeOutput();
        } catch (const std::exception& error) {
            // Without its socket the output device is left out; the back end runs on.
            SYS_LOG(error) << "Network output device not created: " << error.what();
        }
    }

    while (m_started) {
        const uint32_t state = m_state.load();
        if (state != runstate::PauseLive && state != runstate::Reset && m_sync.burstWanted())
            runRequestBurst();
        else
            waitForPass(std::chrono::milliseconds(state == runstate::PauseLive ? 20 : 100));
        const bool resumed = m_resumed.exchange(false);
        runPass(resumed);
    }

    m_session.reset();
    // A sonar's own publishing thread may be in a client's callback, or hold
    // its device's last reference: nothing is published once the worker ends.
    if (!PublishStrand::stopAll(std::chrono::seconds(10)))
        SYS_LOG(error) << "A sonar's publishing thread was still in a client's callback 10 s after the back end stopped";
    m_nodes.removeIf().clear();
    m_networkOutput.reset();
    wakeUp();
}

// Waits for the next pass and steps a running replay in between whenever its
// next record falls due first: a pass every 100 ms alone would show at most
// ten recorded records a second, far below a sonar's and its sensors' pace.
void DeviceController::waitForPass(std::chrono::milliseconds period)
{
    using Clock = std::chrono::steady_clock;
    const auto passAt = Clock::now() + period;
    while (m_started) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(passAt - Clock::now());
        if (left.count() <= 0)
            return;
        const std::optional<std::chrono::milliseconds> step = nextReplayStep();
        if (!step || *step >= left) {
            m_wake.wait(left);
            return;
        }
        if (m_wake.waitPending(std::max(*step, std::chrono::milliseconds(1)))) {
            m_wake.wait(std::chrono::milliseconds(0));   // taken: the pass runs now
            return;
        }
        for (uint16_t node : {kLogSetRecorderNode, kEcdRecorderNode})
            if (const DevicePtr recorder = m_nodes.at(node))
                recorder->process();
    }
}

std::optional<std::chrono::milliseconds> DeviceController::nextReplayStep()
{
    std::optional<std::chrono::milliseconds> soonest;
    for (uint16_t node : {kLogSetRecorderNode, kEcdRecorderNode})
        if (const auto recorder = std::dynamic_pointer_cast<RecorderDevice>(m_nodes.at(node)))
            if (const auto step = recorder->replayStepIn(); step && (!soonest || *step < *soonest))
                soonest = step;
    return soonest;
}

void DeviceController::runPass(bool resumed)
{
    const uint32_t state = m_state.load();
    if (state == runstate::PauseLive) {
        for (uint16_t node : {kLogSetRecorderNode, kEcdRecorderNode})
            if (const DevicePtr recorder = m_nodes.at(node))
                recorder->process();
        return;
    }
    if (state == runstate::Reset) {
        performReset();
        return;
    }
    for (uint16_t node = 0; node < kNodeCount; ++node) {
        const DevicePtr device = m_nodes.at(node);
        if (!device)
            continue;
        if (device->isAlive() && device->secondsSinceUpdate() > static_cast<int64_t>(device->aliveTimeout())) {
            if (state != runstate::DiverDisplay)
                device->setState(0);
        } else {
            device->process();
        }
        if (!resumed)
            continue;
        // Without the message lock: a device's resume opens ports through
        // the sonar library, whose handler thread may be waiting for that
        // lock with the library's handler lock held.
        const int32_t type = device->getDeviceType();
        if (type == kWayholdHubType || type == kTidewellHubType) {
            if (!hasHubPort(reportedPorts()) && state != runstate::SimulatorNavigation)
                m_nodes.remove(device.get());
        } else {
            device->onResume();
        }
    }
    m_sync.bookkeeping();
}

void DeviceController::runRequestBurst()
{
    // Requests go out in 5 ms steps for 50 ms; the round count also bounds a
    // burst whose clock does not move.
    constexpr auto kStep = std::chrono::milliseconds(5);
    constexpr auto kBurst = std::chrono::milliseconds(50);
    m_sync.markBurstStart();
    const auto start = monotonicNow();
    for (int round = 0; round < kBurst / kStep && m_started; ++round) {
        m_wake.wait(kStep);
        m_sync.requestAll();
        if (monotonicNow() - start >= kBurst)
            break;
    }
}

void DeviceController::performReset()
{
    if (m_halOpen)
        HAL_Pause(m_hal, true);
    // The pause is taken without the device-table lock so that the sonar
    // library's thread is not held up; a stop ends it early.
    const auto pauseOver = [this] {
        const auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(monotonicNow().time_since_epoch());
        return now.count() >= m_resetEndsNs.load();
    };
    while (m_started && !pauseOver())
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::vector<DevicePtr> removed;   // destroyed after the lock, which the library's thread may be waiting for
    {
        std::lock_guard<std::recursive_mutex> lock(m_deviceTableMutex);
        removed = m_nodes.removeIf([](const IDevice& device) { return !isPermanentType(device.getDeviceType()); });
        m_seenSonarIds.clear();
    }
    removed.clear();
    m_sync.clear();
    m_resumed = true;
    if (m_halOpen)
        HAL_Pause(m_hal, false);
    uint32_t expected = runstate::Reset;
    const uint32_t mode = m_rememberedMode.load();
    m_state.compare_exchange_strong(expected, mode ? mode : runstate::Standard);
}

} // namespace console
