/*
 * Runs a sensor port whose bytes travel inside the sonar's own protocol. Serial settings go out
 * through the calls in m_calls, while incoming aux records are unpacked and fed to the serial
 * input of the generic device. Messages of type 9 are diverted in sendMessage() to the forwarder
 * when there is one. The wanted availability gates both ends: at 0, records are ignored on the way
 * in and type 9 is dropped on the way out.
 */
#include "console/devices/remote/LumoraAux.h"

#include "console/StatusWords.h"
#include "console/devices/remote/AuxRecord.h"

#include "LumoraComms/SerialExports.h"

namespace console {

SonarSerialCalls SonarSerialCalls::library()
{
    return {LMRX_InitComPort, LMRX_SendLumoraSerialConfig};
}

std::shared_ptr<LumoraAux> LumoraAux::create(IDevice* forwarder, uint32_t sonarId, int32_t type, SonarSerialCalls calls)
{
    auto aux = std::make_shared<LumoraAux>(forwarder, sonarId, type, std::move(calls));
    DevicePtr placed = aux;
    // The pointer is compared again after the call, so a table entry that is some other device
    // counts as failure and the new object is let go.
    if (!addToNodeTable(placed) || placed != aux)
        return nullptr;
    return aux;
}

LumoraAux::LumoraAux(IDevice* forwarder, uint32_t sonarId, int32_t type, SonarSerialCalls calls)
    : GenericDevice(sonarId, type)
    , m_forwarder(forwarder)
    , m_calls(std::move(calls))
{
}

LumoraAux::~LumoraAux() { shutdown(); }

void LumoraAux::sendSerialConfig()
{
    // Port, baud rate and flag are sent together from the stored values, so a caller stores its
    // change first. With no call set, the values are just kept.
    if (m_calls.sendSerialConfig)
        m_calls.sendSerialConfig(getDeviceId(), m_port.load(), m_baud.load(), m_flag.load() ? 1 : 0);
}

void LumoraAux::applyConfig(const LumoraAuxConfig& config)
{
    m_port = config.port;
    // The flag is the inverse of the configured value: 0 is sent to the sonar as 1, and any other
    // value as 0.
    m_flag = config.value == 0;
    m_baud = config.baud;
    sendSerialConfig();
    uint8_t availability = config.enabled;
    {
        std::lock_guard<std::recursive_mutex> lock(statusMutex());
        statusMessage().availability = availability;
    }
    // The status keeps the configured byte while the wanted availability may differ: enabled 1,
    // not networked and named "<None>" gives 1 in the status but 0 here.
    if (config.networked == 0 && config.name() == "<None>")
        availability = 0;
    setWantedAvailability(availability);
}

uint32_t LumoraAux::setProperty(uint32_t id, uint32_t size, const void* data)
{
    if (!data)
        return status::UnusableData;
    switch (id) {
    case 0:
        // The result of the base class shows only in the state, 1 for success and 0 for failure;
        // the caller gets Ok either way.
        setStateAndNotify(GenericDevice::setProperty(0, size, data) == 0 ? 1 : 0);
        return status::Ok;
    case 1:
        GenericDevice::setProperty(1, size, data);
        setState(0);
        return status::Ok;
    case 2:
        // Data of another size changes nothing and is still answered with Ok, as for property 5.
        if (size == sizeof(uint32_t)) {
            uint32_t baud = 0;
            std::memcpy(&baud, data, sizeof(baud));
            m_baud = baud;
            sendSerialConfig();
        }
        return status::Ok;
    case 3:
        GenericDevice::setProperty(3, size, data);
        return status::Ok;
    case 4:
        return status::Ok;
    case 5:
        if (size == 1)
            setWantedAvailability(*static_cast<const uint8_t*>(data));
        return status::Ok;
    default:
        return status::UnknownProperty;
    }
}

uint32_t LumoraAux::getProperty(uint32_t id, uint32_t size, void* output)
{
    if (!output)
        return status::UnusableData;
    if (id == 0) {
        if (size == sizeof(PortConfig)) {
            const auto entries = ports();
            PortConfig record;
            // With no port the caller gets a default record, not an error.
            if (!entries.empty()) {
                record.kind = entries.front().processorType;
                record.baudRate = entries.front().baud;
                record.portName = entries.front().name;
                record.deviceId = entries.front().portId;
                record.familyBase = static_cast<uint16_t>(entries.front().value);
            }
            *static_cast<PortConfig*>(output) = record;
        }
        return status::Ok;
    }
    if (id == 5) {
        if (size == 1)
            *static_cast<uint8_t*>(output) = wantedAvailability();
        return status::Ok;
    }
    return status::UnknownProperty;
}

void LumoraAux::sendMessage(IDevice& sender, CommonInterfaceHeader& header, uint32_t type, uint32_t length,
                            const uint8_t* data)
{
    // The message is dropped, but the state change is still notified.
    if (type == 9 && !wantedAvailability()) {
        setStateAndNotify(1);
        return;
    }
    if (type == 9 && m_forwarder) {
        // The forwarder gets the data under this device's own node, and the common path is
        // skipped.
        m_forwarder->onSonarData(ownNode(), 9, 0, length, data);
        return;
    }
    CommonDevice::sendMessage(sender, header, type, length, data);
}

void LumoraAux::onAuxRecord(uint32_t length, const uint8_t* data)
{
    const AuxPayload payload = unpackAuxRecord(data, length);
    if (payload.bytes.empty() || !wantedAvailability())
        return;
    onSerialData(payload.secondPort ? 1 : 0, payload.bytes.data(), static_cast<uint32_t>(payload.bytes.size()));
}

} // namespace console
