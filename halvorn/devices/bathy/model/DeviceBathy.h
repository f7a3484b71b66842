/*
 * Sits between the panel and the node: slots take choices and decoded replies, the members keep
 * the latest of each, and signals carry commands towards the back end and news towards the views.
 * A sensor becomes known by its user block; until the block of either generation has arrived, a
 * reading on a model that is not passive leads to a reboot request and is not passed on. Changes
 * made while the sensor is not alive are held back by pending flags. Many accessors return
 * references to members, which the next reply or change overwrites in place.
 */
#pragma once
// The model of a bathymetric sensor of either generation (type 32): its
// settings and processing configuration, the routing of its data outputs and
// barometer input, its latest reading, the blocks the sensor reported, its
// firmware part and the profile copy last handed out. It decides when the
// configuration goes out, which ports open, change or close, when the
// sensor is asked to reboot, and reports every reply as a diagnostics line.
// It talks to the back end only through its node's signals. GUI thread.

#include "devices/bathy/records/BathyRecords.h"
#include "devices/bathy/records/RemV4Routing.h"
#include "framework/base/DeviceBase.h"
#include "framework/firmware/DeviceFirmware.h"
#include "devicesettings/BathySettings.h"

#include "gui/ClientTypes.h"

#include <QColor>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <optional>
#include <string>

namespace gui {

class DeviceBathy : public DeviceBase {
    Q_OBJECT
public:
    static constexpr int kTypeId = 32;
    // The variant of the sensor, made, bound and edited as the sensor is.
    static constexpr int kVariantTypeId = 31;
    // Instances number the ports: 40 to 500 for the sensor, 501 to 504 for the data outputs, 505
    // for the barometer. openIfListed picks the signal by these limits, so the ranges must stay in
    // this order without overlap.
    static constexpr std::uint32_t kFirstInstance = 40;
    static constexpr std::uint32_t kLastSensorInstance = 500;
    static constexpr std::uint32_t kFirstOutputInstance = 501;
    static constexpr std::uint32_t kBarometerInstance = 505;
    // The port name of the back end's network output, offered to the data outputs.
    static inline const QString kNetworkOutputPort = QStringLiteral("UDP");
    static constexpr int kMinimumVerticalRangeMm = 5000;
    // The settings hold the kind as a plain number and openSensorPort switches on it; a value
    // outside these three opens nothing.
    enum ConnectionType : std::uint32_t { Ethernet = 0, Serial = 1, ArcNet = 2 };

    // The device IDs of the project's devices in order (for the hub lookup).
    using DeviceIdList = std::function<std::vector<std::uint32_t>()>;
    // Replaces the list for all models at once. It is called whenever a V7 user block arrives, so
    // what it captures must stay valid as long as models receive replies.
    static void setDeviceIdList(DeviceIdList list);

    explicit DeviceBathy(const DeviceType& type, QObject* parent = nullptr);
    ~DeviceBathy() override;

    bool canControl() const override;
    void saveSettings(boost::property_tree::ptree& node) const override;
    void loadSettings(const boost::property_tree::ptree& node) override;

    const devset::DeviceBathySettings& settings() const { return m_settings; }
    // Edits made through this reference change the settings alone. m_config does not follow until
    // a slot or syncConfigFromSettings copies the value over, and the sensor not until the
    // configuration is then applied.
    devset::DeviceBathySettings& editSettings() { return m_settings; }
    const Processor::BathyConfig& bathyConfig() const { return m_config; }
    const VQF::DuskfinBathyRec& lastReading() const { return m_reading; }
    const bathy::VersionMsg& versionReply() const { return m_version; }
    // True once a version reply came from a node between 40 and 44; before that versionReply()
    // gives a default record.
    bool versionValid() const { return m_versionValid; }
    std::uint8_t versionNodeId() const { return m_version.nodeId(); }
    const BatUserCfg& userBlock() const { return m_userBlock; }
    const BatV7UserCfg& v7UserBlock() const { return m_v7UserBlock; }
    bool userBlockReceived() const { return m_userBlockReceived; }
    bool v7UserBlockReceived() const { return m_v7UserBlockReceived; }
    const bathy::FpgaVersionMsg& fpgaVersion() const { return m_fpgaVersion; }
    bool fpgaVersionReceived() const { return m_fpgaVersionReceived; }
    const FpgaCalibrationMsg& fpgaCalibration() const { return m_fpgaCalibration; }
    bool fpgaCalibrationReceived() const { return m_fpgaCalibrationReceived; }
    bool configurationPending() const { return m_configurationPending; }
    bool routingPending() const { return m_routingPending; }
    bathy::RemV4Routing outputRouting() const;
    bathy::RemV4Routing barometerRouting() const;
    const QStringList& portList() const { return m_ports; }
    const bathy::BathyProfilePtr& bathyProfile() const { return m_profile; }
    DeviceFirmware& firmware() { return m_firmware; }

