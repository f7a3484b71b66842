// Properties of the generic sensor device (console thread): port
// configuration, selection, renaming, enabling and processor configuration.

#include "console/devices/generic/GenericDevice.h"

#include "console/CommPortMapping.h"
#include "console/DeviceController.h"
#include "console/GenericRequestBlock.h"
#include "console/StatusWords.h"
#include "console/devices/remv4/RemV4OutputRequest.h"

#include "Echowright/Echowright.h"
#include "logger/Log.h"

#include <cstddef>
#include <cstring>

namespace console {

namespace {

constexpr const char* kNetworkOutputName = "UDP";
constexpr uint32_t kFirstRoutedOutput = 501;
constexpr uint32_t kRoutedOutputs = 4;

// The bit of a routed data output (port ids 501-504), 0 for any other port.
uint32_t routedOutputBit(uint32_t portId)
{
    if (portId < kFirstRoutedOutput || portId >= kFirstRoutedOutput + kRoutedOutputs)
        return 0;
    return 1u << (portId - kFirstRoutedOutput);
}

thread_local uint64_t t_failedWrites = 0;

// The network words of the first entry of a routing block become the
// network output's settings; a block whose size neither the command nor the
// block itself announces is left alone. (The positioning hub's block starts
// with the node whose data it routes; the other senders' with its size.)
void takeRouting(GenericNetworkOutput& output, uint16_t commandLength, const void* block)
{
    static_assert(sizeof(RemV4OutputRequest) == echowright::RoutingBlockSize, "routing block size");
    uint16_t announced = 0;
    std::memcpy(&announced, block, sizeof(announced));
    if (commandLength != sizeof(RemV4OutputRequest) && announced != sizeof(RemV4OutputRequest)) {
        SYS_LOG(warning) << "Routing block of " << commandLength << " bytes ignored";
        return;
    }
    RemV4OutputRequest routing;
    std::memcpy(&routing, block, sizeof(routing));
    const RemV4SlotConfig& first = routing.slots[0];
    NetworkOutputSettings settings;
    settings.address = first.udpAddress;
    settings.mask = first.mask;
    settings.port = first.secondUdpPort;
    settings.secondPort = first.udpDestinationPort;
    settings.flag = first.imageCompression;
    output.configure(settings);
}

// The properties that take a record of one size; a record of another size
// is refused, not taken for success.
bool sizeFits(uint32_t id, uint32_t size)
{
    switch (id) {
    case 0:
    case 6:
    case 7:
    case 8:
    case 12:
        return size == sizeof(PortConfig);
    case 2:
        return size == sizeof(uint32_t);
    case 4:
        return size == sizeof(std::string);
    default:
        return true;
    }
}

// A request of the device's processing travels on property 3 in the
// processing library's own configuration form.
static_assert(sizeof(GenericRequestBlock) == sizeof(echowright::PointerConfig) &&
                  offsetof(GenericRequestBlock, length) == offsetof(echowright::PointerConfig, header.size) &&
                  offsetof(GenericRequestBlock, code) == offsetof(echowright::PointerConfig, header.kind) &&
                  offsetof(GenericRequestBlock, nodeLow) == offsetof(echowright::PointerConfig, header.node) &&
                  offsetof(GenericRequestBlock, data) == offsetof(echowright::PointerConfig, pointer),
              "request block layout");

} // namespace

uint32_t GenericDevice::setProperty(uint32_t id, uint32_t size, const void* data)
{
    if (!data)
        return status::UnusableData;
    if (id == 9 || id == 10 || id == 11 || id >= 13)
        return status::UnknownProperty;
    if (id == 3)
        return configureProcessor(size, data);
    if (!sizeFits(id, size))
        return status::UnusableData;
    if ((id == 0 || id == 6 || id == 8 || id == 12) && size == sizeof(PortConfig)) {
        const auto& config = *static_cast<const PortConfig*>(data);
        const uint32_t routed = routedOutputBit(config.deviceId);
        if (config.portName == kNetworkOutputName && (id != 0 || routed))
            return setNetworkOutputProperty(id, config);
        // A data output moved from the network to a serial port.
        if (id == 8 && routed)
            leaveNetworkOutput(routed);
    }

    uint32_t result = status::Ok;
    {
        std::lock_guard<std::mutex> operation(m_portOperation);
        const uint32_t before = m_currentState;
        switch (id) {
        case 0:
            result = applyPortConfig(*static_cast<const PortConfig*>(data));
            break;
        case 1: {
            std::lock_guard<std::mutex> lock(m_portsMutex);
            m_selected = 0;
            if (!m_ports.empty())
                m_ports.front().name.clear();
            m_currentState = GenericClose;
            break;
        }
        case 2: {
            std::lock_guard<std::mutex> lock(m_portsMutex);
            if (m_ports.empty()) {
                result = status::UnusableData;
                break;
            }
            std::memcpy(&m_ports.front().baud, data, sizeof(uint32_t));
            m_selected = 0;
            m_currentState = GenericReconfigure;
            break;
        }
        case 4:
            result = renamePortZero(*static_cast<const std::string*>(data));
            break;
        case 5:
            if (size == 1)
                m_enabled = *static_cast<const uint8_t*>(data) != 0;
            m_currentState = m_enabled.load() ? GenericOpen : GenericClose;
            break;
        default:
            result = setPortProperty(id, *static_cast<const PortConfig*>(data));
            break;
        }
        pushState(before);
    }
    flushNotify();
    return result;
}

uint32_t GenericDevice::setPortProperty(uint32_t id, const PortConfig& config)
{
    const auto selectById = [&] { selectPortById(config.deviceId); };
    switch (id) {
    case 6: {
        std::lock_guard<std::mutex> lock(m_portsMutex);
        selectById();
        m_currentState = GenericClose;
        return status::Ok;
    }
    case 7: {
        std::lock_guard<std::mutex> lock(m_portsMutex);
        selectById();
        m_currentState = GenericReconfigure;
        return status::Ok;
    }
    case 8: {
        bool known = false;
        {
            std::lock_guard<std::mutex> lock(m_portsMutex);
            if (m_ports.empty())
                return status::UnusableData;
            for (GenericPort& port : m_ports) {
                if (port.portId != config.deviceId)
                    continue;
                known = true;
                if (port.name == config.portName)
                    return status::Ok;
                break;
            }
        }
        if (!known)
            return config.portName.empty() ? status::UnusableData : applyPortConfig(config);
        const bool listed = listedPortNumber(config.portName).has_value();
        std::lock_guard<std::mutex> lock(m_portsMutex);
        for (GenericPort& port : m_ports) {
            if (port.portId != config.deviceId)
                continue;
            port.name = listed ? config.portName : std::string();
            break;
        }
        if (!listed)
            return status::UnusableData;
        selectById();
        m_currentState = GenericOpen;
        return status::Ok;
    }
    case 12:
        return applyPortConfig(config);
    default:
        return status::Ok;
    }
}

void GenericDevice::selectPortById(uint32_t portId)
{
    m_selected = -1;
    for (size_t i = 0; i < m_ports.size(); ++i)
        if (m_ports[i].portId == portId) {
            m_selected = static_cast<int>(i);
            return;
        }
}

void GenericDevice::leaveNetworkOutput(uint32_t routedBit)
{
    const uint32_t before = m_networkOutputs.fetch_and(~routedBit);
    // The output stays open while another data output still sends on it.
    if ((before & routedBit) && (before & ~routedBit) == 0)
        m_networkOutput.close();
}

uint32_t GenericDevice::setNetworkOutputProperty(uint32_t id, const PortConfig& config)
{
    const uint32_t routed = routedOutputBit(config.deviceId);
    if (id == 6) {
        if (routed)
            leaveNetworkOutput(routed);
        else
            m_networkOutput.close();
        return status::Ok;
    }
    if (id == 0) {
        // A data output opened on the network: its lines go out on the network output.
        const uint32_t opened = m_networkOutput.open() == 0 ? status::Ok : generic::kPortFailed;
        if (opened == status::Ok)
            m_networkOutputs.fetch_or(routed);
        return opened;
    }
    if (id == 8) {
        std::lock_guard<std::mutex> lock(m_portsMutex);
        if (m_ports.empty())
            return status::UnusableData;
    }
    // A failed open is reported, not taken for success.
    const uint32_t opened = m_networkOutput.open() == 0 ? status::Ok : generic::kPortFailed;
    if (opened == status::Ok)
        m_networkOutputs.fetch_or(routed);
    if (id == 12)
        return opened;

    // Property 8 also hands the port with the record's id over to the output: its name is cleared and it closes.
    {
        std::lock_guard<std::mutex> operation(m_portOperation);
        const uint32_t before = m_currentState;
        {
            std::lock_guard<std::mutex> lock(m_portsMutex);
            selectPortById(config.deviceId);
            if (m_selected >= 0)
                m_ports[static_cast<size_t>(m_selected)].name.clear();
        }
        m_currentState = GenericClose;
        pushState(before);
    }
    flushNotify();
    return opened;
}

uint32_t GenericDevice::renamePortZero(const std::string& name)
{
    {
        std::lock_guard<std::mutex> lock(m_portsMutex);
        if (m_ports.empty())
            return status::UnusableData;
        if (m_ports.front().name == name)
            return status::Ok;
    }
    const bool listed = listedPortNumber(name).has_value();
    std::lock_guard<std::mutex> lock(m_portsMutex);
    m_ports.front().name = listed ? name : std::string();
    if (!listed)
        return status::UnusableData;
    m_selected = 0;
    m_currentState = GenericOpen;
    return status::Ok;
}

std::optional<GenericDevice::AhrsScan> GenericDevice::ahrsScanOf(uint32_t size, const void* data)
{
    if (!data || size != sizeof(echowright::PointerConfig))
        return std::nullopt;
    echowright::PointerConfig record;
    std::memcpy(&record, data, sizeof(record));
    // The block's count says how many bytes the pointer has behind it.
    if (record.header.kind != echowright::ConfigPortName || !record.pointer || record.header.size < kScanBlockBytes)
        return std::nullopt;
    const auto* block = static_cast<const char*>(record.pointer);
    const size_t length = strnlen(block, kScanNameBytes);
    if (length == kScanNameBytes)
        return std::nullopt;
    AhrsScan scan;
    scan.portName.assign(block, length);
    std::memcpy(&scan.baudRate, block + kScanNameBytes, sizeof(scan.baudRate));
    return scan;
}

std::optional<std::string> GenericDevice::scanPortName(const std::string& name) const
{
    if (name != "Hub E")
        return name;
    const auto number = listedPortNumber(name);
    if (!number)
        return std::nullopt;
    return "COM" + std::to_string(*number);
}

uint32_t GenericDevice::openScanPort(const AhrsScan& scan, int32_t& answeringPort)
{
    answeringPort = -1;
    if (scan.baudRate <= 0 || !listedPortNumber(scan.portName))
        return status::UnusableData;
    std::lock_guard<std::mutex> operation(m_portOperation);
    PortConfig config;
    config.kind = processorType();
    config.baudRate = static_cast<uint32_t>(scan.baudRate);
    config.portName = scan.portName;
    {
        std::lock_guard<std::mutex> lock(m_portsMutex);
        if (m_ports.empty())
            return status::UnusableData;
        GenericPort& first = m_ports.front();
        // An open line is where the sensor answers already.
        if (first.connection) {
            answeringPort = first.portNumber;
            return status::Ok;
        }
        first.name.clear();
        config.deviceId = first.portId;
        config.familyBase = static_cast<uint32_t>(static_cast<uint16_t>(first.value));
    }
    void* opened = nullptr;
    const uint32_t result = openPort(config, nullptr, &opened);
    if (result != status::Ok)
        return result;
    std::lock_guard<std::mutex> lock(m_portsMutex);
    for (const GenericPort& port : m_ports)
        if (port.connection == opened)
            answeringPort = port.portNumber;
    return status::Ok;
}

uint32_t GenericDevice::configureProcessor(uint32_t size, const void* data)
{
    const uint32_t processor = m_processor.load();
    if (!processor)
        return generic::kNoProcessor;
    if (size == sizeof(echowright::PointerConfig)) {
        echowright::PointerConfig record;
        std::memcpy(&record, data, sizeof(record));
        if (record.header.kind == echowright::ConfigRouting && record.pointer)
            takeRouting(m_networkOutput, record.header.size, record.pointer);
        if (const auto scan = ahrsScanOf(size, data)) {
            const auto name = scanPortName(scan->portName);
            int32_t answeringPort = -1;
            const uint32_t opened = name ? openScanPort(*scan, answeringPort) : status::OutOfRange;
            if (opened != status::Ok) {
                SYS_LOG(warning) << "Device " << getDeviceId() << ": the port " << scan->portName
                                 << " to look for the AHRS on could not be opened (0x" << std::hex << opened << ")";
                // Rather than a scan that waits for ever, the sensor is not found.
                if (reportsUnansweredScans())
                    m_scanWatch.reportAtOnce(monotonicNow());
                return opened;
            }
            record.pointer = name->c_str();
            // Watched from before the sensor is asked, so that no answer comes unseen.
            m_scanWatch.watch(answeringPort, monotonicNow());
            const uint32_t result = processorResult(ConfigProcessor(processor, sizeof(record), &record));
            if (result != status::Ok)
                m_scanWatch.cancel();
            return result;
        }
        if (record.header.kind == echowright::ConfigPortName)
            return status::UnusableData;
    }
    const uint64_t failedBefore = t_failedWrites;
    const uint32_t answer = ConfigProcessor(processor, size, data);
    if (answer != generic::kProcessorOk && size >= sizeof(echowright::ConfigHeader)) {
        echowright::ConfigHeader header;
        std::memcpy(&header, data, sizeof(header));
        SYS_LOG(warning) << "Device " << getDeviceId() << ": request " << int(header.kind) << " of " << header.size
                         << " bytes for node " << int(header.node) << " refused, nothing sent";
    }
    const uint32_t result = processorResult(answer);
    if (result == status::Ok && t_failedWrites != failedBefore) {
        SYS_LOG(warning) << "Device " << getDeviceId() << ": a request could not be written to its port";
        return generic::kPortFailed;
    }
    return result;
}

void GenericDevice::noteFailedWrite() { ++t_failedWrites; }

uint32_t GenericDevice::processorResult(uint32_t result)
{
    if (result == generic::kProcessorOk)
        return status::Ok;
    SYS_LOG(warning) << "Device " << getDeviceId() << ": the processor refused a configuration (0x" << std::hex
                     << result << ")";
    return status::UnusableData;
}

uint32_t GenericDevice::getProperty(uint32_t id, uint32_t size, void* output)
{
    if (!output)
        return status::UnusableData;
    if (id == 0) {
        if (size == sizeof(rdx::CommPortMapping))
            *static_cast<rdx::CommPortMapping*>(output) = DeviceController::instance().portList();
        return status::Ok;
    }
    if (id == 5 && size == 1) {
        *static_cast<uint8_t*>(output) = m_enabled.load() ? 1 : 0;
        return status::Ok;
    }
    return status::UnknownProperty;
}

} // namespace console
