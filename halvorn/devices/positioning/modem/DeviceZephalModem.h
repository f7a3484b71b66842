#pragma once
// The acoustic modem (type 22, V4 node 85) on the GUI side: its settings,
// the replies it gave in its configuration mode (version, FPGA version, user
// configuration block), its battery status, its firmware, and the find-device
// and reboot sequences that move it between its operating and configuration
// modes. Its panel drives it; its client node carries its requests to the
// back end. GUI thread only.

#include "devices/positioning/modem/ModemRecords.h"

#include "framework/base/DeviceBase.h"
#include "framework/base/StepSequence.h"
#include "framework/firmware/DeviceFirmware.h"
#include "devicesettings/ZephalModemSettings.h"

#include <QStringList>

#include <functional>
#include <string>
#include <vector>

namespace gui {

class FirmwareRegistry;

class DeviceZephalModem : public DeviceBase {
    Q_OBJECT
public:
    static constexpr int kTypeId = 22;
    static constexpr int kAliveTimeoutMs = 5000;
    static constexpr int kFindWaitMs = 200;
    static constexpr int kFirmwareMain = 3;
    static constexpr int kFirmwareFpga = 5;
    static constexpr const char* kBatteryIcon = ":/images/devices/batterymodem.png";

    explicit DeviceZephalModem(const DeviceType& type, QObject* parent = nullptr, FirmwareRegistry* registry = nullptr);

    void saveSettings(boost::property_tree::ptree& node) const override;
    void loadSettings(const boost::property_tree::ptree& node) override;

    const devset::DeviceZephalModemSettings& settings() const { return m_settings; }
    const positioning::ModemUserCfg& userConfig() const { return m_userCfg; }
    bool userConfigReceived() const { return m_userCfgReceived; }
    const positioning::VersionMsg& version() const { return m_version; }
    bool versionReceived() const { return m_versionReceived; }
    const positioning::FpgaVersionMsg& fpgaVersion() const { return m_fpgaVersion; }
    bool fpgaReceived() const { return m_fpgaReceived; }
    bool isBatteryModem() const { return m_isBatteryModem; }
    std::uint16_t batteryVoltage() const { return m_batteryVoltage; }
    std::uint8_t powerFlags() const { return m_powerFlags; }
    std::uint8_t idSwitch() const { return m_idSwitch; }
    const QStringList& ports() const { return m_ports; }
    DeviceFirmware& firmware() { return m_firmware; }

    // The device list, for the positioning systems find and reboot take
    // offline and online, and for the names other modems use; installed by
    // the device controller.
    void setDeviceSource(std::function<std::vector<DeviceBasePtr>()> source) { m_deviceSource = std::move(source); }
    std::vector<DeviceBasePtr> listedDevices() const;
    // The timer behind find device's wait between the reboot and the baud-rate change; tests drive their own clock.
    void setStepTimerFactory(AliveTimerFactory factory) { m_steps.setTimerFactory(std::move(factory)); }
    // True while the find-device steps are still to come.
    bool stepsPending() const { return m_steps.isRunning(); }
    void emitDeviceRemoved() override;

signals:
    void connectedToNode();
    void disconnectedFromNode();
    void rebootModem();
    void reboot();
    void findDevice(std::string portName, int baudRate);
    void portsUpdated(QStringList ports);
    void sendConfig(positioning::ModemUserCfg config);
    void openDevice(std::string portName, int baudRate);
    void setBaudRate(int baudRate);
    void modemStatusChanged();
    void processModemVersionInfo();
    void processModemUserConfig();
    void processModemFpgaVersionInfo();
    void processModemProgStatusMsg(const positioning::ProgrammingStatus* status);
    void displayDiagnosticsString(QString text);

public slots:
    void onPortsUpdated(QStringList ports) override;
    void onFindDevice(std::string portName, int baudRate);
    void onReboot();
    void onRebootModem();
    void onModemCfgUpdated(positioning::ModemUserCfg config) { emit sendConfig(config); }
    void onSetConnectionPort(std::string port);
    void onSetBaudRateConfig(int rate);
    void onSetBaudRateOperate(int rate);
    void onSetModemName(QString modemName) { m_settings.name = modemName.toStdString(); }
    void onConnectedToNode();
    void onDisconnectedFromNode() { emit disconnectedFromNode(); }
    void onSetV4Status(positioning::ModemAliveStatus status);
    void onProcessModemVersionMsg(positioning::VersionMsg message);
    void onProcessModemBBUserMsg(positioning::MurmelBBUserMsg message);
    void onProcessModemFpgaVersionMsg(positioning::FpgaVersionMsg message);
    void onProcessModemProgStatusMsg(positioning::ProgrammingStatus status);
    void onStatusChanged(int status);

private:
    void updateFirmwareParts();
    void setNavigationOnline(bool online);

    devset::DeviceZephalModemSettings m_settings;
    positioning::VersionMsg m_version;
    bool m_versionReceived = false;
    positioning::ModemUserCfg m_userCfg;
    bool m_userCfgReceived = false;
    positioning::FpgaVersionMsg m_fpgaVersion;
    bool m_fpgaReceived = false;
    DeviceFirmware m_firmware;
    bool m_isBatteryModem = false;
    std::uint16_t m_batteryVoltage = 0;
    std::uint8_t m_powerFlags = 0;
    std::uint8_t m_idSwitch = 0;
    QStringList m_ports;
    bool m_openWhenConnected = false;
    std::function<std::vector<DeviceBasePtr>()> m_deviceSource;
    StepSequence m_steps;
};

} // namespace gui
