#include "devices/sensorhub/model/DeviceTidewell.h"

#include "framework/base/AliveTimer.h"

#include "application/shell/MainWindowAccess.h"
#include "application/shell/MainShell.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace gui {

DeviceTidewell::DeviceTidewell(const DeviceType& type, QObject* parent, FirmwareRegistry* registry)
    : DeviceBase(type, parent), m_firmware(nullptr, registry), m_statusTimer(makeAliveTimer([this] { onTimer(); }))
{
    sensorhub::registerHubMetaTypes();
}

DeviceTidewell::~DeviceTidewell()
{
    m_statusTimer->stop();
    emit closeDevice();
}

void DeviceTidewell::loadSettings(const boost::property_tree::ptree& node)
{
    DeviceBase::loadSettings(node);
    // The hub is asked for its configuration again at its next alive status.
    m_userConfigReceived = false;
}

bool DeviceTidewell::statusTimerActive() const { return m_statusTimer->isActive(); }

void DeviceTidewell::onPortsUpdated(QStringList ports)
{
    m_ports = ports;
    emit portsUpdated(m_ports);
}

void DeviceTidewell::onSetTidewellUserConfig(sensorhub::TidewellUserCfg config)
{
    if (config == m_userConfig)
        return;
    m_userConfig = config;
    emit setTidewellUserConfig(m_userConfig);
}

void DeviceTidewell::onProcessTidewellVersionMsg(sensorhub::VersionMsg message)
{
    getStatus().setReceiving(true);
    if (message.nodeAddress() == sensorhub::kHubNodeAddress) {
        m_version = message;
        m_versionReceived = true;
    }
    emit processTidewellVersionInfo();
    emit displayDiagnosticsString(QStringLiteral("<< Version Reply, Node = %1").arg(message.nodeAddress()));
}

void DeviceTidewell::onProcessTidewellBBUserMsg(sensorhub::TidewellBBUserMsg message)
{
    getStatus().setReceiving(true);
    m_userConfig = message.config();
    m_userConfigReceived = true;
    emit processTidewellUserConfig();
    emit displayDiagnosticsString(QStringLiteral("<< Tidewell User BB Reply"));
    if (m_version.programVersion() == 0)
        updateFirmwareVersions();
}

void DeviceTidewell::onProcessTidewellFpgaVersionMsg(sensorhub::FpgaVersionMsg message)
{
    getStatus().setReceiving(true);
    emit displayDiagnosticsString(QStringLiteral("<< FPGA Version Message"));
    m_fpgaVersion = message;
    m_fpgaVersionReceived = true;
    updateFirmwareVersions();
    emit processTidewellFpgaVersionInfo();
}

void DeviceTidewell::onProcessTidewellFpgaCalibrationMsg(sensorhub::FpgaCalibrationMsg message)
{
    getStatus().setReceiving(true);
    emit displayDiagnosticsString(QStringLiteral("<< FPGA Calibration Message"));
    emit processTidewellFpgaCalibrationMsg(&message);
}

void DeviceTidewell::onProcessTidewellProgStatusMsg(sensorhub::ProgrammingStatus status)
{
    getStatus().setReceiving(true);
    emit processTidewellProgStatusMsg(&status);
}

void DeviceTidewell::onSetV4Status(sensorhub::AliveStatus status)
{
    emit displayDiagnosticsString(QStringLiteral(" << V4 Alive Status Message"));
    DeviceStatus& deviceStatus = getStatus();
    deviceStatus.onSetAlive(true);
    emit tidewellStatusChanged();
    if (status.asksForConfiguration() && (!m_userConfigReceived || m_userConfig.marker() != 0xFF))
        emit queryUserCfg();
    m_statusTimer->start(kStatusTimeoutMs);
    deviceStatus.setBusy(!deviceStatus.isAlive());
}

void DeviceTidewell::onRebootTidewell()
{
    emit rebootTidewell();
    getStatus().setBusy(true);
}

void DeviceTidewell::onTimer() { getStatus().setBusy(!getStatus().isAlive()); }

void DeviceTidewell::onHubKey(int key)
{
    QWidget* window = app::mainWindow();
    if (!window)
        return;
    QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, QString(), false, 1));
}

void DeviceTidewell::updateFirmwareVersions()
{
    if (!m_versionReceived)
        return;
    m_firmware.deviceType = typeId();
    m_firmware.setVersion(kFirmwareProgram, FirmwareVersion(m_version.programVersion(), m_version.programSize(),
                                                            m_version.programChecksum()));
    if (m_fpgaVersionReceived)
        m_firmware.setVersion(kFirmwareFpga,
                              FirmwareVersion(m_fpgaVersion.fpgaVersion(), 0, m_fpgaVersion.fpgaChecksum()));
    if (!isPassive())
        getStatus().checkFirmware([this] { return m_firmware.isUpdateNeeded(); });
    m_firmware.forceCheck = false;
}

} // namespace gui
