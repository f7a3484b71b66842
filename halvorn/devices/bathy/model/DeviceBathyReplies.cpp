// The bathymetric model's reception: readings, replies, user blocks, the
// alive status, the firmware table and node changes.
#include "devices/bathy/model/DeviceBathy.h"

#include "framework/base/DeviceStatus.h"

namespace gui {

namespace {

// Timeout once a user block shows that the sensor is running; it replaces the 15000 set at
// construction.
constexpr int kRunningTimeoutMs = 5000;
constexpr int kV3FirmwareCode = 32;
constexpr int kV7FirmwareCode = 54;
constexpr std::uint8_t kFirstNode = 40;
constexpr std::uint8_t kLastNode = 44;
// Nodes that can be the hub of an ArcNet sensor. Which one is taken depends on the project's
// device order, not on the order here.
constexpr std::uint32_t kHubNodes[] = {252, 90};

bool isSensorNode(std::uint32_t node) { return node >= kFirstNode && node <= kLastNode; }

} // namespace

void DeviceBathy::onProcessBathyDataRec(VQF::DuskfinBathyRec batData)
{
    m_reading = batData;
    getStatus().setReceiving(true);
    // Without a user block the serial numbers and the firmware kind are unknown, so the first
    // reading asks for a reboot instead of being passed on. Busy then stops the request from
    // repeating and holds back later readings until a user block clears it.
    if (!m_userBlockReceived && !m_v7UserBlockReceived && !getStatus().isBusy() && !isPassive()) {
        emit rebootBathy();
        getStatus().setBusy(true);
        return;
    }
    if (getStatus().isBusy())
        return;
    emit processBathyDataRec(batData);
    emit updated();
    emit displayDiagnosticsString(QStringLiteral(" << Bathy Data Reply, Node = %1").arg(batData.nodeId));
    if (m_configurationPending)
        applyBathyConfig();
}

void DeviceBathy::onProcessBathyDataReplyMsg(BathyDataReplyMsg replyMsg)
{
    getStatus().setReceiving(true);
    emit processBathyDataReplyMsg(&replyMsg);
    emit displayDiagnosticsString(QString());
    if (m_configurationPending)
        applyBathyConfig();
}

void DeviceBathy::onProcessBathyV7DataReplyMsg(BathyV7DataReplyMsg replyMsg)
{
    getStatus().setReceiving(true);
    emit processBathyV7DataReplyMsg(&replyMsg);
    emit displayDiagnosticsString(QString());
    if (m_configurationPending)
        applyBathyConfig();
}

void DeviceBathy::takeUserBlockCommon()
{
    getStatus().setReceiving(true);
    getStatus().setTimeout(kRunningTimeoutMs);
}

void DeviceBathy::onProcessBatBBUserMsg(BatBBUserMsg batBBUserMsg)
{
    takeUserBlockCommon();
    m_userBlock = batBBUserMsg.block();
    m_userBlockReceived = true;
    getStatus().setBusy(false);
    // The serial numbers go into m_config before applyBathyConfig at the end, so the configuration
    // sent carries those of the sensor that just replied.
    m_config.dqSerialNumber = m_userBlock.u32(BatUserCfg::kDqSerial);
    m_config.ctSerialNumber = m_userBlock.u32(BatUserCfg::kCtSerial);
    updateFirmwareVersions();
    emit processBatUserConfig();
    emit displayDiagnosticsString(QStringLiteral("<< Bathy User BB Reply"));
    applyBathyConfig();
}

void DeviceBathy::onProcessBatV7BBUserMsg(BatV7BBUserMsg batBBUserMsg)
{
    takeUserBlockCommon();
    m_v7UserBlock = batBBUserMsg.block();
    m_v7UserBlockReceived = true;
    getStatus().setBusy(false);
    m_config.dqSerialNumber = m_v7UserBlock.u32(BatV7UserCfg::kDqSerial);
    m_config.ctSerialNumber = m_v7UserBlock.u32(BatV7UserCfg::kCtSerial);
    // The block decides the connection kind: mode 0 or 1 is serial, mode 2 with network 1 is
    // Ethernet, and mode 2 with another network value is ArcNet. Any other mode leaves the setting
    // as it was.
    const std::uint8_t mode = m_v7UserBlock.u8(BatV7UserCfg::kMainPortMode);
    const std::uint8_t network = m_v7UserBlock.u8(BatV7UserCfg::kNetworkKind);
    if (mode == 0 || mode == 1)
        m_settings.connectionType = Serial;
    else if (mode == 2)
        m_settings.connectionType = network == 1 ? Ethernet : ArcNet;
    // Commands of an ArcNet sensor go through its hub; the hub is looked up here, on the GUI thread.
    const bool throughHub = mode == 2 && network == 0;
    // 252 stands when there is no list or it names neither hub. With devices 40, 90 and 252 in the
    // project the loop stops at 90, the first match.
    rdx::UInt16 hub = 252;
    if (const DeviceIdList& list = deviceIdList(); list) {
        for (const std::uint32_t id : list()) {
            if (id == kHubNodes[0] || id == kHubNodes[1]) {
                hub = static_cast<rdx::UInt16>(id);
                break;
            }
        }
    }
    // The hub is announced before applyBathyConfig, so the route is given ahead of the
    // configuration that may follow.
    emit setHubNode(throughHub, hub);
    emit processBatV7UserConfig();
    emit displayDiagnosticsString(QStringLiteral("<< Bathy User BB Reply"));
    applyBathyConfig();
    if (m_version.versionCode() == 0)
        updateFirmwareVersions();
}

void DeviceBathy::onProcessBatVersionMsg(bathy::VersionMsg verMsg)
{
    getStatus().setReceiving(true);
    // A version reply from a node outside 40 to 44 is announced but not stored, so it cannot
    // replace the sensor's version.
    if (isSensorNode(verMsg.nodeId())) {
        m_version = verMsg;
        m_versionValid = true;
    }
    emit processBatVersionInfo();
    emit displayDiagnosticsString(QStringLiteral("<< Version Reply, Node = %1").arg(verMsg.nodeId()));
}

void DeviceBathy::onProcessBatFpgaVersionMsg(bathy::FpgaVersionMsg fpgaVerMsg)
{
    getStatus().setReceiving(true);
    emit displayDiagnosticsString(QStringLiteral("<< FPGA Version Message"));
    m_fpgaVersion = fpgaVerMsg;
    m_fpgaVersionReceived = true;
    updateFirmwareVersions();
    emit processBatFpgaVersionInfo();
}

void DeviceBathy::onProcessBatFpgaCalibrationMsg(bathy::FpgaCalibrationMsg fpgaCalMsg)
{
    getStatus().setReceiving(true);
    emit displayDiagnosticsString(QStringLiteral("<< FPGA Calibration Message"));
    m_fpgaCalibration = fpgaCalMsg;
    m_fpgaCalibrationReceived = true;
    emit processBatFpgaCalibrationMsg();
}

// The barometer is a separate input, so its record does not mark the sensor as receiving.
void DeviceBathy::onProcessBarometerRecord(VQF::BarometerDataRecord baroRec)
{
    emit processBarometerRec(baroRec);
    emit displayDiagnosticsString(
        QStringLiteral(" << Barometer Reply, Pressure = %1mbar").arg(baroRec.pressureMbar, 0, 'g', 6));
}

void DeviceBathy::onProcessBathyREMV4String(std::string remV4String)
{
    emit displayDiagnosticsString(QStringLiteral(" >> Output: ") + QString::fromStdString(remV4String));
}

void DeviceBathy::onProcessBatProgStatusMsg(console::FirmwareUpgradeStatus progStatus)
{
    getStatus().setReceiving(true);
    emit processBatProgStatusMsg(&progStatus);
}

void DeviceBathy::onSetV4Status(QByteArray)
{
    emit displayDiagnosticsString(QStringLiteral(" << V4 Alive Status Message"));
    // Alive has to be set before the pending configuration is applied, since applyBathyConfig
    // would otherwise put it off again.
    getStatus().onSetAlive(true);
    emit batStatusChanged();
    if (m_configurationPending)
        applyBathyConfig();
}

void DeviceBathy::onRebootBathy()
{
    emit rebootBathy();
    getStatus().setBusy(true);
}

void DeviceBathy::onTimer()
{
    getStatus().onSetAlive(false);
    emit setBathyStatus(QString());
    getStatus().setBusy(!getStatus().isAlive());
}

void DeviceBathy::onStatusChanged(int)
{
    if (!getStatus().isAlive())
        emit batStatusChanged();
}

void DeviceBathy::updateFirmwareVersions()
{
    // A V7 block takes precedence and fills slot 0 and, once the FPGA version is known, slot 5. An
    // older sensor also needs a valid version reply and fills slot 2. With neither, no check is
    // started.
    if (m_v7UserBlockReceived) {
        m_firmware.deviceType = kV7FirmwareCode;
        m_firmware.setVersion(0, FirmwareVersion(m_version.versionCode(), m_version.versionNumber(),
                                                 m_version.versionExtra()));
        if (m_fpgaVersionReceived)
            m_firmware.setVersion(5, FirmwareVersion(m_fpgaVersion.u8(17), 0, m_fpgaVersion.u16(15)));
    } else if (m_userBlockReceived && m_versionValid) {
        m_firmware.deviceType = kV3FirmwareCode;
        m_firmware.setVersion(2, FirmwareVersion(0, m_version.versionNumber(), m_version.versionExtra()));
    } else {
        m_firmware.forceCheck = false;
        return;
    }
    // The check is handed a callable that captures this, not a finished result, so the model must
    // still exist when it is called.
    if (!isPassive())
        getStatus().checkFirmware([this] { return m_firmware.isUpdateNeeded(); });
    m_firmware.forceCheck = false;
}

// User blocks from the panel -------------------------------------------------

void DeviceBathy::onSetBatUserConfig(BatUserCfg block)
{
    // An unchanged block is not sent again. A changed one becomes the held copy at once, ahead of
    // the sensor's own reply.
    if (block == m_userBlock)
        return;
    m_userBlock = block;
    emit setBatUserConfig(block);
}

void DeviceBathy::onSetBatV7UserConfig(BatV7UserCfg block)
{
    if (block == m_v7UserBlock)
        return;
    m_v7UserBlock = block;
    emit setBatV7UserConfig(block);
}

void DeviceBathy::onSetBathyIpAddress(uint address)
{
    // Highest byte first: 0x01020304 puts 1, 2, 3 and 4 in consecutive bytes from kIpAddress. The
    // whole held block is then sent, not just these four bytes.
    for (int i = 0; i < 4; ++i)
        m_v7UserBlock.set<std::uint8_t>(BatV7UserCfg::kIpAddress + i,
                                        static_cast<std::uint8_t>(address >> (8 * (3 - i))));
    emit setBatV7UserConfig(m_v7UserBlock);
}

// Node changes ---------------------------------------------------------------

void DeviceBathy::onNodeChangeRequest(rdx::UInt16 newNode)
{
    emit nodeChangeRequested(newNode);
    setDeviceID(newNode);
    // The held version reply is changed too, so versionNodeId() gives the new node without waiting
    // for another reply.
    if (m_versionValid && m_version.nodeId() != newNode)
        m_version.set<std::uint8_t>(18, static_cast<std::uint8_t>(newNode));
}

void DeviceBathy::onSetNodeChange(rdx::UInt16 nodeID)
{
    // Slot 2 is the one updateFirmwareVersions fills for an older sensor; a V7 block whose
    // kComBoard is 39 takes slot 0 instead.
    std::string file = m_firmware.firmwareFileName(2);
    if (m_v7UserBlockReceived && m_v7UserBlock.u8(BatV7UserCfg::kComBoard) == 39)
        file = m_firmware.firmwareFileName(0);
    emit setNodeChange(nodeID, QString::fromStdString(file));
}

} // namespace gui
