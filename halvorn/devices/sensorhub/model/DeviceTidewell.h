#pragma once
// The sensor hub (device types 6 and 42): a control unit with four serial
// ports. Keeps the hub's version, user configuration and FPGA version, feeds
// the versions to its firmware object, forwards the hub's replies to the
// properties panel and sends configuration, reboot and firmware requests
// through its node. GUI thread only.

#include "framework/base/DeviceBase.h"
#include "framework/firmware/DeviceFirmware.h"
#include "devices/sensorhub/records/HubRecords.h"

#include <QStringList>

#include <memory>

namespace gui {

class AliveTimer;
class FirmwareRegistry;

class DeviceTidewell : public DeviceBase {
    Q_OBJECT
public:
    static constexpr int kFirmwareProgram = 3;
    static constexpr int kFirmwareFpga = 5;
    static constexpr int kStatusTimeoutMs = 5000;

    // `registry` is the process-wide one when empty.
    explicit DeviceTidewell(const DeviceType& type, QObject* parent = nullptr, FirmwareRegistry* registry = nullptr);
    ~DeviceTidewell() override;

    void loadSettings(const boost::property_tree::ptree& node) override;

    bool hasVersion() const { return m_versionReceived; }
    bool hasUserConfig() const { return m_userConfigReceived; }
    bool hasFpgaVersion() const { return m_fpgaVersionReceived; }
    const sensorhub::VersionMsg& version() const { return m_version; }
    const sensorhub::TidewellUserCfg& userConfig() const { return m_userConfig; }
    const sensorhub::FpgaVersionMsg& fpgaVersion() const { return m_fpgaVersion; }
    DeviceFirmware& firmware() { return m_firmware; }
    const QStringList& ports() const { return m_ports; }
    bool statusTimerActive() const;

signals:
    void closeDevice();
    void rebootTidewell();
    void queryUserCfg();
    void portsUpdated(QStringList ports);
    void setTidewellUserConfig(gui::sensorhub::TidewellUserCfg config);
    void tidewellStatusChanged();
    void processTidewellVersionInfo();
    void processTidewellUserConfig();
    void processTidewellFpgaVersionInfo();
    // Both pointers are valid only during the emission.
    void processTidewellFpgaCalibrationMsg(const gui::sensorhub::FpgaCalibrationMsg* message);
    void processTidewellProgStatusMsg(const gui::sensorhub::ProgrammingStatus* status);
    void displayDiagnosticsString(QString text);

public slots:
    void onConnectedToNode() {}
    void onPortsUpdated(QStringList ports) override;
    void onSetTidewellUserConfig(gui::sensorhub::TidewellUserCfg config);
    void onProcessTidewellVersionMsg(gui::sensorhub::VersionMsg message);
    void onProcessTidewellBBUserMsg(gui::sensorhub::TidewellBBUserMsg message);
    void onProcessTidewellFpgaVersionMsg(gui::sensorhub::FpgaVersionMsg message);
    void onProcessTidewellFpgaCalibrationMsg(gui::sensorhub::FpgaCalibrationMsg message);
    void onProcessTidewellProgStatusMsg(gui::sensorhub::ProgrammingStatus status);
    void onSetV4Status(gui::sensorhub::AliveStatus status);
    void onRebootTidewell();
    void onTimer();
    // A key of the hub's panel: posted to the main window as a key press.
    void onHubKey(int key);

private:
    void updateFirmwareVersions();

    sensorhub::VersionMsg m_version;
    bool m_versionReceived = false;
    sensorhub::TidewellUserCfg m_userConfig;
    bool m_userConfigReceived = false;
    sensorhub::FpgaVersionMsg m_fpgaVersion;
    bool m_fpgaVersionReceived = false;
    DeviceFirmware m_firmware;
    QStringList m_ports;
    std::unique_ptr<AliveTimer> m_statusTimer;
};

} // namespace gui
