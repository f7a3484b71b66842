/*
 * Turns the status records of one sonar into alerts, a transmit inhibit, a busy flag and calls on
 * the host. A record is matched to the model by device id and may change its type, which later
 * steps read back from the host. Water, link, control and address checks follow, and listeners are
 * told last. The last record, the standby timer, the two inhibit reasons and the followed
 * broadcast address carry over from one record to the next. The timer, the online signal and the
 * transmit override can also change alerts or the timer between records.
 */
#include "devices/lumora/status/LumoraStatusMonitor.h"

#include "devices/lumora/status/HostAdapters.h"
#include "devices/lumora/status/LumoraStatusHost.h"

#include "application/cmdline/RunModes.h"
#include "framework/base/AliveTimer.h"
#include "framework/base/DeviceStatus.h"
#include "logger/Log.h"

#include <cmath>

namespace gui::lumora {

namespace {

constexpr std::uint16_t kEthernetLine = 0x400;
constexpr std::uint16_t kRs232Line = 0x800;
constexpr std::uint16_t kRs485Line = 0xC00;
constexpr int kPassiveCapableType = 16;
constexpr std::int16_t kPassiveFirmware = 0x2025;
constexpr std::uint32_t kFirstThreeOctets = 0xFFFFFF00u;

// Takes the record's type code, while firmwareOnOneProcessorMatters takes the device type id: code
// 33, for example, is type 16.
bool bigVersionFormat(int code)
{
    switch (code) {
    case 28: case 29: case 30: case 33: case 40: case 41:
        return true;
    default:
        return false;
    }
}

bool firmwareOnOneProcessorMatters(int type)
{
    return type == 11 || type == 15 || type == 17 || type == 56 || type == 65;
}

} // namespace

LumoraRunModes LumoraRunModes::current()
{
    return {app::isMinifiedMode(), app::getSurfaceMode(), app::getDisplayBroadcast(), app::getUntetheredMode()};
}

// The run modes are held as a function and asked for at each use, so a change of mode counts from
// the next call. The timer callback captures this, so the monitor must stay at one address.
LumoraStatusMonitor::LumoraStatusMonitor(LumoraStatusHost& host, DeviceStatus& status, HostAdapters& adapters)
    : m_host(host), m_status(status), m_adapters(adapters), m_modes(&LumoraRunModes::current),
      m_hibernate(makeAliveTimer([this] { onHibernateTimer(); }))
{
}

// Defined here because the header only forward-declares AliveTimer, and unique_ptr needs the
// complete type to delete it.
LumoraStatusMonitor::~LumoraStatusMonitor() = default;

bool LumoraStatusMonitor::hibernateTimerActive() const { return m_hibernate->isActive(); }

bool LumoraStatusMonitor::onSetLumoraStatus(const void* record, std::size_t size)
{
    const auto fields = readLumoraStatus(record, size);
    // A refused block leaves the last record, the alerts and the alive state as they were.
    if (!fields) {
        SYS_LOG(warning) << "Sonar status record of " << size << " bytes refused: at least "
                         << LumoraStatusFields::kBytesRead << " expected";
        return false;
    }
    onSetLumoraStatus(*fields);
    return true;
}

void LumoraStatusMonitor::onSetLumoraStatus(const LumoraStatusFields& s)
{
    m_last = s;
    const int type = lumoraDeviceTypeFromSonarType(s.sonarType, s.headFlags);
    if (s.deviceId != m_host.deviceId())
        return;
    // Must come before the firmware step: changing the type clears the component versions, and the
    // passive and update checks below ask the host for the type.
    if (type != m_host.deviceTypeId())
        m_host.changeDeviceType(type);

    // The flag is set only once defaults are found, so a record without any lets a later one try
    // again. After that, gains changed by the user are not overwritten.
    if (!m_gainDefaultsApplied)
        if (const auto gains = gainDefaultsFor(s)) {
            m_host.applyGainDefaults(*gains);
            m_gainDefaultsApplied = true;
        }

    LumoraFirmwareInfo firmware;
    firmware.modelTypeId = m_host.deviceTypeId();
    firmware.firmwareVersion = s.firmwareVersion;
    firmware.secondFirmwareVersion = s.secondFirmwareVersion;
    firmware.bootloader = s.inBootloader();
    firmware.versionFormat = bigVersionFormat(s.sonarType) ? "BF:%1% DA:%2%" : "%1%";
    m_host.updateFirmwareVersions(firmware);

    if (s.overTemperature())
        m_status.alerts().onAddAlert(alertid::Overheated);
    else
        m_status.alerts().onRemoveAlert(alertid::Overheated);

    applyWaterState(s);
    if (m_host.hasSerialLink())
        applySerialLink(s);

    // Alive is set first because updateBusyState reports busy only for a sonar that is alive.
    m_status.onSetAlive(true);
    updateBusyState();

    const LumoraRunModes modes = m_modes();
    // The firmware must be newer than 0x2025: 0x2104 qualifies, 0x2025 itself does not.
    if (!modes.minified && m_host.deviceTypeId() == kPassiveCapableType &&
        static_cast<std::int16_t>(s.firmwareVersion) > kPassiveFirmware)
        applyControlElsewhere(s);

    // Read after applyControlElsewhere, so a sonar that has just turned passive skips these checks
    // in the same record.
    if (!m_host.isPassive()) {
        m_status.setFirmwareUpdateNeeded(m_host.firmwareUpdateAvailable() &&
                                         (s.secondFirmwareVersion != 0 ||
                                          firmwareOnOneProcessorMatters(m_host.deviceTypeId())));
        // Surface mode without display broadcast runs neither branch.
        if (!modes.surface && !modes.displayBroadcast) {
            checkControllingHost(s.hostIpAddress);
            checkSubnet(s);
        } else if (modes.displayBroadcast) {
            applyDisplayBroadcast(s);
        }
    }

    // Bits 1-2 of the head flags also number the heads of a 360-degree
    // group, so on those heads bit 1 says nothing about a pressure sensor.
    if (s.hasPressureSensor() && s.sonarType != 28)
        m_host.applyPressureReading(applyPressureAndTemperature(s.diagnostics[LumoraStatusFields::kRawPressure],
                                                                s.diagnostics[LumoraStatusFields::kRawTemperature],
                                                                m_host.waterSite()));
    // Last, so that listeners read the record with everything it decided.
    m_host.lumoraStatusChanged();
}

void LumoraStatusMonitor::applyWaterState(const LumoraStatusFields& s)
{
    DeviceAlerts& alerts = m_status.alerts();
    // A sector slave takes the in-water path whatever its own water bits say.
    if (s.outOfWater() && !m_host.isSectorSlave()) {
        alerts.onAddAlert(alertid::OutOfWater);
        if (m_host.transmitOverride())
            alerts.onAddAlert(alertid::TransmittingOutOfWater);
        // Started only when idle; restarting it on each record would keep pushing the 20 minutes
        // back.
        if (!m_hibernate->isActive() && !m_host.transmitOverride())
            m_hibernate->start(kHibernateMs);
        return;
    }
    // A brief dip cancels the countdown, so the next time out of the water gets the full 20
    // minutes.
    m_hibernate->stop();
    alerts.onRemoveAlert(alertid::OutOfWater);
    alerts.onRemoveAlert(alertid::TransmittingOutOfWater);
    if (alerts.hasAlert(alertid::OutOfWaterStandby))
        leaveStandby();
    // Happens once per monitor: the flag starts true and nothing sets it again. clearResumeOnWater
    // can use it up beforehand.
    if (m_modes().untethered && m_resumeOnWater) {
        m_resumeOnWater = false;
        m_host.resumeAfterWater();
    }
}

void LumoraStatusMonitor::applySerialLink(const LumoraStatusFields& s)
{
    const std::uint16_t line = s.line();
    const LumoraSerialLink serial = m_host.serialLink();
    // Only noted: nothing resends the serial configuration on these.
    if (m_connectionType == 1 && line != kEthernetLine) {
        if (line == kRs232Line && serial.serialMode != 0) {
            SYS_LOG(debug) << "Starting Lumora serial resend time - should be RS232";
        } else if (line == kRs485Line && serial.serialMode != 1) {
            SYS_LOG(debug) << "Starting Lumora serial resend time - should be RS485";
        } else if (!serial.autoNegotiate && std::trunc(s.linkSpeed) != double(serial.baudRate)) {
            SYS_LOG(debug) << "Starting Lumora serial resend time - manual baud rate:" << serial.baudRate;
        }
    }
    if (line == kRs232Line || line == kRs485Line) {
        // A port already chosen is kept. A number the port list does not know stores "None", which
        // lets a later record look it up again.
        if (s.comPortNumber() != 0 && (serial.comPortName.isEmpty() || serial.comPortName == QLatin1String("None"))) {
            const auto name = m_host.comPortName(s.comPortNumber());
            m_host.changeSerialPort(name ? *name : QStringLiteral("None"));
        }
        m_connectionType = (s.linkStatus & 0x4000) ? 1 : 2;
    } else {
        m_connectionType = 0;
    }
}

void LumoraStatusMonitor::applyControlElsewhere(const LumoraStatusFields& s)
{
    // checkControllingHost stands first so that its alert and inhibit are updated even during
    // replay, when the frame index alone would make the sonar passive.
    const bool passive = checkControllingHost(s.hostIpAddress) || m_host.replayFrameIndex() > 0;
    if (passive != m_host.isPassive())
        m_host.changePassive(passive);
    m_pingBroadcast = s.pingBroadcast();
    m_host.announcePingBroadcast(m_pingBroadcast && passive);
}

void LumoraStatusMonitor::applyDisplayBroadcast(const LumoraStatusFields& s)
{
    if (m_broadcastAddress != s.sonarIpAddress && m_status.isTransmitting()) {
        if (m_broadcastAddress == 0) {
            m_broadcastAddress = s.sonarIpAddress;
            m_broadcastMask = s.subnetMask;
        } else if ((m_broadcastAddress & kFirstThreeOctets) == (s.sonarIpAddress & kFirstThreeOctets)) {
            m_broadcastAddress = s.sonarIpAddress;
            m_broadcastMask = s.subnetMask;
            m_host.sonarIpAddressChanged(s.sonarIpAddress, s.subnetMask, true);
        }
    }
    if (s.hostIpAddress == 0 || !m_status.isTransmitting())
        return;
    const QString dotted = QString::fromStdString(dottedAddress(s.hostIpAddress));
    // The adapter already announced is not announced again while its text still holds the host
    // address.
    if (m_hostAdapter.contains(dotted))
        return;
    for (const QString& adapter : m_host.ethernetAdapters())
        if (adapter.contains(dotted)) {
            m_hostAdapter = adapter;
            m_host.hostIpAddressChanged(adapter);
            break;
        }
}

void LumoraStatusMonitor::rememberBroadcastAddress(std::uint32_t address, std::uint32_t mask)
{
    m_broadcastAddress = address;
    m_broadcastMask = mask;
}

bool LumoraStatusMonitor::onSetSonarIpAddress(std::uint32_t address, std::uint32_t mask, bool connectOnly)
{
    const LumoraRunModes modes = m_modes();
    // Noted before the checks below, so the pair is kept even when the request is then refused.
    if (modes.displayBroadcast && connectOnly)
        rememberBroadcastAddress(address, mask);
    if (m_last && m_last->sonarIpAddress == address && m_last->subnetMask == mask)
        return false;
    const std::vector<HostAdapterAddress> adapters = m_adapters.addresses();
    if (adapters.empty()) {
        SYS_LOG(warning) << "Sonar address " << dottedAddress(address)
                         << " not sent: the host's network adapters cannot be listed to check it";
        return false;
    }
    if (sonarAddressInUseByHost(address, mask, adapters)) {
        SYS_LOG(warning) << "Sonar address " << dottedAddress(address) << " refused: in use by this computer";
        if (!modes.minified)
            m_host.showInvalidAddressMessage(QString::fromStdString(dottedAddress(address)));
        return false;
    }
    m_host.sonarIpAddressChanged(address, mask, connectOnly);
    return true;
}

bool LumoraStatusMonitor::checkControllingHost(std::uint32_t hostIpAddress)
{
    // A host address of 0 means the sonar reports to nobody, which does not count as control
    // elsewhere.
    const bool elsewhere = hostIpAddress != 0 && !isLocalHostAddress(hostIpAddress, m_adapters.addresses());
    // Minified mode gets the answer only; the alert and the inhibit stay untouched.
    if (m_modes().minified)
        return elsewhere;
    if (elsewhere)
        m_status.alerts().onAddAlert(alertid::ControlledElsewhere);
    else
        m_status.alerts().onRemoveAlert(alertid::ControlledElsewhere);
    m_inhibitedByControl = elsewhere;
    applyTransmitInhibit();
    return elsewhere;
}

void LumoraStatusMonitor::checkSubnet(const LumoraStatusFields& s)
{
    // A zero FPGA temperature gives no verdict: the alert and inhibit keep their previous state.
    if (s.diagnostics[LumoraStatusFields::kFpgaTemperature] == 0.0)
        return;
    if (!m_host.hasSerialLink() || s.line() == kEthernetLine) {
        const auto matches = subnetMatchesHostAdapter(s.sonarIpAddress, s.subnetMask, m_adapters.addresses());
        // An empty result means the comparison could not decide, so the state is again left alone.
        if (!matches)
            return;
        if (!*matches) {
            // The alert doubles as a latch: the message appears on the first mismatch and not on
            // every record after it.
            if (!m_status.alerts().hasAlert(alertid::SubnetMismatch)) {
                m_status.alerts().onAddAlert(alertid::SubnetMismatch);
                m_inhibitedBySubnet = true;
                applyTransmitInhibit();
                if (!m_modes().minified)
                    m_host.showInvalidSubnetMessage();
            }
            return;
        }
    }
    // Reached by a matching subnet, and also by a serial line, where a mismatch raised earlier
    // over Ethernet no longer applies.
    m_status.alerts().onRemoveAlert(alertid::SubnetMismatch);
    m_inhibitedBySubnet = false;
    applyTransmitInhibit();
}

void LumoraStatusMonitor::applyTransmitInhibit()
{
    // Either reason holds transmission back; the subnet check must not
    // release a sonar that another computer controls, nor the reverse.
    m_status.setTransmitInhibited(m_inhibitedByControl || m_inhibitedBySubnet);
}

void LumoraStatusMonitor::updateBusyState()
{
    const std::uint16_t link = m_last ? m_last->linkStatus : 0;
    // Both bits 0 and 3 must be set: with link state, 0x0409 is busy and 0x0408 is not.
    const bool linkBusy = (link & 0x1000) || (m_host.hasLinkState() && (link & 9) == 9);
    m_status.setBusy(m_status.isAlive() && linkBusy);
}

void LumoraStatusMonitor::onHibernateTimer()
{
    // With the override on, the sonar is meant to transmit out of water, so no standby follows.
    if (m_host.transmitOverride())
        return;
    m_status.alerts().onAddAlert(alertid::OutOfWaterStandby);
    m_host.outOfWaterOverrideEnabled(false);
}

void LumoraStatusMonitor::onOnline(bool isOnline)
{
    // If the sonar is still out of the water, the next record starts a new countdown.
    if (isOnline && m_status.alerts().hasAlert(alertid::OutOfWaterStandby))
        leaveStandby();
}

void LumoraStatusMonitor::onTransmitOverride(bool on)
{
    // Clearing the override does not restart the timer here; the next out-of-water record does.
    // Likewise, the transmitting alert is raised by a record, not by setting the override.
    if (on)
        m_hibernate->stop();
    else
        m_status.alerts().onRemoveAlert(alertid::TransmittingOutOfWater);
}

void LumoraStatusMonitor::leaveStandby()
{
    m_hibernate->stop();
    m_status.alerts().onRemoveAlert(alertid::OutOfWaterStandby);
    // Undoes the disable sent by onHibernateTimer, but only if the host's own override setting is
    // on.
    if (m_host.outOfWaterOverride())
        m_host.outOfWaterOverrideEnabled(true);
}

} // namespace gui::lumora
