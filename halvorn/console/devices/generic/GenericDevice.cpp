/*
 * Runs the port table, the processor and the receive path of a device fed by serial lines or
 * simulator pipes. Received bytes go from onSerialData through a ring buffer into the processor,
 * whose callback hands each decoded item to onMessage. Lines are opened by openPort alone, reached
 * directly through applyPortConfig and onResume, or from a queued state that process() takes up on
 * a later pass. Code holding m_portOperation leaves its state refresh in m_pendingNotify, and
 * flushNotify sends it after the release. Connection pointers are taken out of the table under
 * m_portsMutex and passed to the transport only once that lock is free.
 */
#include "console/devices/generic/GenericDevice.h"

#include "console/DeviceController.h"
#include "console/StatusWords.h"
#include "console/devices/generic/SimulatorPipes.h"

#include "Echowright/Echowright.h"
#include "logger/Log.h"
#include "rdx/ComPortMap.h"
#include "transport/LumoraHal.h"
#include "vqf/SensorDataRecords.h"

#include <algorithm>
#include <chrono>

namespace console {

using namespace generic;

namespace {
constexpr int32_t kBathySensorType = 7;
// The calibration state of a compass record, with the record's AHRS bit.
constexpr uint32_t kSensorNotFoundState = 0x200;
constexpr uint32_t kFromAhrsBit = 0x800000;
} // namespace

// The traits are looked up twice because the base class is constructed before m_traits exists and
// already needs the device id.
GenericDevice::GenericDevice(uint32_t deviceId, int32_t deviceType)
    : CommonDevice(genericTraits(deviceType, deviceId).deviceId, deviceType, 1)
    , m_traits(genericTraits(deviceType, deviceId))
    , m_ring(kRingSize)
{
    statusMessage().header.deviceClass = m_traits.statusClass;
    statusMessage().header.nodeId = m_traits.statusNode;
    // Without a transport handle the device still exists: openPort then fails with kPortFailed,
    // and the write and close helpers test m_hal before using it.
    if (!getHalHandle(&m_hal))
        m_hal = nullptr;
    else
        HAL_Start(m_hal);   // the transport's I/O thread; starting a running one does nothing
}

// A second run after a derived destructor's own call finds no connection left in the table and a
// processor handle of 0, so no line or processor is released twice.
GenericDevice::~GenericDevice() { shutdown(); }

void GenericDevice::shutdown()
{
    // Closed before any lock is taken, since the network output has its own lock and must not be
    // called under the port locks.
    m_networkOutput.close();
    std::vector<void*> open;
    {
        std::lock_guard<std::mutex> operation(m_portOperation);
        {
            std::lock_guard<std::mutex> lock(m_portsMutex);
            for (GenericPort& port : m_ports)
                if (port.connection)
                    open.push_back(std::exchange(port.connection, nullptr));
        }
        // The pointers are closed after m_portsMutex is released: the I/O thread takes that mutex
        // in stampPort, and a close that waited for a running callback would otherwise deadlock.
        for (void*& connection : open)
            closeConnection(connection);
    }
    // Comes after the lines are closed, so the source of chunks is gone before the processor they
    // are fed to.
    destroyProcessor();
}

// Replaces the processor, so on failure the old one is gone too and the type reads
// kNoProcessorType. The library reports success as kProcessorOk (0x20000000), which becomes 0 here
// so that callers can test the result as a plain error.
uint32_t GenericDevice::createProcessor(uint32_t type)
{
    destroyProcessor();
    ProcessorHandle handle = 0;
    // The callback captures this, so the processor must be destroyed before the device is;
    // shutdown() sees to that.
    const auto callback = [this](uint32_t source, Processor::EProcessorDecodedType decoded, const uint8_t* data,
                                 uint32_t length) { onMessage(source, decoded, static_cast<int32_t>(length), data); };
    // A bathymetric sensor's V4 line gets the shared bathymetric processor,
    // which also turns its data replies into readings; a second sensor, which
    // cannot share it, gets a plain V4 processor.
    uint32_t result = echowright::ErrUnknownType;
    if (getDeviceType() == kBathySensorType && type == echowright::V4PacketProcessorType)
        result = CreateProcessor(echowright::BathymetricProcessorType, &handle, callback);
    if (result != kProcessorOk || handle == 0)
        result = CreateProcessor(type, &handle, callback);
    if (result != kProcessorOk || handle == 0) {
        m_processor = 0;
        m_processorType = kNoProcessorType;
        return kNoProcessor;
    }
    // The requested type is stored even when the shared bathymetric processor was created.
    // openPort compares this value with the requested kind, and storing the other type would make
    // it rebuild the processor at each open.
    m_processorType = type;
    m_processor = handle;
    return 0;
}

void GenericDevice::destroyProcessor()
{
    // The exchange gives the handle to one caller only, so two overlapping calls cannot destroy it
    // twice. From here on onSerialData reads 0 and passes nothing on.
    const uint32_t handle = m_processor.exchange(0);
    m_processorType = kNoProcessorType;
    if (handle)
        DestroyProcessor(handle);
}

std::optional<int32_t> GenericDevice::listedPortNumber(const std::string& name) const
{
    for (const rdx::CommPortEntry& entry : DeviceController::instance().portList())
        if (entry.name == name)
            return entry.portNumber;
    // A port the user gave by its path: a pseudo-terminal or an adapter the table does not name.
    if (!name.empty() && name[0] == '/')
        return rdx::ComPortMap::instance().connectionNumberForPath(name);
    return std::nullopt;
}

void GenericDevice::closeConnection(void*& connection)
{
    // The caller's pointer is cleared through the reference in every case, so closing the same
    // variable again does nothing.
    if (connection && m_hal)
        HAL_CloseConnection(m_hal, &connection);
    connection = nullptr;
}

void GenericDevice::forgetAndClose(void* connection)
{
    if (!connection)
        return;
    {
        // The entries drop the pointer before the line is closed, so a write that looks it up
        // afterwards finds null instead of a closed connection.
        std::lock_guard<std::mutex> lock(m_portsMutex);
        for (GenericPort& port : m_ports)
            if (port.connection == connection)
                port.connection = nullptr;
    }
    closeConnection(connection);
}

// Call with m_portOperation held, as runState and onResume do, because m_currentState and
// m_pendingCloseDone are changed here. The old line is closed first, so each later failure returns
// with that line shut and the entry still named but without a connection, which is the kind of
// entry onResume tries to open again.
uint32_t GenericDevice::openPort(const PortConfig& config, void* reuse, void** opened)
{
    // 1. The entry: the first with this name and port id, or the first without a name.
    int entry = -1;
    // The entry may still hold its line: a close asked for (its name cleared)
    // that the worker has not carried out yet. The line is exclusive, so it
    // is closed here before it is opened again, and the close waiting in the
    // queue is done with: carried out later it would close the new line.
    void* stale = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_portsMutex);
        for (size_t i = 0; i < m_ports.size(); ++i) {
            GenericPort& port = m_ports[i];
            if ((port.name == config.portName && port.portId == config.deviceId) || port.name.empty()) {
                if (port.name.empty()) {
                    port.name = config.portName;
                    port.portId = config.deviceId;
                }
                entry = static_cast<int>(i);
                // The caller's own connection is closed below through `reuse`; only a different
                // one counts as stale. Without this test the same line would be closed twice.
                if (port.connection == reuse)
                    port.connection = nullptr;
                else
                    stale = std::exchange(port.connection, nullptr);
                break;
            }
        }
    }
    // 2.
    closeConnection(reuse);
    if (stale) {
        closeConnection(stale);
        // Must be read before the state is reset to GenericIdle two lines down, or a waiting close
        // would go unnoticed.
        m_pendingCloseDone = m_currentState == GenericClose;
    }
    m_currentState = GenericIdle;
    // 3.
    if (m_processorType.load() != config.kind || !m_processor.load())
        if (const uint32_t result = createProcessor(config.kind))
            return result;
    // 4.
    std::string openName = config.portName;
    int32_t portNumber = 0;
    uint32_t baud = config.baudRate;
    if (!isSimulatorPipeName(config.portName)) {
        const auto listed = listedPortNumber(config.portName);
        if (!listed)
            return status::UnusableData;
        portNumber = *listed;
        if (config.portName.empty() || config.portName[0] != '/')
            openName = "COM" + std::to_string(portNumber);
    } else {
        const auto pipe = simulatorPipeNamed(config.portName);
        portNumber = pipe ? pipe->portNumber : 0;
        baud = 0;   // the transport opens a pipe for a zero speed
        // onSerialData tells the hub lines apart by port number alone, so the number is kept here
        // for its choice of string kind.
        if (pipe && pipe->kind == 2)
            m_hubHsPort = portNumber;
        if (pipe && pipe->kind == 3)
            m_hubEPort = portNumber;
    }
    // 5.
    void* connection = nullptr;
    const uint32_t result =
        m_hal ? HAL_OpenSerialConnection(
                    m_hal, openName.c_str(), baud, portNumber, 0, 0,
                    [this](uint32_t id, const std::vector<uint8_t>& buffer, uint32_t count) {
                        // The count is limited to what the buffer holds: a count of 600 with 512
                        // bytes passes on 512.
                        onSerialData(id, buffer.data(), std::min<uint32_t>(count, static_cast<uint32_t>(buffer.size())));
                    },
                    [](uint32_t) {}, [](uint32_t) {}, &connection)
              : hal::ErrNoHal;
    if (result != hal::Ok || !connection) {
        SYS_LOG(warning) << "Port " << openName << " of device " << getDeviceId() << " not opened: 0x" << std::hex
                         << result;
        return kPortFailed;
    }
    // 6.
    if (config.portName == "Hub HS")
        m_hubHsPort = portNumber;
    else if (config.portName == "Hub E")
        m_hubEPort = portNumber;
    if (config.deviceId == 505)
        m_port505 = portNumber;
    // 7. and 8.
    std::lock_guard<std::mutex> lock(m_portsMutex);
    // The table lock was free during the transport call, so the entry is kept as an index and
    // looked up again; a reference would not survive the vector growing.
    if (entry < 0) {
        m_ports.emplace_back();
        entry = static_cast<int>(m_ports.size() - 1);
    }
    GenericPort& port = m_ports[static_cast<size_t>(entry)];
    port.connection = connection;
    port.processorType = config.kind;
    // The requested rate is kept, not the 0 used to open a pipe, so a later reopen starts from the
    // same configuration.
    port.baud = config.baudRate;
    port.name = config.portName;
    port.portId = config.deviceId;
    // The 16-bit value keeps its bits through the signed field: 65535 is stored as -1 and turns
    // back into 65535 when runState or onResume rebuilds the configuration.
    port.value = static_cast<int16_t>(config.familyBase);
    port.portNumber = portNumber;
    // Silence is counted from the opening, so onResume does not take a line that has just been
    // opened for a dead one.
    port.lastData = monotonicNow();
    m_selected = -1;
    // Selection goes by port id alone, so an earlier entry with the same id and another name is
    // the one selected.
    for (size_t i = 0; i < m_ports.size(); ++i)
        if (m_ports[i].portId == config.deviceId) {
            m_selected = static_cast<int>(i);
            break;
        }
    if (opened)
        *opened = connection;
    return 0;
}

