#pragma once
// A network box with eight serial ports. Besides the generic device
// commands it configures its ports, sends serial commands to a port and
// waits for their acknowledgement, assembles the serial data it receives
// into lines for the survey network output, and re-sends its port
// configuration when its status returns to the ready state.
//
// Locks: m_portMutex (port configuration messages and character times) and
// m_assemblyMutex (the line assemblers) are never held together and never
// while sending or calling out. Serial commands take no lock: commands sent
// to one hub from several threads at once share the acknowledgement event,
// and each acknowledgement ends one waiting command.

#include "device/LmrDevice.h"
#include "hub/HubMessages.h"
#include "hub/HubSerialPort.h"
#include "hub/HubTimings.h"
#include "transport/LockOrder.h"

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>

namespace lmr {

class FirmwareProgrammer;
class DeviceFlashPeer;

class CLmrHub : public CLmrDevice {
public:
    static constexpr int32_t HubModelCode = 128;
    static constexpr int32_t HalyardHubModelCode = 129;
    static constexpr uint8_t PortCount = 8;
    static constexpr uint8_t SingleBytePort = 255;

    explicit CLmrHub(CLumoraNetwork* network, HubTimings timings = {});
    ~CLmrHub() override;

    void GetDeviceName(char* buffer, int32_t length) override;
    void Send(const uint8_t* message, uint32_t length, uint8_t destination) override;
    void Report(int32_t handlerType, int32_t length, const uint8_t* data, size_t bytes) override;

    void SetHubType(int32_t kind);

    // Ports above 7 change nothing.
    void ConfigPort(uint32_t port, const hubwire::PortSettings& settings);
    // True when the message went to the network (port 0..7, sending allowed).
    bool SendPortConfig(uint32_t port);
    hubwire::PortConfigMessage portConfigMessage(uint32_t port) const;
    // Whole microseconds, truncated; 0 for ports above 7.
    uint32_t GetCharTimeMicroseconds(uint32_t port) const;

    // Sends the command until the hub acknowledges it or the attempts run
    // out; the port's sequence number advances either way. True when
    // acknowledged; false without sending for a port above 7 or more than
    // 1022 bytes.
    bool SendSerialCommand(uint32_t port, uint16_t length, const uint8_t* data);
    bool CommandLEDTest(uint32_t pattern);

    void OnMessage(uint32_t length, const uint8_t* message);

    FirmwareProgrammer& programmer() { return *m_programmer; }

private:
    bool sendToHub(const uint8_t* message, uint32_t length, uint8_t destination);
    void onHubStatus(const uint8_t* message, uint32_t length);
    void onSerialData(const uint8_t* message, uint32_t length);
    void assembleLines(const uint8_t* message, size_t entries);
    void sendAllPortConfigs();

    const HubTimings m_timings;

    mutable OrderedMutex m_portMutex{LockLevel::Leaf};
    std::array<hubwire::PortConfigMessage, PortCount> m_portConfig{};
    std::array<double, PortCount> m_charTime{};   // seconds per character

    OrderedMutex m_assemblyMutex{LockLevel::Leaf};
    std::array<CHubSerialPort, PortCount> m_ports;

    CountingEvent m_serialAck;

    // Last members: a programming run ends before the rest of the hub goes.
    std::unique_ptr<DeviceFlashPeer> m_flashPeer;
    std::unique_ptr<FirmwareProgrammer> m_programmer;
};

} // namespace lmr
