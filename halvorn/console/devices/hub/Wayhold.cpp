#include "console/devices/hub/Wayhold.h"

#include "console/StatusWords.h"
#include "console/devices/generic/DataKind.h"
#include "console/devices/generic/SimulatorPipes.h"

#include "transport/LumoraHal.h"

namespace console {

namespace {

constexpr uint32_t kHubExtensionBaud = 57600;
constexpr uint32_t kHubMainBaud = 115200;
constexpr uint32_t kHubEPortId = 1;
constexpr const char* kHubEName = "Hub E";

} // namespace

Wayhold::Wayhold(uint32_t deviceId, bool simulator)
    : HubDevice(deviceId, kDeviceType)
    , m_simulator(simulator)
{
}

Wayhold::~Wayhold()
{
    closeOn(m_main);
    closeOn(m_hubE);
    shutdown();
}

uint32_t Wayhold::openOn(std::atomic<void*>& connection, const PortConfig& config)
{
    void* opened = nullptr;
    std::lock_guard<std::mutex> operation(portOperation());
    const uint32_t result = openPort(config, connection.load(), &opened);
    connection = result == 0 ? opened : nullptr;
    return result;
}

void Wayhold::closeOn(std::atomic<void*>& connection)
{
    std::lock_guard<std::mutex> operation(portOperation());
    forgetAndClose(connection.exchange(nullptr));
}

std::optional<std::string> Wayhold::scanPortName(const std::string& name) const
{
    if (m_simulator && name == kHubEName)
        return simulatorPipeOfKind(3)->name;
    return GenericDevice::scanPortName(name);
}

uint32_t Wayhold::openScanPort(const AhrsScan& scan, int32_t& answeringPort)
{
    // The AHRS behind the hub answers among the replies of every instrument
    // on the hub, so no silent line tells that it is missing.
    answeringPort = -1;
    // Only the AHRS on the extension is looked for through the hub.
    if (scan.portName != kHubEName)
        return status::Ok;
    return scan.baudRate > 0 ? openHubEForScan(scan.baudRate) : status::UnusableData;
}

uint32_t Wayhold::openHubEForScan(int32_t baudRate)
{
    PortConfig config;
    config.kind = processorType();
    config.baudRate = static_cast<uint32_t>(baudRate);
    config.portName = m_simulator ? simulatorPipeOfKind(3)->name : kHubEName;
    config.deviceId = m_simulator ? m_simulatorHubEId.load() : kHubEPortId;
    closeOn(m_hubE);
    return openOn(m_hubE, config);
}

uint32_t Wayhold::setProperty(uint32_t id, uint32_t size, const void* data)
{
    if (!data)
        return status::UnusableData;
    if (id == 3 && ahrsScanOf(size, data))
        return GenericDevice::setProperty(id, size, data);
    GenericDevice::setProperty(id, size, data);
    if (size != sizeof(PortConfig))
        return status::Ok;
    PortConfig config = *static_cast<const PortConfig*>(data);
    // Unlike the generic device, a port that fails to open is reported.
    uint32_t result = status::Ok;
    const auto keepFirstFailure = [&](uint32_t status) {
        if (result == status::Ok)
            result = status;
    };
    switch (id) {
    case 0:
        if (!m_simulator) {
            config.baudRate = kHubExtensionBaud;
            config.portName = "Hub E";
            if (!m_hubE.load())
                keepFirstFailure(openOn(m_hubE, config));
            config.baudRate = kHubMainBaud;
            config.portName = "Hub HS";
        } else {
            config.portName = simulatorPipeOfKind(3)->name;
            m_simulatorHubEId = config.deviceId;
            if (!m_hubE.load())
                keepFirstFailure(openOn(m_hubE, config));
            config.portName = simulatorPipeOfKind(2)->name;
        }
        if (!m_main.load())
            keepFirstFailure(openOn(m_main, config));
        return result;
    case 9:
    case 11:
        // "Hub E" of the simulated hub is its extension's socket, which no port list names.
        if (m_simulator) {
            config.portName = simulatorPipeOfKind(3)->name;
            config.deviceId = m_simulatorHubEId.load();
        }
        closeOn(m_hubE);
        return openOn(m_hubE, config);
    case 10:
        closeOn(m_hubE);
        return status::Ok;
    default:
        return status::Ok;
    }
}

void Wayhold::onMessage(uint32_t source, uint32_t type, int32_t length, const uint8_t* data)
{
    if (!data || length < 0)
        return;
    const uint8_t kind = dataKindOf(type);
    const auto node = byteAt(data, length, 7);
    const auto tail = [&](uint16_t at, uint8_t withKind, uint32_t messageType, Sender find, bool asDeviceId = false) {
        sendReply(at, withKind, messageType, length, data, find, asDeviceId, true);
    };
    switch (type) {
    case 3:
        if (node)
            tail(*node, kind, 10, Sender::Lookup);
        return;
    case 4:
        if (node)
            tail(*node, 4, 10, Sender::Lookup);
        return;
    case 5:
        writeToFirstPort(data, static_cast<uint32_t>(length));
        return;
    case 6:
        return;
    case 7:
        if (node)
            tail(*node, kind, 13, Sender::Lookup);
        return;
    case 8:
        tail(m_lastReplyNode.load(), kind, 12, Sender::Lookup);
        return;
    case 10:
        if (node)
            tail(*node, kind, 15, Sender::Dummy);
        return;
    case 11:
        if (void* hubE = m_hubE.load()) {
            if (halHandle())
                HAL_SerialSend(halHandle(), hubE, data, static_cast<uint32_t>(length));
        } else if (node) {
            tail(*node, 4, 10, Sender::Lookup);
        }
        return;
    case 12:
        if (const auto at = byteAt(data, length, 17))
            tail(*at, kind, 17, Sender::Dummy, true);
        return;
    case 13:
    case 22: {
        const auto at = byteAt(data, length, type == 13 ? 0 : 409600);
        if (at)
            tail(*at, kind, 10, Sender::Lookup);
        return;
    }
    case 14:
        if (node)
            tail(*node, kind, 20, Sender::Lookup);
        return;
    case 15:
        if (source != 2 && deviceAtNode(2)) {
            if (const DevicePtr head = dummyAt(2))
                head->onMessage(2, 15, length, data);
        }
        return;
    case 16:
        if (node)
            tail(*node, kind, 22, Sender::Lookup);
        return;
    case 23:
        tail(40, kind, 10, Sender::Lookup);
        return;
    case 26:
        if (node)
            tail(*node, 8, 31, Sender::Lookup);
        return;
    case 28:
        tail(findNodeOf(getDeviceType(), static_cast<uint16_t>(getDeviceId())), kind, 35, Sender::Lookup);
        return;
    case 501:
    case 502:
    case 503:
    case 504: {
        const uint16_t last = m_lastReplyNode.load();
        const bool sensor = last >= 40 && last <= 44;
        handleDecoded(type, length, data);
        if (sensor)
            tail(last, kind, 10, Sender::Dummy);
        else if (node)
            tail(*node, kind, 10, Sender::Lookup);
        return;
    }
    default:
        handleDecoded(type, length, data);
        return;
    }
}

} // namespace console