    // Just replaces the list; unlike onPortsUpdated it opens no port and emits nothing.
    void setPortList(const QStringList& ports) { m_ports = ports; }
    void openIfListed(const std::string& portName, int baudRate, uint instance);
    void applyBathyConfig();
    void applyRemV4Outputs(const bathy::RemV4Routing& config, bool force);
    void applyBaroInput(const bathy::RemV4Routing& config, bool force);
    void refreshEnvironment();
    // Works from the replies already stored, so it is called after they are; it leaves the version
    // table alone until a user block is held.
    void updateFirmwareVersions();

public slots:
    void onPortsUpdated(QStringList ports) override;
    void onConnectedToNode();
    void onSetConnectionPort(int connectionType);
    void onSetSerialPort(std::string portName);
    void onSetBaudRate(int baudRate, uint instance);
    void onSetRemV4Output(bathy::RemV4Routing remv4Cfg);
    void onSetBaroInput(bathy::RemV4Routing baroCfg);
    void onSetBatUserConfig(BatUserCfg block);
    void onSetBatV7UserConfig(BatV7UserCfg block);
    void onSetBathyIpAddress(uint address);
    void onSetUseAutoVOS(bool on);
    void onSetUseAutoDensity(bool on);
    void onSetUseAutoBaro(bool on);
    void onSetApplyUNESCODepth(bool on);
    void onSetAltOffset(ushort offsetMm);
    void onSetDepthOffset(ushort offsetMm);
    void onSetDepthZero(ushort offsetMm);
    void onSetUseHalvornCalcs(bool on);
    void onSetUseHalvornTimeStamp(bool on);
    void onEnvironmentalDensityChanged(double dens);
    void onEnvironmentalSosChanged(double sos);
    void onEnvironmentalLocalGravityChanged(double grav);
    void onEnvironmentalLatitudeChanged(double lat);
    void onEnvironmentalAtmosphericPressureChanged(double baro);
    void onProcessBathyDataRec(VQF::DuskfinBathyRec batData);
    void onProcessBarometerRecord(VQF::BarometerDataRecord baroRec);
    void onProcessBatVersionMsg(bathy::VersionMsg verMsg);
    void onProcessBatBBUserMsg(BatBBUserMsg batBBUserMsg);
    void onProcessBatV7BBUserMsg(BatV7BBUserMsg batBBUserMsg);
    void onProcessBatFpgaVersionMsg(bathy::FpgaVersionMsg fpgaVerMsg);
    void onProcessBatFpgaCalibrationMsg(bathy::FpgaCalibrationMsg fpgaCalMsg);
    void onProcessBathyDataReplyMsg(BathyDataReplyMsg replyMsg);
    void onProcessBathyV7DataReplyMsg(BathyV7DataReplyMsg replyMsg);
    void onProcessBathyREMV4String(std::string remV4String);
    void onProcessBatProgStatusMsg(console::FirmwareUpgradeStatus progStatus);
    void onSetV4Status(QByteArray v4Status);
    void onRebootBathy();
    void onTimer();
    void onStatusChanged(int deviceStatus);
    void onBathyProfilePtr(bathy::BathyProfilePtr pBathyProfile);
    // Gives the model itself the new node as its device ID, while onSetNodeChange leaves the ID
    // alone and passes on the node with the firmware file to use.
    void onNodeChangeRequest(rdx::UInt16 newNode);
    void onSetNodeChange(rdx::UInt16 nodeID);
    void onSetTimeRange(int timeRange);
    void onSetDepthColour(QColor colour);
    void onSetAltitudeColour(QColor colour);
    void onSetDisplayCTData(bool en);
    void onSetUTCTime(bool on);
    void onSetFlipHorizontal(bool on);
    void onSetFlipVertical(bool on);
    void onSetShowBathyArea(bool on);
    void onSetVerticalRangeInMm(int rangeMm);

signals:
    void closeDevice();
    void rebootBathy();
    void setBatConfig(Processor::BathyConfig batConfig);
    void setBatUserConfig(BatUserCfg block);
    void setBatV7UserConfig(BatV7UserCfg block);
    void setRemV4Config(bathy::RemV4Routing remv4Config);
    void setBaroConfig(Processor::BarometerConfig cfg);
    // Sent with each V7 user block; hubNode carries a node even when throughHub is false.
    void setHubNode(bool throughHub, rdx::UInt16 hubNode);
    void setBathyStatus(QString status);
    void openDevice(std::string portName, int baudRate, uint instance);
    void setBaudRate(int baudRate, uint instance);
    void openPort(std::string portName, int baudRate, uint instance);
    void closePort(std::string portName, int baudRate, uint instance);
    void changePort(std::string portName, int baudRate, uint instance);
    void nodeChangeRequested(rdx::UInt16 newNode);
    void setNodeChange(rdx::UInt16 nodeID, QString fn);
    void batStatusChanged();
    void processBathyDataRec(VQF::DuskfinBathyRec record);
    void processBarometerRec(VQF::BarometerDataRecord record);
    // The pointer is to the handling slot's own argument and is valid only while the signal is
    // being delivered. Receivers need a direct connection and must copy what they keep; the V7
    // reply and the firmware status below work the same way.
    void processBathyDataReplyMsg(const BathyDataReplyMsg* reply);
    void processBathyV7DataReplyMsg(const BathyV7DataReplyMsg* reply);
    void processBatVersionInfo();
    void processBatUserConfig();
    void processBatV7UserConfig();
    void processBatFpgaVersionInfo();
    void processBatFpgaCalibrationMsg();
    void processBatProgStatusMsg(const console::FirmwareUpgradeStatus* status);
    void displayDiagnosticsString(QString text);
    void portsUpdated(QStringList ports);
    void bathyProfilePtr();
    void clearBathyProfile();
    void loadBathyProfile(bathy::BathyProfilePtr profile);
    void queryBathyProfile();
    void setSize4Display(bool small);
    void setTimeRange(int timeRange);
    void displayCTData(bool show);
    void setDepthColour(QColor newColour);
    void setAltitudeColour(QColor newColour);
    void setFlipHorizontal(bool on);
    void setFlipVertical(bool on);
    void setVerticalRangeInMm(int rangeMm);
    void setUTCTime(bool on);
    void setShowBathyArea(bool on);

private:
    static DeviceIdList& deviceIdList();
    void openSensorPort();
    void takeUserBlockCommon();
    void syncConfigFromSettings();

