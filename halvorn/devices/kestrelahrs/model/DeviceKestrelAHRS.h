#pragma once
// The combined altimeter and attitude unit (type 43) as the GUI holds it:
// its settings, the user block and parameters it is sent, and what it last
// reported (version, user block, FPGA version). Panel actions become
// signals its node turns into commands for the unit at node 45.

#include "framework/firmware/DeviceFirmware.h"
#include "framework/generic/DeviceGeneric.h"
#include "devices/kestrelahrs/records/KestrelAhrsRecords.h"
#include "devicesettings/KestrelAhrsSettings.h"

#include "vqf/SensorDataRecords.h"

#include <QString>

#include <functional>
#include <string>

Q_DECLARE_METATYPE(devset::KESTRELAHRSGUIConfig)

namespace gui {

using KESTRELAHRSGUIConfig = devset::KESTRELAHRSGUIConfig;

class DeviceKestrelAHRS : public DeviceGeneric {
    Q_OBJECT
public:
    static constexpr int kTypeId = 43;

    explicit DeviceKestrelAHRS(const DeviceType& type, QObject* parent = nullptr);
    ~DeviceKestrelAHRS() override;

    // A replayed record of node 45: an altitude record by its channel byte at 40, else a compass record.
    void processGenericData(const void* record) override;
    // Saved as the device's settings node: connection, the two V4 flags of
    // the user block, the channel and output flags and name of the
    // parameters, the display configuration and the speed-of-sound choice.
    void saveSettings(boost::property_tree::ptree& node) const override;
    void loadSettings(const boost::property_tree::ptree& node) override;
    void setDeviceConfig(const void*) override {}
    void sendConfiguration() override {}

    const std::string& port() const { return m_port; }
    int baudRate() const { return m_baudRate; }
    const KESTRELAHRSUserCfg& userConfig() const { return m_userCfg; }
    const KESTRELAHRSUserCfg& reportedUserConfig() const { return m_reportedCfg; }
    bool userConfigReceived() const { return m_userCfgValid; }
    const KESTRELAHRSParams& params() const { return m_params; }
    bool versionReceived() const { return m_versionValid; }
    bool fpgaVersionReceived() const { return m_fpgaValid; }
    std::uint8_t versionNode() const { return m_versionNode; }
    // "S" and the first byte of the unit's version data.
    QString versionText() const;
    std::uint8_t versionByte() const { return m_versionData[0]; }
    // The version data's format character: its second byte (offset 9 of the reply).
    char versionFormat() const { return static_cast<char>(m_versionData[1]); }
    const VQF::AltimeterDataRecord& altitudeRecord() const { return m_altitude; }
    const VQF::CompassDataRecord& compassRecord() const { return m_compass; }
    const KESTRELAHRSGUIConfig& guiConfig() const { return m_gui; }
    int sosMode() const { return m_sosMode; }
    float sosFixed() const { return m_sosFixed; }
    float sosSonar() const { return m_sosSonar; }
    // The environment's speed of sound (m/s), 0 without a project.
    float environmentSos() const;
    DeviceFirmware& firmware() { return m_firmware; }
    // Runs `step` after `ms` milliseconds on the GUI thread; a single-shot timer unless replaced (tests).
    using StepScheduler = std::function<void(int ms, std::function<void()> step)>;
    void setStepScheduler(StepScheduler scheduler) { m_schedule = std::move(scheduler); }

public slots:
    void onConnectedToNode() override;
    void onDisconnectedFromNode();
    void onSetSerialPort(const std::string& port);
    void onSetBaudRate(int baudRate);
    void onPortsUpdated(QStringList ports) override;
    void onSetKestrelName(const QString& name);
    void onSetKestrelAHRSParams(const KESTRELAHRSParams& params);
    void onKestrelAHRSCfgUpdated(const KESTRELAHRSUserCfg& config);
    void onProcessKestrelAHRSVersionMsg(const gui::kestrel::VersionMsg& message);
    void onProcessKestrelAHRSBBUserMsg(const KESTRELAHRSBBUserMsg& message);
    void onProcessKestrelAHRSFpgaVersionMsg(const gui::kestrel::FpgaVersionMsg& message);
    void onSetV4Status(const KestrelV4Status& status);
    void onReboot();
    void onRebootKestrelAHRS();
    void onProcessAltimeterRecord(const VQF::AltimeterDataRecord& record);
    void onProcessCompassRecord(const VQF::CompassDataRecord& record);
    void onSetKestrelAHRSGuiCfg(const KESTRELAHRSGUIConfig& config);
    void onSetSoSMode(int mode);
    void onSetSoSFixed(float sos);
    void onSetSoSSonar(float sos);
    void onEnvironmentalSosChanged(double sos);
    void onProcessKestrelAHRSProgStatusMsg(const KestrelProgStatus& status);
    // The unit is searched for (or put into pass-through) at 9600 baud: the
    // line goes to 9600, the request follows 200 ms later and the line goes
    // back to the given rate after another 200 ms, on timers of the GUI thread.
    void onFindDevice(const std::string& portName, int baudRate);
    void onPassthroughDevice(const std::string& portName, int baudRate);

signals:
    void sendConfig(KESTRELAHRSUserCfg config);
    void sendParams(KESTRELAHRSParams params);
    void queryUserCfg(uchar node);
    void reboot();
    void rebootKestrelAHRS();
    void connectedState(bool isOnline);
    void findDevice(std::string portName, int baudRate);
    void passthroughDevice(std::string portName, int baudRate);
    void connectedToNode();
    void disconnectedFromNode();
    void processKestrelAHRSVersionInfo();
    void processKestrelAHRSUserConfig();
    void processKestrelAHRSFpgaVersionInfo();
    void kestrelahrsStatusChanged();
    void displayDiagnosticsString(QString text);
    void processAltimeterRec(VQF::AltimeterDataRecord record);
    void processCompassRec(VQF::CompassDataRecord record);
    void processKestrelAHRSProgStatusMsg(const KestrelProgStatus* status);
    // Only in the environmental sound-speed mode.
    void sosEnvironmentalChanged(float sos);
    void sendConfigGUI(KESTRELAHRSGUIConfig config);
    // View commands: the chart window in steps of 5 m (the view emits them), the compact layout (the chart).
    void setVerticalRange(int steps);
    void setOriginOfRange(int steps);
    void setSize4Display(bool compact);

private:
    void atNineThousandSixHundred(const std::string& portName, int baudRate, bool passthrough);
    void checkFirmwareVersion();

    std::string m_port;
    int m_baudRate = 9600;
    KESTRELAHRSUserCfg m_userCfg;
    KESTRELAHRSParams m_params;
    std::uint8_t m_versionData[8] = {};
    std::uint16_t m_versionWord = 0;
    std::uint8_t m_versionNode = 0;
    bool m_versionValid = false;
    KESTRELAHRSUserCfg m_reportedCfg;
    bool m_userCfgValid = false;
    std::uint8_t m_fpgaData[8] = {};
    std::uint32_t m_fpgaWord = 0;
    std::uint16_t m_fpgaShort = 0;
    bool m_fpgaValid = false;
    VQF::AltimeterDataRecord m_altitude;
    VQF::CompassDataRecord m_compass;
    KESTRELAHRSGUIConfig m_gui;
    int m_sosMode = 3;
    float m_sosFixed = 1473.0f;
    float m_sosSonar = 1473.0f;
    DeviceFirmware m_firmware;
    StepScheduler m_schedule;
};

} // namespace gui
