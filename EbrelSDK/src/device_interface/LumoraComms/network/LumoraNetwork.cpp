/*
 * Runs the life of the sonar network, keeps its sonars and hubs, and delivers records to the host.
 * Init brings up the survey output, transport, sockets and worker; Stop ends the worker and the
 * routing before it closes connections and drops devices. A record made under a library lock waits
 * in its thread's queue until handOver passes it on, and goes to the host at once otherwise.
 * Sonars live in a locked list and in a published constant copy, so a snapshot can be walked
 * without the lock while another thread adds or deletes.
 */
#include "network/LumoraNetwork.h"

#include "hub/LmrHub.h"
#include "platform/VersionText.h"
#include "sonar/LmrSonar.h"
#include "survey/SurveyNetwork.h"

#include "logger/Log.h"

#include <algorithm>

namespace lmr {

CLumoraNetwork::CLumoraNetwork(LmrPlatform platform) : m_platform(std::move(platform))
{
    // The clock is needed a few lines below, so a platform without one gets the steady clock
    // first.
    if (!m_platform.clock)
        m_platform.clock = LmrClock::steady();
    m_versionNumber = libraryVersionNumber();
    const int64_t now = m_platform.clock->nowNs();
    m_jobStamps.fill(now);
    m_hubStamp = now;
    // The first number taken for a port is 1; takeHubSequence answers 0 for a port out of range.
    for (auto& sequence : m_hubSequence)
        sequence = 1;
}

CLumoraNetwork::~CLumoraNetwork()
{
    // No picture is handed on while the sonars go.
    m_pictureHandOff.stop();
    // Returns at once if the network is not running, which is why the steps after it have
    // conditions of their own.
    Stop();
    // Stop closes the connections but leaves the transport open. It is closed here, also when Init
    // got past open() and then failed.
    if (m_halOpen.exchange(false) && m_platform.transport)
        m_platform.transport->close();
    // The monitor's callback refers to this object and is started by SetHandlerFunction, not by
    // Init, so it may be active even if the network never ran.
    if (m_monitorStarted.exchange(false) && m_platform.transport)
        m_platform.transport->stopMonitor();
    // Objects created while the network was not running.
    DeleteSonar(0);
    DeleteHub(0);
}

bool CLumoraNetwork::Init()
{
    // Held throughout Init and Stop, so that neither sees the other's work half done.
    std::lock_guard lifecycle(m_lifecycleMutex);
    {
        std::lock_guard lock(m_surveyMutex);
        // Stop drops the survey network, so each start makes one if none is there.
        if (!m_survey)
            m_survey = std::make_shared<CSurveyNetwork>(
                [this](const std::string& destination, const std::string& second, uint16_t port, const uint8_t* data,
                       uint32_t length) { return SendTo(destination, second, port, data, length); },
                [this](uint64_t microseconds) { return convertTime(microseconds); });
    }
    if (m_running)
        return true;
    ILmrTransport& transport = *m_platform.transport;

    if (const uint32_t result = transport.open(); result != hal::Ok) {
        SYS_LOG(fatal) << "Failed to open Hal device ";
        return false;
    }
    // Set before the sockets are tried, so that the destructor closes the transport whichever
    // later step fails.
    m_halOpen = true;
    {
        // Input is accepted before the sockets exist, so the first datagram finds the routing
        // ready.
        std::lock_guard lock(m_receiveMutex);
        m_acceptInput = true;
    }

    bool result = true;
    const HalNotifyCallback ignoreSent = [](uint32_t) {};
    const HalNotifyCallback countError = [this](uint32_t) { ++m_socketErrors; };
    // A socket left from an Init that failed later on is kept, and a new attempt opens only what
    // is missing. A socket that fails turns the result to false, but the other socket and the
    // worker still start: false does not mean that nothing runs.
    if (!m_sonarConnection) {
        HalConnection connection = nullptr;
        const uint32_t opened = transport.openSocket(
            SonarPort,
            [this](uint32_t sender, const std::vector<uint8_t>& buffer, uint32_t count) {
                OnSonarData(sender, buffer, count);
            },
            ignoreSent, countError, &connection);
        if (opened != hal::Ok) {
            SYS_LOG(warning) << "Failed to open sonar socket connection !!" << std::hex << opened;
            result = false;
        } else {
            m_sonarConnection = connection;
        }
    }
    if (!m_hubConnection) {
        HalConnection connection = nullptr;
        const uint32_t opened = transport.openSocket(
            HubPort,
            [this](uint32_t sender, const std::vector<uint8_t>& buffer, uint32_t count) {
                OnHubData(sender, buffer, count);
            },
            ignoreSent, countError, &connection);
        if (opened != hal::Ok) {
            SYS_LOG(fatal) << "Failed to open hub socket connection " << std::hex << opened;
            result = false;
        } else {
            m_hubConnection = connection;
        }
    }

    // Without the transport's thread the network stays not running: no worker is started, and a
    // later Init tries again.
    if (const uint32_t started = transport.start(); started != hal::Ok) {
        SYS_LOG(fatal) << "Failed to start thread " << std::hex << started;
        return false;
    }

    const int64_t now = m_platform.clock->nowNs();
    m_jobStamps.fill(now);
    {
        // Wake-ups left from before this start are forgotten before the new worker begins.
        std::lock_guard lock(m_workerMutex);
        m_wakeCount = 0;
    }
    // Set before the thread starts, since clearing this flag is how Stop ends the worker.
    m_running = true;
    m_worker = std::thread(&CLumoraNetwork::WorkerThread, this);
    return result;
}

void CLumoraNetwork::Stop()
{
    std::lock_guard lifecycle(m_lifecycleMutex);
    if (!m_running)
        return;
    // The flag is cleared before the wake-up, so a waiting worker that wakes finds it already
    // false and the join can return.
    m_running = false;
    wakeWorker();
    if (m_worker.joinable())
        m_worker.join();

    // From here no datagram is routed, so nothing on the I/O thread sends
    // while its connection is being closed.
    {
        std::lock_guard lock(m_receiveMutex);
        m_acceptInput = false;
    }
    if (m_halOpen) {
        ILmrTransport& transport = *m_platform.transport;
        transport.stop();
        for (auto* handle : {&m_sonarConnection, &m_hubConnection}) {
            // The handle is taken out before it is closed, so other threads no longer find it
            // here, and the next Init opens a new socket.
            HalConnection connection = handle->exchange(nullptr);
            if (connection)
                transport.closeConnection(&connection);
        }
        // m_running is already false, so emptying the list does not make DeleteSonar create serial
        // sonars again.
        DeleteSonar(0);
        // The hubs are moved out under the lock and released after it, so no hub is destroyed
        // while the list is locked.
        HubList hubs;
        {
            std::lock_guard lock(m_hubListMutex);
            hubs.swap(m_hubs);
        }
        hubs.clear();
        std::lock_guard lock(m_surveyMutex);
        m_survey.reset();
    }
}

void CLumoraNetwork::callOut(HostHandler which, int32_t type, int32_t length, void* data)
{
    if constexpr (lockorder::Checked)
        lockorder::checkCallOut(which == HostHandler::Sonar ? "calling the host's handler under"
                                                            : "calling the host's hub handler under");
    // One mutex serves both handlers, so the sonar handler and the hub handler never run at the
    // same time.
    std::lock_guard lock(m_handlerMutex);
    const RoutingPass pass;   // the handler may delete a sonar; it must not wait for the receive lock
    // The handler is looked up at delivery, not when the record was made: a held record goes to
    // the handler set by then, or nowhere if there is none.
    const LmrHandlerFunction handler = which == HostHandler::Sonar ? m_handler.load() : m_hubHandler.load();
    if (handler)
        handler(type, length, data);
}

// Copies the record, since the caller's memory may be gone by the time it is delivered. With a
// length of -1, a 300-byte message is held as 2048 bytes, the rest zero, and one longer than 2048
// keeps its size.
void CLumoraNetwork::holdBytes(HostHandler which, int32_t type, int32_t length, const void* record, size_t bytes)
{
    HeldReport& held = heldreports::hold(this, which, HeldReport::Kind::Bytes, type, length);
    if (const auto* first = static_cast<const uint8_t*>(record))
        held.bytes.assign(first, first + bytes);
    if (length < 0 && held.bytes.size() < HeldMessageReadableBytes)
        held.bytes.resize(HeldMessageReadableBytes, 0);
}

// length is what the host is told, bytes is how much to copy if the record must wait. With no
// library lock held the host gets the caller's own memory, valid only during the call; the cast is
// there because the handler takes a plain void pointer.
void CLumoraNetwork::CallHandler(int32_t type, int32_t length, const void* record, size_t bytes)
{
    if (lockorder::holdsLock())
        holdBytes(HostHandler::Sonar, type, length, record, bytes);
    else
        callOut(HostHandler::Sonar, type, length, const_cast<void*>(record));
}

void CLumoraNetwork::CallHubHandler(int32_t type, int32_t length, const void* record, size_t bytes)
{
    if (lockorder::holdsLock())
        holdBytes(HostHandler::Hub, type, length, record, bytes);
    else
        callOut(HostHandler::Hub, type, length, const_cast<void*>(record));
}

void CLumoraNetwork::CallHandler(int32_t type, const LmrBeamColumnRecord& column)
{
    const int32_t length = column.sampleCount;
    if (!lockorder::holdsLock()) {
        // The handler gets a writable pointer, so it is given a copy and not the caller's constant
        // record.
        LmrBeamColumnRecord copy = column;
        callOut(HostHandler::Sonar, type, length, &copy);
        return;
    }
    HeldReport& held = heldreports::hold(this, HostHandler::Sonar, HeldReport::Kind::BeamColumn, type, length);
    held.column = column;
    // The samples are copied as well, because the copied column still points at the caller's
    // buffer.
    if (column.samples)
        held.bytes.assign(column.samples, column.samples + column.sampleCount);
}

void CLumoraNetwork::CallHandler(int32_t type, const std::vector<LmrComPortRecord>& ports)
{
    // The length is the number of records, not of bytes, and the data pointer leads to the vector
    // itself.
    const auto length = static_cast<int32_t>(ports.size());
    if (!lockorder::holdsLock()) {
        std::vector<LmrComPortRecord> copy = ports;
        callOut(HostHandler::Sonar, type, length, &copy);
        return;
    }
    heldreports::hold(this, HostHandler::Sonar, HeldReport::Kind::Ports, type, length).ports = ports;
}

void CLumoraNetwork::CallHandler(int32_t type, const std::vector<std::string>& adapters)
{
    const auto length = static_cast<int32_t>(adapters.size());
    if (!lockorder::holdsLock()) {
        std::vector<std::string> copy = adapters;
        callOut(HostHandler::Sonar, type, length, &copy);
        return;
    }
    heldreports::hold(this, HostHandler::Sonar, HeldReport::Kind::Adapters, type, length).adapters = adapters;
}

// Delivers one held record on the thread that made it, after that thread's last library lock is
// gone. The data pointer leads into the report and is good for this call only.
void CLumoraNetwork::handOver(HeldReport& report)
{
    void* data = nullptr;
    switch (report.kind) {
    case HeldReport::Kind::Bytes: data = report.bytes.empty() ? nullptr : report.bytes.data(); break;
    case HeldReport::Kind::BeamColumn:
        // Only now is the column pointed at the held samples; until here it carries the address
        // from the original record.
        report.column.samples = report.bytes.data();
        data = &report.column;
        break;
    case HeldReport::Kind::Ports: data = &report.ports; break;
    case HeldReport::Kind::Adapters: data = &report.adapters; break;
    case HeldReport::Kind::Task: {
        // The task is moved out of its slot, which is kept for reuse. What it captured is thus
        // released when this block ends and does not linger until the slot is filled again.
        const std::function<void()> task = std::move(report.task);
        report.task = nullptr;
        if (task)
            task();
        // A task makes its own calls, so there is no record to pass on and the handler mutex is
        // not taken for it.
        return;
    }
    }
    callOut(report.handler, report.type, report.length, data);
}

uint32_t CLumoraNetwork::SetHandlerFunction(LmrHandlerFunction handler)
{
    // Stored before the monitor and the adapter list below, so that their first records find the
    // handler. A null handler ends delivery and returns 0, but leaves a running monitor alone.
    m_handler = handler;
    if (!handler)
        return 0;
    // The exchange starts the monitor once, however often a handler is set.
    if (!m_monitorStarted.exchange(true) && m_platform.transport)
        m_platform.transport->startMonitor(
            [this](UsbDeviceType type, UsbDeviceStatus status, UsbPortList& ports) {
                return OnUsbDevice(type, status, ports);
            });
    std::vector<std::string> adapters = m_platform.scanAdapters ? m_platform.scanAdapters() : std::vector<std::string>{};
    {
        std::lock_guard lock(m_adapterMutex);
        m_adapters = adapters;
    }
    // Sent after the adapter mutex is released, so a handler that asks for the adapter list does
    // not block on it.
    CallHandler(lmr::handler::AdapterList, adapters);
    return 1;
}

void CLumoraNetwork::ResetCounters()
{
    m_socketErrors = 0;
    m_receivedMessages = 0;
    // The counters are cleared through snapshots, so neither list stays locked during the calls on
    // the devices.
    const auto sonars = sonarSnapshot();
    for (const auto& sonar : *sonars)
        sonar->clearReceivedMessageCount();
    for (const auto& hub : hubSnapshot())
        hub->clearReceivedMessageCount();
}

void CLumoraNetwork::SetSurveyNetworkMode(const char* address, uint32_t port, uint32_t mode, uint32_t rangeScale)
{
    // The shared pointer keeps the survey network alive through the call even if Stop drops it
    // meanwhile. Without one, the call does nothing. Values are cut to 16 bits: port 70000 becomes
    // 4464.
    if (const auto survey = surveyNetwork())
        survey->SetMode(address, static_cast<uint16_t>(port), static_cast<uint16_t>(mode),
                        static_cast<uint16_t>(rangeScale));
}

void CLumoraNetwork::ForwardSurveyTarget(const uint8_t* record, uint32_t beams,
                                         const survey::SurveySonarValues& sonar,
                                         const DetectionParameters& parameters)
{
    if (const auto survey = surveyNetwork())
        survey->ForwardTarget(record, beams, sonar, parameters);
}

void CLumoraNetwork::ForwardSurveyTarget(const uint8_t* record, uint32_t beams,
                                         const survey::SurveySonarValues& sonar,
                                         const DetectionParameters& parameters, const survey::ConvertedTime& time)
{
    // For a record whose time the host has already converted; the other overload passes none.
    if (const auto survey = surveyNetwork())
        survey->ForwardTarget(record, beams, sonar, parameters, time);
}

std::shared_ptr<CSurveyNetwork> CLumoraNetwork::surveyNetwork() const
{
    std::lock_guard lock(m_surveyMutex);
    return m_survey;
}

bool CLumoraNetwork::hasSurveyNetwork() const
{
    std::lock_guard lock(m_surveyMutex);
    return m_survey != nullptr;
}

std::vector<std::string> CLumoraNetwork::adapterList() const
{
    std::lock_guard lock(m_adapterMutex);
    return m_adapters;
}

std::vector<LmrComPortRecord> CLumoraNetwork::comPortList() const
{
    std::lock_guard lock(m_comPortMutex);
    return m_comPorts;
}

// ---- sonar and hub lists ---------------------------------------------------

CLumoraNetwork::SonarView CLumoraNetwork::sonarSnapshot() const
{
    // The lock covers only the copy of a pointer. The list behind it is constant, and holding it
    // keeps its sonars alive.
    std::lock_guard lock(m_sonarListMutex);
    return m_sonarView;
}

// To be called with m_sonarListMutex held, after each change to m_sonars and before the lock is
// released. Snapshots taken earlier keep the old list.
void CLumoraNetwork::publishSonars()
{
    m_sonarView = std::make_shared<const SonarList>(m_sonars);
}

namespace {
// A depth and not a flag, because passes nest: a handler called during routing opens a second pass
// on the same thread, and its end must not end the outer one.
thread_local int t_routingDepth = 0;
}

CLumoraNetwork::RoutingPass::RoutingPass() { ++t_routingDepth; }
CLumoraNetwork::RoutingPass::~RoutingPass() { --t_routingDepth; }
bool CLumoraNetwork::RoutingPass::active() { return t_routingDepth > 0; }

// Taking the receive lock and letting it go waits for the pass that holds it. A thread that is
// itself in a pass, such as one in a host handler, must not wait, or it could wait for itself.
void CLumoraNetwork::waitForRoutingPasses()
{
    if (RoutingPass::active())
        return;
    std::lock_guard barrier(m_receiveMutex);
}

CLumoraNetwork::HubList CLumoraNetwork::hubSnapshot() const
{
    std::lock_guard lock(m_hubListMutex);
    return m_hubs;
}

// The list stays locked from search to insertion, so two threads asking for the same new id get
// the same sonar. Id 0 can find a sonar but never creates one, and a failed construction gives
// null.
std::shared_ptr<CLmrSonar> CLumoraNetwork::GetSonar(uint16_t id)
{
    std::lock_guard lock(m_sonarListMutex);
    for (const auto& sonar : m_sonars)
        if (sonar->GetDeviceID() == id)
            return sonar;
    if (id == 0)
        return nullptr;
    std::shared_ptr<CLmrSonar> sonar;
    try {
        sonar = std::make_shared<CLmrSonar>(this, m_platform.clock);
    } catch (const std::exception& error) {
        SYS_LOG(error) << "Sonar " << id << " could not be created: " << error.what();
        return nullptr;
    }
    // The id is set before the list is published, so no snapshot shows the new sonar without it.
    sonar->SetDeviceID(id);
    m_sonars.push_back(sonar);
    publishSonars();
    return sonar;
}

// Unlike GetSonar, never creates.
std::shared_ptr<CLmrSonar> CLumoraNetwork::findSonar(uint16_t id) const
{
    std::lock_guard lock(m_sonarListMutex);
    for (const auto& sonar : m_sonars)
        if (sonar->GetDeviceID() == id)
            return sonar;
    return nullptr;
}

std::shared_ptr<CLmrHub> CLumoraNetwork::GetHub(uint16_t id)
{
    std::lock_guard lock(m_hubListMutex);
    for (const auto& hub : m_hubs)
        if (hub->GetDeviceID() == id)
            return hub;
    if (id == 0)
        return nullptr;
    std::shared_ptr<CLmrHub> hub;
    try {
        // Takes the timings mutex inside the hub list mutex, so code holding the timings mutex
        // must not ask for the list. Timings set later do not reach this hub from here.
        hub = std::make_shared<CLmrHub>(this, hubTimings());
    } catch (const std::exception&) {
        return nullptr;
    }
    hub->SetDeviceID(id);
    m_hubs.push_back(hub);
    return hub;
}

std::shared_ptr<CLmrHub> CLumoraNetwork::GetFirstHub()
{
    std::lock_guard lock(m_hubListMutex);
    if (!m_hubs.empty())
        return m_hubs.front();
    try {
        // Unlike in GetHub, the new hub keeps the id its constructor gave it.
        m_hubs.push_back(std::make_shared<CLmrHub>(this, hubTimings()));
    } catch (const std::exception&) {
        return nullptr;
    }
    return m_hubs.front();
}

uint16_t CLumoraNetwork::DeleteSonar(uint16_t id)
{
    // Declared outside the locked block so that the sonars outlive it and are not destroyed under
    // the list lock.
    SonarList removed;
    bool nowEmpty;
    {
        std::lock_guard lock(m_sonarListMutex);
        // Id 0 removes all sonars, any other id the first one that has it.
        if (id == 0) {
            removed.swap(m_sonars);
        } else {
            auto it = std::find_if(m_sonars.begin(), m_sonars.end(),
                                   [id](const auto& sonar) { return sonar->GetDeviceID() == id; });
            if (it != m_sonars.end()) {
                removed.push_back(*it);
                m_sonars.erase(it);
            }
        }
        // Read under the lock, together with the change it describes.
        nowEmpty = m_sonars.empty();
        publishSonars();
    }
    const auto count = static_cast<uint16_t>(removed.size());
    // Their workers end now, whoever else still holds them: a removed sonar
    // never sends again. They are destroyed outside the list lock; a routing
    // pass still holding one of them finishes with it first.
    for (const auto& sonar : removed)
        sonar->stopWorker();
    waitForRoutingPasses();
    removed.clear();
    // Also reached when the list was empty to begin with and nothing was removed.
    if (m_running && nowEmpty)
        CreateSerialSonars();
    return count;
}

uint16_t CLumoraNetwork::DeleteHub(uint16_t id)
{
    HubList removed;
    {
        std::lock_guard lock(m_hubListMutex);
        // Id 0 keeps none. Otherwise every hub with the id goes: deleting 1 from ids 1, 2, 1
        // leaves 2 and returns 2. The stable partition keeps the order of the rest, and so which
        // hub GetFirstHub returns.
        auto keep = std::stable_partition(m_hubs.begin(), m_hubs.end(), [id](const auto& hub) {
            return id != 0 && hub->GetDeviceID() != id;
        });
        removed.assign(keep, m_hubs.end());
        m_hubs.erase(keep, m_hubs.end());
    }
    // The hubs removed are released on return, after this wait and outside the list lock.
    waitForRoutingPasses();
    return static_cast<uint16_t>(removed.size());
}

// With null only the count is returned; otherwise the array needs room for every sonar listed at
// the time of the call.
uint16_t CLumoraNetwork::GetSonarIds(uint16_t* ids) const
{
    std::lock_guard lock(m_sonarListMutex);
    if (ids)
        for (size_t i = 0; i < m_sonars.size(); ++i)
            ids[i] = m_sonars[i]->GetDeviceID();
    return static_cast<uint16_t>(m_sonars.size());
}

uint16_t CLumoraNetwork::GetHubIds(uint16_t* ids) const
{
    std::lock_guard lock(m_hubListMutex);
    if (ids)
        for (size_t i = 0; i < m_hubs.size(); ++i)
            ids[i] = m_hubs[i]->GetDeviceID();
    return static_cast<uint16_t>(m_hubs.size());
}

} // namespace lmr