uint32_t GenericDevice::applyPortConfig(const PortConfig& config)
{
    const int32_t type = getDeviceType();
    // For these devices the processor comes first: a request that has to create it returns without
    // opening a line, and one that finds it in place goes on to the port below.
    if (type == 33 || type == 34 || (type == 19 && config.portName == "N/A")) {
        if (!m_processor.load() || m_processorType.load() != config.kind) {
            const uint32_t result = createProcessor(config.kind);
            if (result == 0)
                notifyLater(1);
            return result;
        }
        // A vehicle on no port has no line to open: asked again (a new node
        // for it, the project loaded afresh) it is in place as it was.
        if (config.portName == "N/A")
            return 0;
    }
    {
        // A name that is already open counts as done, and its speed and port id stay as they are.
        std::lock_guard<std::mutex> lock(m_portsMutex);
        for (const GenericPort& port : m_ports)
            if (port.connection && port.name == config.portName)
                return 0;
    }
    if (config.portName.empty())
        return 0;
    return openPort(config, nullptr);
}

void GenericDevice::onSerialData(uint32_t port, const uint8_t* bytes, uint32_t length)
{
    // An oversized chunk is dropped whole, before it can overrun its ring slot or count as a sign
    // of life for the port.
    if (!bytes || length > kChunkLimit)
        return;
    // An empty chunk does not answer a scan, though it still refreshes the port's time stamp
    // below.
    if (length > 0)
        m_scanWatch.heard(static_cast<int32_t>(port));
    uint32_t kind = m_traits.stringKind;
    if (static_cast<int32_t>(port) == m_hubHsPort.load())
        kind = 2;
    else if (static_cast<int32_t>(port) == m_hubEPort.load())
        kind = 5;
    else if (static_cast<int32_t>(port) == m_port505.load())
        kind = 10;
    // Each chunk gets its own slot, so its bytes stay untouched while the next 99 chunks arrive;
    // the hundredth overwrites them.
    auto& buffer = m_ring[m_ringIndex];
    std::copy_n(bytes, length, buffer.begin());
    if (kind == 10) {
        ProcessorHandle bathymetric = 0;
        if (GetBathyProcessor(2, &bathymetric) == kProcessorOk)
            ProcessString(bathymetric, buffer.data(), length, 10);
    } else if (const uint32_t processor = m_processor.load()) {
        ProcessString(processor, buffer.data(), length, kind);
    }
    m_ringIndex = (m_ringIndex + 1) % kRingSize;
    stampPort(port);
    markUpdated();
}

