/*
 * Runs the back end's life cycle: it opens the transport, places the permanent devices in the node
 * table and turns requested run states into starting, pausing, resetting or stopping one worker
 * thread. Requests set atomics and wake the worker, whose loop acts on them. Device messages pass
 * through dispatchMessage, which filters by run state, updates the synchronisation list and calls
 * the message callback on the caller's thread. A stopped worker empties the node table as it ends,
 * so a restart joins it before building the permanent devices again.
 */
#include "console/DeviceController.h"

#include "console/BackEndShutdown.h"

#include "console/ClientApi.h"
#include "console/LumoraSession.h"
#include "console/MonotonicTime.h"
#include "console/recorders/EcdLogger.h"
#include "console/recorders/HalvornLogger.h"
#include "console/recorders/SonarImageInput.h"
#include "console/StatusDevice.h"

#include "logger/Log.h"
#include "transport/LumoraHal.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace console {

namespace {

bool isStartState(uint32_t state)
{
    switch (state) {
    case runstate::Standard:
    case runstate::SurfaceDisplay:
    case runstate::DiverDisplay:
    case runstate::SimulatorNavigation:
    case runstate::CombinedSonarTest:
    case runstate::RemoteSlave:
    case runstate::DisplayBroadcast:
        return true;
    default:
        return false;
    }
}

// Builds the controller before main runs, with the router as its message callback.
[[maybe_unused]] const bool s_controllerBuilt = (DeviceController::instance(&onDeviceMessage), true);

} // namespace

DeviceController& DeviceController::instance(MessageCallback callback)
{
    // Built once, thread-safely; later callbacks are ignored.
    static DeviceController controller(std::move(callback));
    return controller;
}

DeviceController::DeviceController(MessageCallback callback)
    : Thread("DeviceController")
    , m_messageCallback(std::move(callback))
{
    // A failed open is not fatal: getHalHandle then returns false and the HAL_Pause calls are
    // skipped.
    m_halOpen = HAL_Open(&m_hal) == hal::Ok;
    if (!m_halOpen) {
        SYS_LOG(error) << "Transport could not be opened; devices that need it stay closed";
    }
    createPermanentDevices();
}

void shutdownBackEnd() { DeviceController::instance().shutdown(); }

DeviceController::~DeviceController() { shutdown(); }

void DeviceController::shutdown()
{
    if (!joinable())
        return;
    if (m_started)
        setState(runstate::Stop);
    wakeUp();
    completion().waitPending(std::chrono::milliseconds(100));
    if (isWorkerThread())
        return;   // the base detaches; the worker is finishing its last statement
    join();
}

// Fills only the gaps, matched by type and id, so repeating it on a start doubles no device. In
// the constructor no factories are installed yet, so the recorders get their image input from a
// later call.
void DeviceController::createPermanentDevices()
{
    const auto place = [this](DevicePtr device) {
        if (m_nodes.findNode(device->getDeviceType(), static_cast<uint16_t>(device->getDeviceId())) == kNoNode)
            m_nodes.add(device);
    };
    place(std::make_shared<StatusDevice>());
    place(std::make_shared<HalvornLogger>());
    place(std::make_shared<EcdLogger>());
    // The recorders learn how to read images once the sonar family is installed.
    const auto makeImageInput = factories().sonarImageInput;
    const std::shared_ptr<const SonarImageInput> images = makeImageInput ? makeImageInput() : nullptr;
    if (!images)
        return;
    for (const DevicePtr& device : m_nodes.snapshot()) {
        if (auto logSet = std::dynamic_pointer_cast<HalvornLogger>(device))
            logSet->setSonarImageInput(images);
        else if (auto ecd = std::dynamic_pointer_cast<EcdLogger>(device))
            ecd->setSonarImageInput(images);
    }
}

