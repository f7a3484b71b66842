#pragma once
// The imaging-sonar model's side of the periodic status record: alerts for
// heat, water and control by another computer, the 20-minute out-of-water
// standby, firmware versions, the serial link, the passive (controlled
// elsewhere) state, address checks and the pressure sensor. One per model,
// GUI thread only; the standby timer comes from the alive-timer factory so
// that tests run it on their own clock.

#include "devices/lumora/status/LumoraStatusFields.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace gui {
class AliveTimer;
class DeviceStatus;
}

namespace gui::lumora {

class HostAdapters;
class LumoraStatusHost;

struct LumoraRunModes {
    bool minified = false;
    bool surface = false;
    bool displayBroadcast = false;
    bool untethered = false;

    // The program's run-mode flags.
    static LumoraRunModes current();
};

namespace alertid {
constexpr int ControlledElsewhere = 4;
constexpr int SubnetMismatch = 5;
constexpr int Overheated = 6;
constexpr int OutOfWater = 7;
constexpr int OutOfWaterStandby = 8;
constexpr int TransmittingOutOfWater = 12;
} // namespace alertid

class LumoraStatusMonitor {
public:
    static constexpr int kHibernateMs = 20 * 60 * 1000;

    LumoraStatusMonitor(LumoraStatusHost& host, DeviceStatus& status, HostAdapters& adapters);
    ~LumoraStatusMonitor();
    LumoraStatusMonitor(const LumoraStatusMonitor&) = delete;
    LumoraStatusMonitor& operator=(const LumoraStatusMonitor&) = delete;

    void setRunModes(std::function<LumoraRunModes()> modes) { m_modes = std::move(modes); }

    // A status record as it came: refused (false, logged) when too short.
    bool onSetLumoraStatus(const void* record, std::size_t size);
    void onSetLumoraStatus(const LumoraStatusFields& status);
    // The standby timer ran out.
    void onHibernateTimer();
    // Going online takes the sonar out of standby.
    void onOnline(bool isOnline);
    // The transmit override was set (the standby timer stops) or cleared
    // (the transmitting-out-of-water alert goes).
    void onTransmitOverride(bool on);
    // The sonar's address and mask in display-broadcast mode, the pair a
    // programming request waits with (first octet high; 0 = none).
    std::uint32_t broadcastAddress() const { return m_broadcastAddress; }
    std::uint32_t broadcastMask() const { return m_broadcastMask; }
    // A requested sonar address (status-word form): sent on unless it is
    // the address the sonar already reports or it clashes with a host
    // adapter. Refused too while the host lists no adapters, since it
    // cannot then be checked. True when sonarIpAddressChanged went out.
    bool onSetSonarIpAddress(std::uint32_t address, std::uint32_t mask, bool connectOnly);

    bool checkControllingHost(std::uint32_t hostIpAddress);
    void checkSubnet(const LumoraStatusFields& status);
    void updateBusyState();

    const std::optional<LumoraStatusFields>& lastStatus() const { return m_last; }
    int connectionType() const { return m_connectionType; }
    void setConnectionType(int type) { m_connectionType = type; }
    bool pingBroadcast() const { return m_pingBroadcast; }
    bool hibernateTimerActive() const;
    void clearResumeOnWater() { m_resumeOnWater = false; }
    const QString& hostAdapterText() const { return m_hostAdapter; }

private:
    void applyWaterState(const LumoraStatusFields& status);
    void applySerialLink(const LumoraStatusFields& status);
    void applyControlElsewhere(const LumoraStatusFields& status);
    void applyDisplayBroadcast(const LumoraStatusFields& status);
    void leaveStandby();
    void rememberBroadcastAddress(std::uint32_t address, std::uint32_t mask);
    void applyTransmitInhibit();

    LumoraStatusHost& m_host;
    DeviceStatus& m_status;
    HostAdapters& m_adapters;
    std::function<LumoraRunModes()> m_modes;
    std::unique_ptr<AliveTimer> m_hibernate;
    std::optional<LumoraStatusFields> m_last;
    bool m_gainDefaultsApplied = false;
    bool m_resumeOnWater = true;
    bool m_pingBroadcast = false;
    bool m_inhibitedByControl = false;
    bool m_inhibitedBySubnet = false;
    int m_connectionType = 0;
    std::uint32_t m_broadcastAddress = 0;
    std::uint32_t m_broadcastMask = 0;
    QString m_hostAdapter;
};

} // namespace gui::lumora