    devset::DeviceBathySettings m_settings;
    // Sent as a whole by setBatConfig. Its user choices mirror m_settings, its environment part is
    // refreshed before each send, and the serial numbers come from the sensor's user block.
    Processor::BathyConfig m_config;
    VQF::DuskfinBathyRec m_reading;
    bathy::VersionMsg m_version;
    bool m_versionValid = false;
    // The last block received from the sensor or set from the panel, whichever came later; the
    // panel's slot compares against it.
    BatUserCfg m_userBlock;
    BatV7UserCfg m_v7UserBlock;
    // Either of the two flags ends the reboot requests made on readings; with both set, the V7
    // values win in the firmware table.
    bool m_userBlockReceived = false;
    bool m_v7UserBlockReceived = false;
    bathy::FpgaVersionMsg m_fpgaVersion;
    FpgaCalibrationMsg m_fpgaCalibration;
    bool m_fpgaVersionReceived = false;
    bool m_fpgaCalibrationReceived = false;
    // Set when the configuration had to wait for an alive sensor; the reply handlers test it and
    // try again.
    bool m_configurationPending = false;
    // While set, applyBathyConfig first applies the output and barometer routings again, with
    // force.
    bool m_routingPending = false;
    DeviceFirmware m_firmware;
    QStringList m_ports;
    bathy::BathyProfilePtr m_profile;
    // Single-shot; when it runs out, onTimer marks the sensor as not alive.
    QTimer m_timer;
};

} // namespace gui
