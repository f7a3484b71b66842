#include "hub/LmrHub.h"

#include "firmware/FirmwareProgrammer.h"
#include "firmware/FlashProgrammingPeer.h"
#include "network/LumoraNetwork.h"
#include "wire/ByteOrder.h"
#include "wire/WireLayout.h"

#include "LumoraComms/LmrTypes.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace lmr {

namespace {

constexpr uint8_t MainNode = 2;

namespace hubhandler {
constexpr int32_t SerialData = 101;
constexpr int32_t SerialAcknowledgment = 102;
constexpr int32_t PassedOn = 103;
} // namespace hubhandler

std::shared_ptr<LmrClock> clockOf(CLumoraNetwork* network)
{
    return network && network->clock() ? network->clock() : LmrClock::steady();
}

} // namespace

CLmrHub::CLmrHub(CLumoraNetwork* network, HubTimings timings)
    : CLmrDevice(network), m_timings(timings), m_flashPeer(std::make_unique<DeviceFlashPeer>(*this))
{
    setModelCode(HubModelCode);
    for (uint8_t port = 0; port < PortCount; ++port)
        m_portConfig[port] = hubwire::portConfig(port, {});
    m_programmer = std::make_unique<FirmwareProgrammer>(*m_flashPeer, clockOf(network));
}

CLmrHub::~CLmrHub()
{
    // Ends a programming run while everything it uses is still there.
    m_programmer.reset();
}

void CLmrHub::GetDeviceName(char* buffer, int32_t length)
{
    if (!buffer || length < 1)
        return;
    const int32_t code = modelCode();
    const char* name = nullptr;
    if (code == HubModelCode)
        name = length >= 10 ? "Lumora Hub" : "Hub";
    else if (code == HalyardHubModelCode)
        name = "Halyard Hub";
    if (!name)
        return;
    std::memset(buffer, 0, static_cast<size_t>(length));
    std::strncpy(buffer, name, static_cast<size_t>(length - 1));
}

void CLmrHub::SetHubType(int32_t kind)
{
    if (modelCode() != kind)
        setModelCode(kind);
}

void CLmrHub::Send(const uint8_t* message, uint32_t length, uint8_t destination)
{
    sendToHub(message, length, destination);
}

bool CLmrHub::sendToHub(const uint8_t* message, uint32_t length, uint8_t destination)
{
    if (!message || length < wire::HeaderSize || !network())
        return false;
    const uint16_t id = GetDeviceID();
    if ((id == 0 || id == 1) && softwareMode() != 3)
        return false;
    std::vector<uint8_t> out(message, message + length);
    out[wire::LinkVersionOffset] = linkVersion();
    writeU16(out.data(), wire::DeviceIdOffset, id);
    out[wire::DestinationOffset] = destination;
    uint8_t m[4] = {};
    GetAltIPAddress(nullptr, nullptr, nullptr, nullptr, &m[0], &m[1], &m[2], &m[3]);
    const uint32_t mask = uint32_t{m[0]} | (uint32_t{m[1]} << 8) | (uint32_t{m[2]} << 16) | (uint32_t{m[3]} << 24);
    network()->SendToHub(out.data(), length, GetDestinationAddress(), mask);
    return true;
}

void CLmrHub::Report(int32_t handlerType, int32_t length, const uint8_t* data, size_t bytes)
{
    const int32_t mode = softwareMode();
    if (!network() || (mode != 1 && mode != 3 && mode != 5))
        return;
    network()->CallHubHandler(handlerType, length, data, bytes);
}

void CLmrHub::ConfigPort(uint32_t port, const hubwire::PortSettings& settings)
{
    if (port >= PortCount)
        return;
    const double seconds = hubwire::characterSeconds(settings);
    std::lock_guard lock(m_portMutex);
    m_portConfig[port] = hubwire::portConfig(static_cast<uint8_t>(port), settings);
    if (hubwire::hasBaudRate(settings.baudIndex))
        m_charTime[port] = seconds;
}

hubwire::PortConfigMessage CLmrHub::portConfigMessage(uint32_t port) const
{
    std::lock_guard lock(m_portMutex);
    return port < PortCount ? m_portConfig[port] : hubwire::PortConfigMessage{};
}

bool CLmrHub::SendPortConfig(uint32_t port)
{
    if (port >= PortCount)
        return false;
    const auto message = portConfigMessage(port);
    return sendToHub(message.data(), static_cast<uint32_t>(message.size()), MainNode);
}

uint32_t CLmrHub::GetCharTimeMicroseconds(uint32_t port) const
{
    if (port >= PortCount)
        return 0;
    std::lock_guard lock(m_portMutex);
    return static_cast<uint32_t>(std::floor(m_charTime[port] * 1e6));
}