void GenericDevice::reportSensorNotFound()
{
    SYS_LOG(warning) << "Device " << getDeviceId() << ": no attitude sensor answered the scan within "
                     << ScanAnswerWatch::kAnswerLimit.count() << " ms";
    VQF::CompassDataRecord record;
    // The two bits combine to 0x800200. The record takes the same path as a decoded one, so
    // receivers need no separate case for it.
    record.statusFlags = kSensorNotFoundState | kFromAhrsBit;
    handleDecoded(Processor::DecodedCompassRecord, sizeof(record), reinterpret_cast<const uint8_t*>(&record));
}

void GenericDevice::stampPort(uint32_t port)
{
    const MonotonicTime now = monotonicNow();
    std::lock_guard<std::mutex> lock(m_portsMutex);
    // No early exit, because more than one entry may carry the same port number.
    for (GenericPort& entry : m_ports)
        if (entry.portNumber == static_cast<int32_t>(port))
            entry.lastData = now;
}

void GenericDevice::process()
{
    // Checked before the port selection, so a scan also times out on a device that has no selected
    // port.
    if (m_scanWatch.expired(monotonicNow()))
        reportSensorNotFound();
    int selected = -1;
    {
        std::lock_guard<std::mutex> lock(m_portsMutex);
        selected = m_selected >= 0 && static_cast<size_t>(m_selected) < m_ports.size() ? m_selected : -1;
    }
    // With no selected port the queue is left alone, and its states wait until a port is selected.
    if (selected < 0) {
        if (m_processor.load() && m_traits.stringKind == 8)
            PollProcessor(m_processor.load());
        return;
    }
    uint32_t state = GenericIdle;
    // At most one state is carried out per pass, so polling the processor goes on between port
    // operations.
    if (m_states.tryPop(state)) {
        {
            std::lock_guard<std::mutex> operation(m_portOperation);
            m_currentState = state;
            runState(state);
        }
        // flushNotify locks m_portOperation itself, and the mutex is not recursive, so the guard
        // above has to end first.
        flushNotify();
    }
    if (const uint32_t processor = m_processor.load())
        PollProcessor(processor);
}

