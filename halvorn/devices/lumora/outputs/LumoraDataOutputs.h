#pragma once
// An imaging sonar's data outputs: the routing record it sends to the back
// end, which of the connected sonars holds the shared serial output port,
// the serial baud rate spread to the other sonars, and the tracked-target
// sentence sent at a set rate while tracking runs. One per sonar model;
// GUI thread, except the tracking text (see TrackingOutputText).

#include "devices/lumora/outputs/TrackingOutputText.h"

#include "devices/lumora/outputs/RemV4Routing.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace gui {
class AliveTimer;
}

namespace gui::lumora {

using RemV4OutputConfig = console::RemV4OutputRequest;
using RemV4OutputEntry = console::RemV4SlotConfig;

constexpr std::uint32_t kSerialOutputMode = 1;
extern const char* const kNoPort;   // "<None>"

// An entry that sends on a serial port: serial mode, a port chosen.
bool namesSerialPort(const RemV4OutputEntry& entry);
// ... and switched on.
bool isSerialOutput(const RemV4OutputEntry& entry);
bool hasSerialRemV4Output(const RemV4OutputConfig& config);

class LumoraDataOutputs {
public:
    struct Hooks {
        // setRemV4Config: the node sends the routing to the back end.
        std::function<void(const RemV4OutputConfig&)> sendConfig;
        // setRemV4TrackingOutput: the node sends the sentence to the back end.
        std::function<void(const std::string&)> sendTrackingOutput;
        // Every imaging sonar's outputs in the main window's device order
        // (this one may be among them).
        std::function<std::vector<LumoraDataOutputs*>()> sonars;
        std::function<bool()> isAlive;
        std::function<bool()> isPassive;
        std::function<bool()> trackingEnabled;
        // Local time for the sentence; the system's unless given.
        std::function<QDateTime()> localTime;
        TrackingOutputText::Clock steadyClock;
    };

    struct PortInUse {
        int baudRate = 9600;
        std::string portName;
    };

    LumoraDataOutputs(unsigned deviceId, Hooks hooks);
    ~LumoraDataOutputs();
    LumoraDataOutputs(const LumoraDataOutputs&) = delete;
    LumoraDataOutputs& operator=(const LumoraDataOutputs&) = delete;

    unsigned deviceId() const { return m_deviceId; }
    // The sonar's device id changed (a project was loaded).
    void setDeviceId(unsigned id) { m_deviceId = id; }
    const RemV4OutputConfig& routing() const { return m_routing; }
    bool isPortHolder() const { return m_portHolder; }
    bool outputConfigPending() const { return m_outputConfigPending; }
    void clearOutputConfigPending() { m_outputConfigPending = false; }
    unsigned pkrvtrFrame() const { return m_frame; }
    unsigned pkrvtrRate() const { return m_rate; }
    bool viewPkrvtr() const { return m_viewPkrvtr; }
    bool viewUdp() const { return m_viewUdp; }
    bool pkrvtrTimerActive() const;
    int pkrvtrIntervalMs() const { return m_intervalMs; }
    TrackingOutputText& trackingText() { return m_text; }

    // Kept, nothing sent: the routing a new sonar starts with.
    void storeRouting(const RemV4OutputConfig& config) { m_routing = config; }
    void onSetRemV4Output(const RemV4OutputConfig& config);
    void storeAndSendRemV4Config(const RemV4OutputConfig& config);
    void applyRemV4Output(const RemV4OutputConfig& config);
    PortInUse findOtherLumoraDevices(bool anyDevice) const;
    bool propagateSerialBaudRate(const RemV4OutputConfig& config);
    bool forwardTrackingOutput(const std::string& sentence);
    // Emits the sentence as this sonar's own output (the holder's signal).
    void sendTrackingOutput(const std::string& sentence);

    // A rate of 0 is refused (logged); the rate stays as it was.
    void onSetPKRVTRFrequency(unsigned rate);
    void onSetPKRVTRFrame(unsigned frame) { m_frame = frame; }
    void onSetViewPKRVTR(bool visible);
    void onSetViewUDP(bool visible) { m_viewUdp = visible; }
    void onPKRVTROutputTimer();

private:
    void startTimer();

    unsigned m_deviceId;
    Hooks m_hooks;
    RemV4OutputConfig m_routing;
    bool m_portHolder = false;
    bool m_claimPending = false;
    int m_claimCount = 0;
    bool m_outputConfigPending = false;
    unsigned m_frame = 0;
    unsigned m_rate = 1;
    int m_intervalMs = 1000;
    int m_timerInterval = 0;
    bool m_viewPkrvtr = false;
    bool m_viewUdp = false;
    TrackingOutputText m_text;
    std::unique_ptr<AliveTimer> m_timer;
};

} // namespace gui::lumora