void CLmrHub::sendAllPortConfigs()
{
    std::array<hubwire::PortConfigMessage, PortCount> messages;
    {
        std::lock_guard lock(m_portMutex);
        messages = m_portConfig;
    }
    for (int round = 0; round < 2; ++round)
        for (const auto& message : messages)
            sendToHub(message.data(), static_cast<uint32_t>(message.size()), MainNode);
}

bool CLmrHub::SendSerialCommand(uint32_t port, uint16_t length, const uint8_t* data)
{
    // The network keeps sequence numbers for ports 0..7 only.
    if (port >= PortCount || length > hubwire::MaximumSerialData || (length > 0 && !data) || !network())
        return false;
    const uint16_t sequence = network()->takeHubSequence(static_cast<uint8_t>(port));
    const auto message = hubwire::serialCommand(static_cast<uint8_t>(port), sequence, data, length);
    // An acknowledgement of an earlier command must not end this one.
    while (m_serialAck.wait(0)) {
    }
    for (int attempt = 0; attempt < m_timings.sendAttempts; ++attempt) {
        sendToHub(message.data(), static_cast<uint32_t>(message.size()), MainNode);
        if (m_serialAck.wait(m_timings.acknowledgmentWaitMs))
            return true;
    }
    return false;
}

bool CLmrHub::CommandLEDTest(uint32_t pattern)
{
    const auto message = hubwire::ledTest(pattern);
    return sendToHub(message.data(), static_cast<uint32_t>(message.size()), MainNode);
}

void CLmrHub::OnMessage(uint32_t length, const uint8_t* message)
{
    countReceivedMessage();
    if (!message || length < wire::HeaderSize) {
        countDroppedMessage();
        return;
    }
    const bool own = readU16(message, wire::DeviceIdOffset) == GetDeviceID();
    switch (message[wire::TypeOffset]) {
    case hubwire::StatusType: onHubStatus(message, length); break;
    case hubwire::SerialDataType:
        if (own)
            onSerialData(message, length);
        break;
    case hubwire::SerialAckType:
        if (own) {
            m_serialAck.signal();
            Report(hubhandler::SerialAcknowledgment, -1, message, length);
        }
        break;
    case hubwire::PassOnType:
        if (own)
            Report(hubhandler::PassedOn, -1, message, length);
        break;
    case 0x44: OnAck(message, length); break;
    case 0x45: OnFlashBlock(message, length); break;
    case 0x46: break;
    case 0x49: OnMessageI(message, length); break;
    case 0x4A: OnMessageJ(message, length); break;
    case 0x4B: OnMessageK(message, length); break;
    case 0x4D: OnStatus(message, length); break;
    default: OnUnknownMessage(message, length); break;
    }
}

void CLmrHub::onHubStatus(const uint8_t* message, uint32_t length)
{
    if (length < hubwire::StatusMinimumLength) {
        countDroppedMessage();
        return;
    }
    setLinkVersion(message[wire::LinkVersionOffset]);
    const bool ready = (readU32(message, hubwire::StatusStateOffset) & hubwire::StatusStateMask) == hubwire::ReadyState;
    // Firmware programming waits for the ready device state; a hub is ready
    // while its status reports the ready state.
    setDeviceState(ready ? ReadyState : 0);
    if (!txToAltAddress())
        return;
    if (!firstStatusSeen())
        RequestDiagnosticInfo();
    if (!ready) {
        setStatusAge(MaxStatusAge);
        return;
    }
    if (statusAge() >= MaxStatusAge) {
        CheckOfflineConfig();
        sendAllPortConfigs();
    }
    setStatusAge(0);
}

void CLmrHub::onSerialData(const uint8_t* message, uint32_t length)
{
    Report(hubhandler::SerialData, static_cast<int32_t>(length), message, length);
    if (!network())
        return;
    switch (surveyNetworkMode()) {
    case 1: network()->ForwardSurveyHubMessage(*this, message, length); break;
    case 2: assembleLines(message, hubwire::serialEntryCount(message, length)); break;
    default: break;
    }
}

void CLmrHub::assembleLines(const uint8_t* message, size_t entries)
{
    struct Output {
        uint8_t port;
        AssembledLine line;
    };
    std::vector<Output> out;
    {
        std::lock_guard lock(m_assemblyMutex);
        for (size_t i = 0; i < entries; ++i) {
            const hubwire::SerialEntry entry = hubwire::serialEntry(message, i);
            if (entry.port < PortCount) {
                if (auto line = m_ports[entry.port].add(entry.data, entry.timeStamp))
                    out.push_back({entry.port, std::move(*line)});
            } else if (entry.port == SingleBytePort) {
                out.push_back({SingleBytePort, AssembledLine{{entry.data}, entry.timeStamp}});
            }
        }
    }
    for (const auto& o : out)
        network()->ForwardSurveyHubBytes(*this, o.port, o.line.bytes.data(), static_cast<uint32_t>(o.line.bytes.size()),
                                         o.line.time);
}

} // namespace lmr