void GenericDevice::runState(uint32_t state)
{
    GenericPort selected;
    {
        std::lock_guard<std::mutex> lock(m_portsMutex);
        if (m_selected < 0 || static_cast<size_t>(m_selected) >= m_ports.size())
            return;
        // Works on a copy, so the slow transport and processor calls below run without
        // m_portsMutex.
        selected = m_ports[static_cast<size_t>(m_selected)];
    }
    switch (state) {
    case GenericReconfigure:
        if (selected.connection && m_hal) {
            HAL_SerialSetup(m_hal, selected.connection, selected.baud);
            ProcessorHandle navigation = 0;
            if (getDeviceType() == 3 && GetNavProcessor(2, &navigation) == kProcessorOk) {
                // The record only points to this local value, which lives until the end of the
                // block.
                const uint32_t baud = selected.baud;
                echowright::PointerConfig record{
                    {sizeof(echowright::PointerConfig), echowright::ConfigBaud, static_cast<uint8_t>(ownNode())},
                    &baud};
                ConfigProcessor(navigation, sizeof(record), &record);
            }
        }
        break;
    case GenericOpen: {
        PortConfig config;
        config.kind = selected.processorType;
        config.baudRate = selected.baud;
        config.portName = selected.name;
        config.deviceId = selected.portId;
        config.familyBase = static_cast<uint16_t>(selected.value);
        notifyLater(openPort(config, selected.connection) == 0 ? 1 : 0);
        break;
    }
    case GenericClose: {
        // An open that came after the close asked for closed the line already.
        if (std::exchange(m_pendingCloseDone, false))
            break;
        void* connection = nullptr;
        {
            std::lock_guard<std::mutex> lock(m_portsMutex);
            if (m_selected >= 0 && static_cast<size_t>(m_selected) < m_ports.size())
                connection = std::exchange(m_ports[static_cast<size_t>(m_selected)].connection, nullptr);
        }
        closeConnection(connection);
        break;
    }
    default:
        break;
    }
    m_currentState = GenericIdle;
}