void DeviceController::setState(uint32_t state)
{
    // 0 and values above 12 are dropped here; 8 passes this check but matches no state below and
    // is ignored too.
    if (state < runstate::Stop || state > runstate::DisplayBroadcast)
        return;
    if (isStartState(state)) {
        startWorker(state);
        return;
    }
    switch (state) {
    case runstate::Stop:
        // The exchange lets one of several concurrent stops act; without a running worker the
        // state stays as it is. m_halPaused tells the next start to lift the transport pause.
        if (m_started.exchange(false)) {
            m_state = runstate::Stop;
            if (m_halOpen) {
                HAL_Pause(m_hal, true);
                m_halPaused = true;
            }
            removeAndDelete(kLogSetRecorderNode);
            wakeUp();
        }
        break;
    case runstate::PauseLive:
        if (m_started) {
            m_state = runstate::PauseLive;
            if (m_halOpen)
                HAL_Pause(m_hal, true);
            removeAndDelete(90);
        }
        break;
    case runstate::ResumeLive:
        if (m_started) {
            if (m_halOpen)
                HAL_Pause(m_hal, false);
            m_resumed = true;
            // Started as SimulatorNavigation (9), the back end resumes in 9; started as
            // SurfaceDisplay (6), it remembered 0 and resumes as Standard (2).
            const uint32_t mode = m_rememberedMode.load();
            m_state = mode ? mode : runstate::Standard;
            wakeUp();
        }
        break;
    // The worker rereads the end time while it pauses, so a further request extends the pause:
    // requests at 0 s and 2 s end it at 5 s.
    case runstate::Reset:
        // The end is known before the state changes, so the worker never sees a reset without it.
        m_resetEndsNs = std::chrono::duration_cast<std::chrono::nanoseconds>(
                            (monotonicNow() + kResetPause).time_since_epoch())
                            .count();
        m_state = runstate::Reset;
        wakeUp();
        break;
    default:
        break;
    }
}

// A request while a worker runs is ignored, so changing mode takes a stop first. Concurrent starts
// queue on the mutex, and the later one finds m_started set.
void DeviceController::startWorker(uint32_t state)
{
    std::lock_guard<std::mutex> lock(m_startMutex);
    if (m_started)
        return;
    if (isWorkerThread()) {
        SYS_LOG(warning) << "The back end cannot be restarted from its own worker";
        return;
    }
    join();   // a worker that was stopped finishes its clean-up first
    // run() ends by emptying the node table; placed before the join, these devices could be
    // removed again.
    createPermanentDevices();
    if (m_halPaused.exchange(false) && m_halOpen)
        HAL_Pause(m_hal, false);
    {
        std::lock_guard<std::recursive_mutex> table(m_deviceTableMutex);
        m_seenSonarIds.clear();
    }
    const bool remembered = state == runstate::SimulatorNavigation || state == runstate::CombinedSonarTest ||
                            state == runstate::DisplayBroadcast;
    m_rememberedMode = remembered ? state : 0;
    // State and flag are set before start(), because run() loops only while m_started holds and
    // could otherwise go straight to its clean-up.
    m_state = state;
    m_started = true;
    start();
}

void DeviceController::restoreInitialState()
{
    std::lock_guard<std::mutex> lock(m_startMutex);
    if (isWorkerThread()) {
        SYS_LOG(warning) << "The back end cannot be restored from its own worker";
        return;
    }
    // Stop does not take m_startMutex, so setState can be called with it held; a start state here
    // would lock it twice.
    setState(runstate::Stop);
    join();
    std::vector<DevicePtr> removed;   // destroyed after the lock: a device's end may join its threads
    {
        std::lock_guard<std::recursive_mutex> table(m_deviceTableMutex);
        removed = m_nodes.clear();
        m_seenSonarIds.clear();
    }
    removed.clear();
    createPermanentDevices();
    if (m_halPaused.exchange(false) && m_halOpen)
        HAL_Pause(m_hal, false);
    m_sync.clear();
    {
        std::lock_guard<std::recursive_mutex> messages(m_messageMutex);
        std::lock_guard<std::mutex> lists(m_listMutex);
        m_reportedPorts.clear();
        m_reportedAdapters.clear();
        m_portListMessage = PortListMessage {};
        m_adapterListMessage = AdapterListMessage {};
    }
    setFactories({});
    m_rememberedMode = 0;
    m_resumed = false;
    m_resetEndsNs = 0;
    m_state = runstate::None;
    m_channels.holdUntilFirstRegistration();
    m_wake.reset();
}

