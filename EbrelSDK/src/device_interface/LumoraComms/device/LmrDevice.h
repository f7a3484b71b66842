#pragma once
// Base of every device the sonar network keeps (sonars and hubs): identity,
// link, the prebuilt configuration messages, the generic commands, and the
// handling of the generic received messages.

#include "device/ConfigurationMessages.h"
#include "device/CountingEvent.h"
#include "device/ProgressRecord.h"

#include "transport/LockOrder.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>

namespace lmr {

class CLumoraNetwork;

enum class LinkKind : int32_t { Unknown = 0, Ethernet = 1, SerialLink = 2 };

// The configuration messages a device keeps for its host to edit and send.
struct DeviceConfiguration {
    NetworkConfigMessage network;
    SerialConfigMessage serial0{0};
    SerialConfigMessage serial1{1};
    OfflineConfigMessage offline;
    MdioMessage mdio;

    SerialConfigMessage& serial(int port) { return port == 0 ? serial0 : serial1; }
    const SerialConfigMessage& serial(int port) const { return port == 0 ? serial0 : serial1; }
};

class CLmrDevice {
public:
    static constexpr int32_t ReadyState = 4;
    static constexpr int32_t MaxStatusAge = 60;
    static constexpr uint32_t DefaultDestination = 0xC802A8C0;   // 192.168.2.200, network order

    explicit CLmrDevice(CLumoraNetwork* network);
    virtual ~CLmrDevice();
    CLmrDevice(const CLmrDevice&) = delete;
    CLmrDevice& operator=(const CLmrDevice&) = delete;

    virtual void GetDeviceName(char* buffer, int32_t length);
    virtual void OnStatusCodeChanged() {}
    virtual void Send(const uint8_t* message, uint32_t length, uint8_t destination);
    virtual void Report(int32_t handlerType, int32_t length, const uint8_t* data, size_t bytes);
    virtual void SetLocalAddress(uint32_t address) { m_localAddress = address; }

    CLumoraNetwork* network() const { return m_network; }

    void SetDeviceID(uint16_t id);
    uint16_t GetDeviceID() const { return m_deviceId; }
    int32_t modelCode() const { return m_modelCode; }
    static bool IsSerialLinkModel(int32_t modelCode);

    LinkKind linkKind() const { return m_linkKind; }
    void setLinkKind(LinkKind kind) { m_linkKind = kind; }
    uint8_t linkVersion() const { return m_linkVersion; }
    void setLinkVersion(uint8_t version) { m_linkVersion = version; }
    uint8_t reachable() const { return m_reachable; }
    void setReachable(uint8_t flag) { m_reachable = flag; }
    int32_t deviceState() const { return m_deviceState; }
    void setDeviceState(int32_t state) { m_deviceState = state; }

    uint32_t receivedMessageCount() const { return m_receivedCount; }
    void countReceivedMessage() { ++m_receivedCount; }
    void clearReceivedMessageCount() { m_receivedCount = 0; }
    // Messages dropped because they were shorter than their layout.
    uint32_t droppedMessageCount() const { return m_droppedCount; }
    void countDroppedMessage() { ++m_droppedCount; }

    void AgeStatus();
    int32_t statusAge() const { return m_statusAge; }
    void setStatusAge(int32_t age) { m_statusAge = age; }

    // Generic commands.
    void SendStayAlive();
    // False when nothing was sent (protected block or missing data).
    bool WriteToFlash(uint32_t address, bool verify, const uint8_t* data1024, bool lastBlock = false);
    void ReadFromFlash(uint32_t address);
    void ReadFlashInfoBlock(uint16_t index);
    void ProgramDeviceID(uint16_t newId, uint32_t flag);
    void SetAltIPAddress(uint8_t a1, uint8_t a2, uint8_t a3, uint8_t a4, uint8_t m1, uint8_t m2, uint8_t m3,
                         uint8_t m4, uint32_t wordA, uint32_t wordB);
    void Reboot(uint8_t mode);
    void InhibitReboot();
    void RequestTestResult();
    void CommandProductionTest(bool flag, uint32_t a, uint32_t b);
    void CommandPOST();
    void AbortProductionTest();
    // True when the request was sent.
    bool RequestRetry(uint16_t requestType, uint16_t firstLine, uint16_t count, bool onlyIfEnabled);
    void SendNetworkConfig();
    void SendMDIO();
    void RequestDiagnosticInfo();
    void SendOfflineConfig();
    void SendResetMaxTemps();
    void SendSerialConfig(uint8_t port, uint8_t destination);
    void CheckOfflineConfig();

    // Generic received messages; each checks its own length first.
    void OnAck(const uint8_t* message, uint32_t length);
    void OnFlashBlock(const uint8_t* message, uint32_t length);
    void OnStatus(const uint8_t* message, uint32_t length);
    void OnMessageI(const uint8_t* message, uint32_t length);
    void OnMessageJ(const uint8_t* message, uint32_t length);
    void OnMessageK(const uint8_t* message, uint32_t length);
    void OnUnknownMessage(const uint8_t* message, uint32_t length);

    CountingEvent& acknowledgmentEvent() { return m_ackEvent; }
    CountingEvent& flashBlockEvent() { return m_flashEvent; }
    std::array<uint8_t, 16> lastAcknowledgment() const;
    std::array<uint8_t, 1040> lastFlashBlock() const;
    std::array<uint16_t, 6> statusWords() const;
    uint8_t statusCode() const { return m_statusCode; }
    bool firstStatusSeen() const { return m_firstStatus; }