// Works in three steps: detach and close the silent lines, copy the entries that have a name but
// no connection, then open those again. Lines that were already closed before the pause come back
// too if their entry kept its name.
void GenericDevice::onResume()
{
    std::lock_guard<std::mutex> operation(m_portOperation);
    const MonotonicTime now = monotonicNow();
    std::vector<void*> silent;
    std::vector<GenericPort> closed;
    {
        std::lock_guard<std::mutex> lock(m_portsMutex);
        for (GenericPort& port : m_ports) {
            // The cast drops fractions, so 3.9 s of silence counts as 3 and the line stays open;
            // it is closed from 4 s on.
            const auto quiet = std::chrono::duration_cast<std::chrono::seconds>(now - port.lastData).count();
            if (port.connection && quiet > kSilentPortSeconds) {
                silent.push_back(std::exchange(port.connection, nullptr));
                m_currentState = GenericIdle;
            }
        }
    }
    for (void*& connection : silent)
        closeConnection(connection);
    {
        std::lock_guard<std::mutex> lock(m_portsMutex);
        for (const GenericPort& port : m_ports)
            if (!port.connection && !port.name.empty())
                closed.push_back(port);
    }
    // Iterates over copies because openPort locks m_portsMutex and changes the table itself.
    for (const GenericPort& port : closed) {
        PortConfig config;
        config.kind = port.processorType;
        config.baudRate = port.baud;
        config.portName = port.name;
        config.deviceId = port.portId;
        config.familyBase = static_cast<uint16_t>(port.value);
        openPort(config, nullptr);
    }
}

void GenericDevice::sendMessage(IDevice& sender, CommonInterfaceHeader& header, uint32_t type, uint32_t length,
                                const uint8_t* data)
{
    // While the device is disabled, a data message (type 9) is replaced by a state refresh; other
    // types still pass through.
    if (!m_enabled.load() && type == 9) {
        setStateAndNotify(1);
        return;
    }
    CommonDevice::sendMessage(sender, header, type, length, data);
}

void GenericDevice::flushNotify()
{
    int state = -1;
    {
        std::lock_guard<std::mutex> operation(m_portOperation);
        // -1 means nothing is waiting, since 0 is a real state. Only one value is held, so of two
        // refreshes noted before a flush the later one is sent.
        state = std::exchange(m_pendingNotify, -1);
    }
    if (state >= 0)
        setStateAndNotify(static_cast<uint32_t>(state));
}

// `before` is the state the caller saw before its change. Going from 0 to 2 queues 2, while an
// unchanged state is not queued a second time.
void GenericDevice::pushState(uint32_t before)
{
    if (m_currentState != before)
        m_states.push(m_currentState);
}

void GenericDevice::writeToFirstPort(const uint8_t* data, uint32_t length)
{
    void* connection = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_portsMutex);
        if (!m_ports.empty())
            connection = m_ports.front().connection;
    }
    // Empty input returns before the send and is not counted as a failed write; a missing
    // connection is.
    if (!data || !length)
        return;
    const bool sent = connection && m_hal && HAL_SerialSend(m_hal, connection, data, length) == hal::Ok;
    if (!sent)
        noteFailedWrite();
}

// Stops at the first entry with the id even when its line is closed, and unlike writeToFirstPort
// does not record a send that fails.
void GenericDevice::writeToPortWithId(uint32_t portId, const uint8_t* data, uint32_t length)
{
    void* connection = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_portsMutex);
        for (const GenericPort& port : m_ports)
            if (port.portId == portId) {
                connection = port.connection;
                break;
            }
    }
    if (connection && m_hal && data && length)
        HAL_SerialSend(m_hal, connection, data, length);
}

// Returns a snapshot: the connection pointers in it still belong to the device and may be closed
// at any time after the call.
std::vector<GenericPort> GenericDevice::ports() const
{
    std::lock_guard<std::mutex> lock(m_portsMutex);
    return m_ports;
}

int GenericDevice::selectedPort() const
{
    std::lock_guard<std::mutex> lock(m_portsMutex);
    return m_selected;
}

} // namespace console
