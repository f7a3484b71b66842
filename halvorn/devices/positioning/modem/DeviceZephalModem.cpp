/*
 * Turns the panel's requests into signals for the client node, and stores the node's replies
 * before announcing most of them to the panel. Finding the modem takes the positioning systems
 * offline and starts a timed sequence; onReboot brings them online again. The firmware check needs
 * the modem's version reply first, and is then started by the FPGA reply or, for major version 0,
 * by the user configuration reply.
 */
#include "devices/positioning/modem/DeviceZephalModem.h"

#include "devices/positioning/model/DeviceZephalNav.h"
#include "devices/positioning/records/NavMetaTypes.h"

#include <QMetaMethod>

#include <boost/property_tree/ptree.hpp>

#include <utility>

namespace gui {

DeviceZephalModem::DeviceZephalModem(const DeviceType& type, QObject* parent, FirmwareRegistry* registry)
    : DeviceBase(type, parent)
    , m_firmware(nullptr, registry)
{
    // Qt can queue a signal to another thread only when its argument types are registered, so this
    // comes before any connection is made.
    positioning::registerNavMetaTypes();
    positioning::registerModemMetaTypes();
    connect(&getStatus(), &DeviceStatus::statusChanged, this, &DeviceZephalModem::onStatusChanged);
}

void DeviceZephalModem::saveSettings(boost::property_tree::ptree& node) const
{
    DeviceBase::saveSettings(node);
    m_settings.save(node);
}

void DeviceZephalModem::loadSettings(const boost::property_tree::ptree& node)
{
    DeviceBase::loadSettings(node);
    m_settings.load(node);
    // On a freshly built modem no status packet has set the flag yet, so the saved name is what
    // brings the battery icon back.
    if (m_isBatteryModem || displayName(false).contains(QLatin1String("Battery Modem")))
        setIcon(QString::fromLatin1(kBatteryIcon));
}

std::vector<DeviceBasePtr> DeviceZephalModem::listedDevices() const
{
    // Calling an empty std::function throws, so without an installed source the list is simply
    // empty.
    return m_deviceSource ? m_deviceSource() : std::vector<DeviceBasePtr>();
}

void DeviceZephalModem::onPortsUpdated(QStringList ports)
{
    m_ports = ports;
    emit portsUpdated(m_ports);
}

void DeviceZephalModem::setNavigationOnline(bool online)
{
    for (const DeviceBasePtr& device : listedDevices())
        if (auto* nav = dynamic_cast<DeviceZephalNav*>(device.get()))
            nav->onSetIsOnline(online);
}

// ---- Find device, reboots.

void DeviceZephalModem::onFindDevice(std::string portName, int baudRate)
{
    // The positioning systems stop pinging while the modem is configured.
    setNavigationOnline(false);
    // The modem restarts into its configuration mode, then answers at the configuration rate.
    m_steps.run({{0, [this, portName, baudRate] { emit findDevice(portName, baudRate); }},
                 {kFindWaitMs, [this] { emit setBaudRate(m_settings.baudRate); }}});
}

void DeviceZephalModem::emitDeviceRemoved()
{
    // The waiting step holds this object and would still emit a rate change for a removed modem,
    // so it is cancelled before the removal is announced.
    m_steps.cancel();
    DeviceBase::emitDeviceRemoved();
}

void DeviceZephalModem::onReboot()
{
    // Undoes the offline state set by onFindDevice; a reboot through onRebootModem leaves the
    // positioning systems as they are.
    setNavigationOnline(true);
    emit reboot();
    getStatus().setBusy(false);
}

void DeviceZephalModem::onRebootModem()
{
    emit rebootModem();
    // Busy lasts until the user configuration reply arrives or onReboot is called.
    getStatus().setBusy(true);
}

// ---- Port and rates.

void DeviceZephalModem::onSetConnectionPort(std::string port)
{
    if (port != m_settings.port)
        m_settings.port = port;
    // A new modem's client node is attached on the client's thread, and a
    // port chosen before that has nobody to hear it: it is asked for again
    // when the node connects.
    m_openWhenConnected = !isSignalConnected(QMetaMethod::fromSignal(&DeviceZephalModem::openDevice));
    emit openDevice(port, m_settings.baudRate);
}

void DeviceZephalModem::onSetBaudRateConfig(int rate)
{
    m_settings.baudRate = rate;
    emit setBaudRate(rate);
}

void DeviceZephalModem::onSetBaudRateOperate(int rate)
{
    // Kept apart from baudRate, so find device and later port openings go on using the
    // configuration rate.
    m_settings.operatingBaudRate = rate;
    emit setBaudRate(rate);
}

void DeviceZephalModem::onConnectedToNode()
{
    emit connectedToNode();
    m_settings.name = labelSuffix(displayName(false)).toStdString();
    // The flag is cleared as it is read, so a later reconnection does not open the port a second
    // time.
    if (std::exchange(m_openWhenConnected, false))
        emit openDevice(m_settings.port, m_settings.baudRate);
}

// ---- Replies.

void DeviceZephalModem::onSetV4Status(positioning::ModemAliveStatus status)
{
    getStatus().onSetAlive(true);
    emit modemStatusChanged();
    m_isBatteryModem = status.isBatteryModem();
    // A status from any other kind of modem leaves the last battery values in place, so they mean
    // something only while isBatteryModem() is true.
    if (m_isBatteryModem) {
        m_batteryVoltage = status.voltage();
        m_powerFlags = status.powerFlags();
        m_idSwitch = status.idSwitch();
    }
}

void DeviceZephalModem::onStatusChanged(int)
{
    // Only the loss of the modem is announced here; each arriving status is announced by
    // onSetV4Status.
    if (!getStatus().isAlive())
        emit modemStatusChanged();
}

void DeviceZephalModem::onProcessModemVersionMsg(positioning::VersionMsg message)
{
    getStatus().setReceiving(true);
    // Replies from other nodes are still signalled and logged, but must not replace the modem's
    // own version, which the firmware check relies on.
    if (message.node() == positioning::kModemNode) {
        m_version = message;
        m_versionReceived = true;
    }
    emit processModemVersionInfo();
    emit displayDiagnosticsString(QStringLiteral("<< Version Reply, Node = %1").arg(message.node()));
}

void DeviceZephalModem::onProcessModemBBUserMsg(positioning::MurmelBBUserMsg message)
{
    getStatus().setReceiving(true);
    getStatus().setTimeout(kAliveTimeoutMs);
    m_userCfg = message.config();
    m_userCfgReceived = true;
    getStatus().setBusy(false);
    if (m_isBatteryModem)
        setIcon(QString::fromLatin1(kBatteryIcon));
    emit processModemUserConfig();
    emit displayDiagnosticsString(QStringLiteral("<< Modem User BB Reply"));
    // With major version 0 the check does not wait for an FPGA reply; for other versions that
    // reply starts it.
    if (m_version.major() == 0)
        updateFirmwareParts();
}

void DeviceZephalModem::onProcessModemFpgaVersionMsg(positioning::FpgaVersionMsg message)
{
    getStatus().setReceiving(true);
    emit displayDiagnosticsString(QStringLiteral("<< FPGA Version Message"));
    m_fpgaVersion = message;
    // Set before updateFirmwareParts, which leaves out the FPGA part while this is false.
    m_fpgaReceived = true;
    updateFirmwareParts();
    emit processModemFpgaVersionInfo();
}

void DeviceZephalModem::onProcessModemProgStatusMsg(positioning::ProgrammingStatus status)
{
    getStatus().setReceiving(true);
    // The pointer refers to this call's own copy of the status, so a receiver must read it during
    // the emit and not keep it.
    emit processModemProgStatusMsg(&status);
}

void DeviceZephalModem::updateFirmwareParts()
{
    if (!m_versionReceived)
        return;
    m_firmware.deviceType = typeId();
    m_firmware.setVersion(kFirmwareMain, FirmwareVersion(m_version.major(), m_version.middle(), m_version.minor()));
    // The FPGA has no three-part version, so the checksum fills the last place: version 12 with
    // checksum 345 becomes 12, 0, 345.
    if (m_fpgaReceived)
        m_firmware.setVersion(kFirmwareFpga, FirmwareVersion(m_fpgaVersion.version(), 0, m_fpgaVersion.checksum()));
    if (!isPassive())
        getStatus().checkFirmware([this] { return m_firmware.isUpdateNeeded(); });
    // Reset on every pass that gets this far, including a passive device's, for which the check
    // itself is skipped.
    m_firmware.forceCheck = false;
}

} // namespace gui
