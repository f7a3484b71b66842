#include "device/LmrDevice.h"
#include "LumoraComms/ModelGroups.h"

#include "device/DeviceCommands.h"
#include "network/LumoraNetwork.h"
#include "wire/ByteOrder.h"
#include "wire/WireLayout.h"

#include "LumoraComms/LmrTypes.h"

#include <cstring>
#include <vector>

namespace lmr {

namespace {

uint32_t packOctets(uint8_t o1, uint8_t o2, uint8_t o3, uint8_t o4)
{
    return uint32_t{o1} | (uint32_t{o2} << 8) | (uint32_t{o3} << 16) | (uint32_t{o4} << 24);
}

void unpackOctets(uint32_t value, uint8_t* o1, uint8_t* o2, uint8_t* o3, uint8_t* o4)
{
    uint8_t* out[4] = {o1, o2, o3, o4};
    for (int i = 0; i < 4; ++i)
        if (out[i])
            *out[i] = static_cast<uint8_t>(value >> (8 * i));
}

// The offline flags that the status words of a sonar ask for.
uint8_t offlineFlagsFor(uint16_t w16, uint16_t w12)
{
    return static_cast<uint8_t>((w16 >= 1632 ? OfflineConfigMessage::VelocimeterBit : 0) |
                                (w12 >= 1120 ? OfflineConfigMessage::VgaPowerUpBit : 0));
}

} // namespace

CLmrDevice::CLmrDevice(CLumoraNetwork* network) : m_network(network) {}

CLmrDevice::~CLmrDevice() = default;

void CLmrDevice::GetDeviceName(char* buffer, int32_t length)
{
    if (!buffer || length < 1)
        return;
    std::memset(buffer, 0, static_cast<size_t>(length));
    const char* name = length > 9 ? "Unknown Lumora Device" : "Unknown";
    std::strncpy(buffer, name, static_cast<size_t>(length - 1));
}

void CLmrDevice::SetDeviceID(uint16_t id)
{
    if (m_deviceId.exchange(id) != id)
        m_firstStatus = false;
}

bool CLmrDevice::IsSerialLinkModel(int32_t code)
{
    return isSerialLinkModel(code);
}

int32_t CLmrDevice::softwareMode() const { return m_network ? m_network->softwareMode() : 1; }

uint8_t CLmrDevice::allNodesOrMain() const
{
    const int32_t code = m_modelCode;
    return isCurrentModel(code) ? 30 : 2;
}

void CLmrDevice::Send(const uint8_t* message, uint32_t length, uint8_t destination)
{
    if (!message || length < wire::HeaderSize)
        return;
    // No lock: the message is built in a copy, and the transport and the
    // serial line keep their own sends whole.
    const uint16_t id = m_deviceId;
    if (id == 0 && softwareMode() != 3)
        return;
    std::vector<uint8_t> out(message, message + length);
    out[wire::LinkVersionOffset] = m_linkVersion;
    writeU16(out.data(), wire::DeviceIdOffset, id);
    out[wire::DestinationOffset] = destination;
    const uint8_t type = out[wire::TypeOffset];
    if ((type == wire::type::PingConfig || type == wire::type::GuardedConfig) && m_deviceState != ReadyState)
        return;
    const uint32_t local = m_hostAddress != 0 ? m_hostAddress.load() : m_localAddress.load();
    if (m_network)
        m_network->Send(out.data(), length, GetDestinationAddress(), m_altMask, local);
}

void CLmrDevice::sendMessage(const uint8_t* message, size_t length, uint8_t destination)
{
    Send(message, static_cast<uint32_t>(length), destination);
}

void CLmrDevice::Report(int32_t handlerType, int32_t length, const uint8_t* data, size_t bytes)
{
    const int32_t mode = softwareMode();
    if ((mode == 1 || mode == 3 || mode == 5) && m_network)
        m_network->CallHandler(handlerType, length, data, bytes);
}

void CLmrDevice::AgeStatus()
{
    int32_t age = m_statusAge;
    while (age < MaxStatusAge && !m_statusAge.compare_exchange_weak(age, age + 1)) {
    }
}

void CLmrDevice::SendStayAlive()
{
    const auto m = command::stayAlive();
    sendMessage(m.data(), m.size(), 2);
}

bool CLmrDevice::WriteToFlash(uint32_t address, bool verify, const uint8_t* data1024, bool lastBlock)
{
    if (!data1024)
        return false;
    const auto m = command::writeToFlash(address, verify, lastBlock, data1024);
    if (!m)
        return false;
    sendMessage(m->data(), m->size(), 2);
    return true;
}

void CLmrDevice::ReadFromFlash(uint32_t address)
{
    const auto m = command::readFromFlash(address);
    sendMessage(m.data(), m.size(), 2);
}

void CLmrDevice::ReadFlashInfoBlock(uint16_t index)
{
    const auto m = command::readFlashInfoBlock(index);
    sendMessage(m.data(), m.size(), 2);
}

void CLmrDevice::ProgramDeviceID(uint16_t newId, uint32_t flag)
{
    const auto m = command::programDeviceId(newId, flag);
    sendMessage(m.data(), m.size(), 2);
}

void CLmrDevice::SetAltIPAddress(uint8_t a1, uint8_t a2, uint8_t a3, uint8_t a4, uint8_t m1, uint8_t m2, uint8_t m3,
                                 uint8_t m4, uint32_t wordA, uint32_t wordB)
{
    const auto m = command::setAltIpAddress(a1, a2, a3, a4, m1, m2, m3, m4, wordA, wordB);
    sendMessage(m.data(), m.size(), 2);
}

void CLmrDevice::Reboot(uint8_t mode)
{
    const auto m = command::reboot(mode);
    sendMessage(m.data(), m.size(), 2);
    m_rebootSent = true;
}

void CLmrDevice::InhibitReboot()
{
    const auto m = command::inhibitReboot();
    sendMessage(m.data(), m.size(), 2);
}

void CLmrDevice::RequestTestResult()
{
    if (!productionMode())
        return;
    const auto m = command::requestTestResult();
    sendMessage(m.data(), m.size(), allNodesOrMain());
}

void CLmrDevice::CommandProductionTest(bool flag, uint32_t a, uint32_t b)
{
    if (!productionMode())
        return;
    const auto m = command::productionTest(flag, a, b);
    sendMessage(m.data(), m.size(), allNodesOrMain());
}

void CLmrDevice::CommandPOST()
{
    if (!productionMode())
        return;
    const auto m = command::powerOnSelfTest();
    sendMessage(m.data(), m.size(), 2);
}

void CLmrDevice::AbortProductionTest()
{
    if (!productionMode())
        return;
    const auto m = command::abortProductionTest();
    sendMessage(m.data(), m.size(), allNodesOrMain());
}

bool CLmrDevice::RequestRetry(uint16_t requestType, uint16_t firstLine, uint16_t count, bool onlyIfEnabled)
{
    const int32_t mode = softwareMode();
    if (m_linkKind != LinkKind::Ethernet || count == 0 || mode < 1 || mode > 5)
        return false;
    if (onlyIfEnabled && !m_retryEnable)
        return false;
    const auto m = command::requestRetry(requestType, firstLine, count);
    sendMessage(m.data(), m.size(), 2);
    return true;
}

void CLmrDevice::SendNetworkConfig()
{
    const auto copy = readConfiguration([](const DeviceConfiguration& c) { return c.network; });
    sendMessage(copy.data(), NetworkConfigMessage::Length, 2);
}

void CLmrDevice::SendMDIO()
{
    const auto copy = readConfiguration([](const DeviceConfiguration& c) {
        return std::vector<uint8_t>(c.mdio.data(), c.mdio.data() + c.mdio.messageLength());
    });
    sendMessage(copy.data(), copy.size(), 2);
}

void CLmrDevice::RequestDiagnosticInfo()
{
    const auto m = command::requestDiagnosticInfo();
    sendMessage(m.data(), m.size(), allNodesOrMain());
}

void CLmrDevice::SendOfflineConfig()
{
    const auto copy = readConfiguration([](const DeviceConfiguration& c) { return c.offline; });
    sendMessage(copy.data(), OfflineConfigMessage::Length, 2);
}

void CLmrDevice::SendResetMaxTemps()
{
    const auto m = command::resetMaxTemps();
    sendMessage(m.data(), m.size(), 2);
}

void CLmrDevice::SendSerialConfig(uint8_t port, uint8_t destination)
{
    if (port > 1)
        return;
    if (port == 1 && IsSerialLinkModel(m_modelCode) && !productionMode())
        return;
    const auto copy = readConfiguration([port](const DeviceConfiguration& c) { return c.serial(port); });
    sendMessage(copy.data(), SerialConfigMessage::Length, destination);
}

void CLmrDevice::CheckOfflineConfig()
{
    if (!m_firstStatus)
        return;
    uint16_t w16, w12;
    {
        std::lock_guard lock(m_receivedMutex);
        w16 = m_statusWords[2];
        w12 = m_statusWords[3];
    }
    if (w16 < 1632 && w12 < 1120)
        return;
    const uint8_t flags = offlineFlagsFor(w16, w12);
    editConfiguration([flags](DeviceConfiguration& c) { c.offline.setFlags(flags); });
    SendOfflineConfig();
}

void CLmrDevice::OnAck(const uint8_t* message, uint32_t length)
{
    if (length < wire::AcknowledgmentLength) {
        countDroppedMessage();
        return;
    }
    {
        std::lock_guard lock(m_receivedMutex);
        std::memcpy(m_lastAck.data(), message, m_lastAck.size());
    }
    if (readU16(message, wire::DeviceIdOffset) == m_deviceId) {
        m_ackEvent.signal();
        Report(handler::Acknowledgment, -1, message, length);
    }
}

void CLmrDevice::OnFlashBlock(const uint8_t* message, uint32_t length)
{
    if (length < wire::FlashBlockLength) {
        countDroppedMessage();
        return;
    }
    {
        std::lock_guard lock(m_receivedMutex);
        std::memcpy(m_lastFlashBlock.data(), message, m_lastFlashBlock.size());
    }
    if (readU16(message, wire::DeviceIdOffset) == m_deviceId) {
        m_flashEvent.signal();
        Report(handler::FlashBlock, -1, message, length);
    }
}

void CLmrDevice::OnStatus(const uint8_t* message, uint32_t length)
{
    if (length < wire::DeviceStatusMinimumLength) {
        countDroppedMessage();
        return;
    }
    if (readU16(message, wire::DeviceIdOffset) == m_deviceId) {
        uint16_t w16, w12;
        {
            std::lock_guard lock(m_receivedMutex);
            m_statusWords = {readU16(message, 8),  readU16(message, 10), readU16(message, 16),
                             readU16(message, 12), readU16(message, 14), readU16(message, 18)};
            w16 = m_statusWords[2];
            w12 = m_statusWords[3];
        }
        if (message[wire::SourceOffset] == 4) {
            m_statusCode = static_cast<uint8_t>(readU16(message, 10) >> 9);
            OnStatusCodeChanged();
        }
        if (!m_firstStatus.exchange(true) && (w16 >= 1632 || w12 >= 1120)) {
            const uint8_t flags = offlineFlagsFor(w16, w12);
            editConfiguration([flags](DeviceConfiguration& c) { c.offline.setFlags(flags); });
            SendOfflineConfig();
        }
    }
    Report(handler::DeviceStatus, -1, message, length);
}

void CLmrDevice::OnMessageI(const uint8_t* message, uint32_t length) { Report(handler::MessageI, -1, message, length); }
void CLmrDevice::OnMessageJ(const uint8_t* message, uint32_t length) { Report(handler::MessageJ, -1, message, length); }
void CLmrDevice::OnMessageK(const uint8_t* message, uint32_t length) { Report(handler::MessageK, -1, message, length); }
void CLmrDevice::OnUnknownMessage(const uint8_t* message, uint32_t length)
{
    Report(handler::UnknownMessage, -1, message, length);
}

std::array<uint8_t, 16> CLmrDevice::lastAcknowledgment() const
{
    std::lock_guard lock(m_receivedMutex);
    return m_lastAck;
}

std::array<uint8_t, 1040> CLmrDevice::lastFlashBlock() const
{
    std::lock_guard lock(m_receivedMutex);
    return m_lastFlashBlock;
}

std::array<uint16_t, 6> CLmrDevice::statusWords() const
{
    std::lock_guard lock(m_receivedMutex);
    return m_statusWords;
}

uint8_t CLmrDevice::TxToAltIPAddress(uint8_t flag)
{
    m_txToAlt = flag;
    return flag;
}

void CLmrDevice::UseHostIPAddress(uint32_t address)
{
    if (address != 0)
        m_hostAddress = address;
}

uint8_t CLmrDevice::UseAltIPAddress(uint8_t a1, uint8_t a2, uint8_t a3, uint8_t a4, uint8_t m1, uint8_t m2,
                                    uint8_t m3, uint8_t m4)
{
    const uint32_t old = m_altAddress;
    const bool changed = (old & 0xFF) != a1 || ((old >> 8) & 0xFF) != a2 || ((old >> 16) & 0xFF) != a3;
    m_altAddress = packOctets(a1, a2, a3, a4);
    m_altMask = packOctets(m1, m2, m3, m4);
    return changed ? 1 : 0;
}

void CLmrDevice::GetAltIPAddress(uint8_t* a1, uint8_t* a2, uint8_t* a3, uint8_t* a4, uint8_t* m1, uint8_t* m2,
                                 uint8_t* m3, uint8_t* m4) const
{
    unpackOctets(m_altAddress, a1, a2, a3, a4);
    unpackOctets(m_altMask, m1, m2, m3, m4);
}

uint32_t CLmrDevice::GetDestinationAddress() const
{
    return m_txToAlt ? m_altAddress.load() : DefaultDestination;
}

uint16_t CLmrDevice::SetSurveyNetworkMode(uint16_t mode)
{
    m_surveyNetworkMode = mode;
    return mode;
}

void CLmrDevice::ReportProgress(int32_t code, uint32_t v1, uint32_t v2, uint32_t v3, uint32_t v4, uint32_t v5)
{
    // A record of the call's own: the handler may answer it by starting
    // another job of this device, which reports again on this thread.
    const uint32_t values[5] = {v1, v2, v3, v4, v5};
    ProgressRecord record;
    record.fill(m_deviceId, code, values);
    if (m_network)
        m_network->CallHandler(handler::Progress, ProgressRecord::Length, record.data(), ProgressRecord::Length);
}

} // namespace lmr