    // Addresses.
    uint8_t TxToAltIPAddress(uint8_t flag);
    bool txToAltAddress() const { return m_txToAlt != 0; }
    void UseHostIPAddress(uint32_t address);
    uint8_t UseAltIPAddress(uint8_t a1, uint8_t a2, uint8_t a3, uint8_t a4, uint8_t m1, uint8_t m2, uint8_t m3,
                            uint8_t m4);
    void GetAltIPAddress(uint8_t* a1, uint8_t* a2, uint8_t* a3, uint8_t* a4, uint8_t* m1, uint8_t* m2, uint8_t* m3,
                         uint8_t* m4) const;
    uint32_t GetDestinationAddress() const;
    uint16_t SetSurveyNetworkMode(uint16_t mode);
    uint16_t surveyNetworkMode() const { return m_surveyNetworkMode; }

    void ReportProgress(int32_t code, uint32_t v1, uint32_t v2, uint32_t v3, uint32_t v4, uint32_t v5);
    void AbortProgramming() { m_abortProgramming = 1; }
    void clearAbortRequest() { m_abortProgramming = 0; }
    bool programmingAbortRequested() const { return m_abortProgramming != 0; }

    // Prebuilt configuration messages, edited in place by the setters under
    // their own lock; fn must not call out of the device.
    template <typename Fn>
    auto editConfiguration(Fn&& fn)
    {
        std::lock_guard lock(m_configurationMutex);
        return fn(m_configuration);
    }
    template <typename Fn>
    auto readConfiguration(Fn&& fn) const
    {
        std::lock_guard lock(m_configurationMutex);
        return fn(static_cast<const DeviceConfiguration&>(m_configuration));
    }
    // The host's offline flags, put into the offline message by its send export.
    void setOfflineVelocimeter(bool on) { m_offlineVelocimeter = on; }
    void setOfflineVgaPowerUp(bool on) { m_offlineVgaPowerUp = on; }
    uint8_t hostOfflineFlags() const
    {
        return static_cast<uint8_t>((m_offlineVelocimeter ? OfflineConfigMessage::VelocimeterBit : 0) |
                                    (m_offlineVgaPowerUp ? OfflineConfigMessage::VgaPowerUpBit : 0));
    }
    // Retrigger VDSL, inhibit recommended, enable all, enable monitoring.
    std::array<std::atomic<uint32_t>, 4>& rateAdaptionFlags() { return m_rateAdaption; }

    bool restartDetected() const { return m_restartDetected; }
    void setRestartDetected(bool flag) { m_restartDetected = flag; }
    bool rebootSent() const { return m_rebootSent; }
    void setRebootSent(bool flag) { m_rebootSent = flag; }
    bool retryEnabled() const { return m_retryEnable; }
    void setRetryEnabled(bool flag) { m_retryEnable = flag; }

    int32_t softwareMode() const;
    bool productionMode() const { return softwareMode() == 3; }

protected:
    void setModelCode(int32_t code) { m_modelCode = code; }
    // 30 for the network models 28..41 other than the serial-link ones, else 2.
    uint8_t allNodesOrMain() const;
    void sendMessage(const uint8_t* message, size_t length, uint8_t destination);

private:
    CLumoraNetwork* m_network;

    std::atomic<uint8_t> m_linkVersion{1};
    std::array<std::atomic<uint32_t>, 4> m_rateAdaption{};
    mutable OrderedMutex m_configurationMutex{LockLevel::Leaf};
    DeviceConfiguration m_configuration;
    std::atomic<bool> m_offlineVelocimeter{false};
    std::atomic<bool> m_offlineVgaPowerUp{false};
    std::atomic<LinkKind> m_linkKind{LinkKind::Unknown};
    std::atomic<uint32_t> m_receivedCount{0};
    std::atomic<uint32_t> m_droppedCount{0};
    std::atomic<int32_t> m_statusAge{0};
    std::atomic<uint16_t> m_deviceId{0};
    std::atomic<int32_t> m_modelCode{-1};
    std::atomic<uint8_t> m_abortProgramming{0};
    std::atomic<uint8_t> m_txToAlt{0};
    std::atomic<bool> m_firstStatus{false};
    std::atomic<uint16_t> m_surveyNetworkMode{0};
    std::atomic<uint32_t> m_altAddress{0};
    std::atomic<uint32_t> m_altMask{0};
    std::atomic<uint32_t> m_hostAddress{0};
    std::atomic<uint32_t> m_localAddress{0};
    std::atomic<uint8_t> m_reachable{0};

    mutable OrderedMutex m_receivedMutex{LockLevel::Leaf};
    std::array<uint16_t, 6> m_statusWords{};
    std::array<uint8_t, 16> m_lastAck{};
    std::array<uint8_t, 1040> m_lastFlashBlock{};

    CountingEvent m_ackEvent;
    CountingEvent m_flashEvent;
    std::atomic<int32_t> m_deviceState{0};
    std::atomic<bool> m_restartDetected{false};
    std::atomic<bool> m_rebootSent{false};
    std::atomic<uint8_t> m_statusCode{0};
    std::atomic<bool> m_retryEnable{false};

};

} // namespace lmr
