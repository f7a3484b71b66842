/*
 * Keeps the aux devices of a sonar's two ports in step with the configuration, and can also create
 * one when data arrive for a port that has none. An enabled configuration opens either the
 * device's own port, through property 0, or a port on the sonar side, through initComPort; what
 * the configuration before it had opened is closed on the way. Shared state is copied out under
 * m_mutex and written back after the calls, so another thread may run in between.
 */
#include "console/devices/remote/LumoraAuxPorts.h"

#include "console/ConsoleMessages.h"
#include "console/devices/remote/AuxRecord.h"

#include "LumoraComms/ModelGroups.h"

namespace console {

namespace models = lmr::models;

namespace {

bool createsOnDeviceByte(uint32_t sonarType)
{
    return sonarType == models::R165 || sonarType == models::R260 || sonarType == models::R160 ||
           sonarType == models::R270 || sonarType == models::R210;
}

bool createsOnSecondPort(uint32_t sonarType)
{
    return sonarType == models::R140 || sonarType == models::Zephal || sonarType == models::ZephalR200;
}

} // namespace

LumoraAuxPorts::LumoraAuxPorts(uint32_t sonarId, std::function<uint16_t()> sonarNode, SonarSerialCalls calls)
    : m_sonarId(sonarId)
    , m_sonarNode(std::move(sonarNode))
    , m_calls(std::move(calls))
{
}

uint32_t LumoraAuxPorts::portIdFor(uint8_t port) const
{
    // Node 20 and port 1 give 31; while the sonar has no node, both ports give 1.
    const uint16_t node = m_sonarNode ? m_sonarNode() : kNoNode;
    return node == kNoNode ? 1 : node + port + 10u;
}

std::shared_ptr<LumoraAux> LumoraAuxPorts::device(uint8_t port) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return port < 2 ? m_devices[port] : nullptr;
}

bool LumoraAuxPorts::sonarPortOpen(uint8_t port) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return port < 2 && m_open[port];
}

std::shared_ptr<LumoraAux> LumoraAuxPorts::createDevice(uint8_t port, IDevice* forwarder, int32_t type)
{
    auto created = LumoraAux::create(forwarder, m_sonarId.load(), type, m_calls);
    std::lock_guard<std::mutex> lock(m_mutex);
    // The device is made without the lock, so the other thread may have filled the slot meanwhile;
    // the first one stays and is returned. A failed creation leaves an empty slot empty, so a
    // later call can try again.
    if (!m_devices[port])
        m_devices[port] = created;
    return m_devices[port];
}

void LumoraAuxPorts::closeSonarPort(uint8_t port)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_open[port])
            return;
    }
    const uint32_t result = m_calls.initComPort ? m_calls.initComPort(m_sonarId.load(), 0, 0, 0, 0, port) : 0;
    // Only a nonzero result marks the port closed; after a 0 it still counts as open and the next
    // close tries again.
    if (result != 0) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open[port] = false;
    }
}

void LumoraAuxPorts::closeDevicePort(LumoraAux& aux)
{
    // LumoraAux::setProperty refuses a null pointer, so a zero word goes along just to get
    // property 1 through.
    const uint32_t any = 0;
    aux.setProperty(1, sizeof(any), &any);
}

void LumoraAuxPorts::closePorts()
{
    for (uint8_t port : {uint8_t(0), uint8_t(1)})
        closeSonarPort(port);
}

void LumoraAuxPorts::configure(const LumoraAuxConfig& config, const rdx::CommPortMapping& serialPorts)
{
    // The port indexes arrays of two elements, so a higher number is ignored before it is used.
    if (config.port > 1)
        return;
    const uint8_t port = config.port;
    LumoraAuxConfig last;
    std::shared_ptr<LumoraAux> aux;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        last = m_last;
        aux = m_devices[port];
    }
    if (!aux) {
        aux = createDevice(port, nullptr, port == 0 ? 33 : 34);
        if (!aux)
            return;
    } else if (config.networked != last.networked || config.port != last.port || !config.enabled) {
        // One m_last serves both ports, so a configuration for the other port than last time also
        // closes the sonar port here; the local branch below opens it again.
        closeSonarPort(port);
    }
    aux->applyConfig(config);

    const bool lastNetworked = last.enabled && last.networked;
    if (config.enabled && config.networked) {
        if (lastNetworked && last.processorType != config.processorType)
            closeDevicePort(*aux);
        PortConfig record;
        record.kind = config.processorType;
        record.baudRate = config.baud;
        record.deviceId = portIdFor(port);
        record.familyBase = 0xFFFF;   // the 16-bit value -1
        aux->setProperty(0, sizeof(record), &record);
    } else if (config.enabled) {
        if (lastNetworked)
            closeDevicePort(*aux);
        // A name missing from the list leaves -1, which is still passed on; the result of the call
        // alone decides whether the port counts as open.
        int32_t number = -1;
        for (const rdx::CommPortEntry& entry : serialPorts)
            if (entry.name == config.name()) {
                number = entry.portNumber;
                break;
            }
        const uint32_t result = m_calls.initComPort ? m_calls.initComPort(m_sonarId.load(), number, config.baud, 0, 1, port) : 0;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open[port] = result != 0;
    } else if (lastNetworked) {
        closeDevicePort(*aux);
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    // Not reached when the device could not be created, so the next call still compares with the
    // configuration before.
    m_last = config;
}

void LumoraAuxPorts::onSerialData(IDevice* forwarder, uint32_t length, const uint8_t* data, uint32_t sonarType)
{
    if (!data || length < 2)
        return;
    uint8_t port = 0;
    bool mayCreate = false;
    if (data[1] == 2) {
        // The port is chosen by the same rule as in unpackAuxRecord(), and the two must stay in
        // agreement. Format 1 records stay on port 0 and never create a device.
        port = data[0] != 'H' ? 1 : 0;
        const bool kindAllows = (createsOnDeviceByte(sonarType) && length > 7 && data[7] == 4) ||
                                (createsOnSecondPort(sonarType) && port == 1);
        if (kindAllows && length > 8) {
            const uint32_t threshold = (data[8] & 0x04) ? 11 : 12;
            // At exactly the threshold, byte 10 decides. With bit 2 set in byte 8, an 11-byte
            // record ending in 0xFF creates nothing, while a 12-byte one does whatever its bytes
            // are.
            mayCreate = length > threshold || (length == threshold && length > 10 && data[10] != 0xFF);
        }
    }
    if (const auto aux = device(port)) {
        aux->onAuxRecord(length, data);
        return;
    }
    if (!mayCreate)
        return;
    const auto aux = createDevice(port, forwarder, 34);
    if (!aux)
        return;
    PortConfig record;
    record.kind = 1;
    record.deviceId = portIdFor(port);
    record.familyBase = 0xFFFF;
    // The record that led to the creation is not delivered itself; the device gets its data from
    // the next one on.
    aux->setProperty(0, sizeof(record), &record);
}

bool LumoraAuxPorts::isStandby() const
{
    // Only the second port counts, and without a device there the answer is false.
    const auto second = device(1);
    return second && second->standby();
}

} // namespace console