// The local pointer keeps the device alive until remove has returned, so its destructor does not
// run inside the table's call.
void DeviceController::removeAndDelete(uint16_t node)
{
    if (const DevicePtr device = m_nodes.at(node))
        m_nodes.remove(device.get());
}

void DeviceController::wakeUp() { m_wake.wake(); }

bool DeviceController::getHalHandle(void** handle) const
{
    if (!m_halOpen || !handle)
        return false;
    *handle = m_hal;
    return true;
}

// In Stop and Reset only the two list messages get through. A status message shorter than
// DeviceStatusMessage (36 bytes) still reaches the callback but leaves the synchronisation list
// alone.
void DeviceController::dispatchMessage(IDevice& device, CommonInterfaceHeader& header, uint32_t type,
                                       uint32_t length, const uint8_t* data)
{
    const uint32_t state = m_state.load();
    if ((state == runstate::Stop || state == runstate::Reset) && type != MsgSerialPortList && type != MsgAdapterList)
        return;
    if (type == MsgDeviceStatus && data && length >= sizeof(DeviceStatusMessage))
        updateSynchronisation(device, data, length);
    if (m_messageCallback)
        m_messageCallback(device, header, type, length, data);
    wakeUp();
}

// State 1 with a non-zero availability counts as added; state 1 with availability 0 counts as
// removed. The list takes a shared pointer, so the sender is looked up by address, and one outside
// the node table is only logged.
void DeviceController::updateSynchronisation(IDevice& device, const uint8_t* data, uint32_t length)
{
    DeviceStatusMessage status;
    std::memcpy(&status, data, sizeof(status));
    constexpr int32_t kImagingSonarType = 12;
    if (status.deviceType != kImagingSonarType)
        return;
    const bool added = status.state == 1 && status.availability != 0;
    const uint32_t id = status.header.deviceId;
    SYS_LOG(info) << "******* Device " << id << "-----" << (added ? "Added " : "Removed");
    const uint16_t node = m_nodes.indexOf(&device);
    if (const DevicePtr listed = node == kNoNode ? nullptr : m_nodes.at(node))
        m_sync.update(listed, added);
}

// The wake-up makes the worker's loop ask m_sync again whether a burst is wanted instead of
// sleeping out its wait.
void DeviceController::onSyncPingDone(IDevice& device, uint32_t expectedMs)
{
    m_sync.onPingDone(device, expectedMs);
    wakeUp();
}

// Calls the callback directly, without dispatchMessage's state filter and wake-up; a caller that
// needs them does both itself, as run() does. The header's device and node ids are overwritten.
void DeviceController::publishAsStatusDevice(CommonInterfaceHeader& header, uint32_t type, uint32_t length,
                                             const uint8_t* data)
{
    const DevicePtr status = statusDevice();
    if (!status || !m_messageCallback)
        return;
    header.deviceId = static_cast<uint16_t>(status->getDeviceId());
    header.nodeId = kStatusNode;
    m_messageCallback(*status, header, type, length, data);
}

rdx::CommPortMapping DeviceController::reportedPorts() const
{
    std::lock_guard<std::mutex> lock(m_listMutex);
    return m_reportedPorts;
}

rdx::CommPortMapping DeviceController::portList() const { return controllerPortList(reportedPorts()); }

std::vector<std::string> DeviceController::adapterList() const
{
    std::lock_guard<std::mutex> lock(m_listMutex);
    return m_reportedAdapters;
}

void DeviceController::setFactories(DeviceFactories factories)
{
    std::lock_guard<std::mutex> lock(m_factoryMutex);
    m_factories = std::move(factories);
}

// Returned by copy, so a caller runs a hook without holding m_factoryMutex, and setFactories can
// replace the set meanwhile.
DeviceFactories DeviceController::factories() const
{
    std::lock_guard<std::mutex> lock(m_factoryMutex);
    return m_factories;
}

std::vector<uint32_t> DeviceController::synchronisationList() const { return m_sync.ids(); }

std::vector<uint16_t> DeviceController::seenSonarIds() const
{
    std::lock_guard<std::recursive_mutex> lock(m_deviceTableMutex);
    return m_seenSonarIds;
}

} // namespace console
