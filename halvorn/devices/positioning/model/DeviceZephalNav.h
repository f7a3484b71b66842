#pragma once
// The acoustic positioning (USBL) system (device type 24): one navigation
// hub tracking a responder (unit 0) and up to sixteen transponders, with an
// AHRS or an attitude sensor on the hub. The model holds the system's
// persisted settings, re-sends the processing configuration after every
// processing change and when the hub comes alive, keeps the hub's, the
// AHRS's and the attitude sensor's replies, turns fixes, ping notices and
// unit status into the status line and the view signals, keeps the diver
// alarms, takes the speed of sound from the chosen source, drives the ports
// of its data outputs and keeps twenty minutes of raw AHRS samples. Its
// views, renderers and settings panel read it and change it only through
// its slots. GUI thread only.

#include "framework/base/DeviceBase.h"
#include "framework/base/StepSequence.h"
#include "framework/firmware/DeviceFirmware.h"
#include "devices/positioning/model/AhrsHistory.h"
#include "devices/positioning/model/DiverAlarmBook.h"
#include "devices/positioning/records/NavMetaTypes.h"
#include "devices/positioning/warning/DiverDistressWarning.h"

#include "application/records/DeviceRecords.h"
#include "devicesettings/ZephalNavSettings.h"
#include "gui/ClientTypes.h"
#include "vqf/SensorDataRecords.h"

#include <QColor>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

class QSound;

namespace gui {

class AliveTimer;
class FirmwareRegistry;

class DeviceZephalNav : public DeviceBase {
    Q_OBJECT
public:
    static constexpr int kTypeId = 24;
    static constexpr int kAliveTimeoutMs = 5000;
    static constexpr int kFirmwareMain = 3;
    static constexpr int kFirmwareFpga = 5;
    static constexpr int kFirmwareHub = 6;
    static constexpr int kTrailPointWarningLimit = 2500;
    // Speed-of-sound modes.
    enum SosMode : int { SosFixed = 0, SosExternal = 2, SosEnvironmental = 3 };

    // `registry` is the process-wide one when empty; `warningParent` the main window when empty.
    explicit DeviceZephalNav(const DeviceType& type, QObject* parent = nullptr, FirmwareRegistry* registry = nullptr,
                             QWidget* warningParent = nullptr);
    ~DeviceZephalNav() override;

    void saveSettings(boost::property_tree::ptree& node) const override;
    void loadSettings(const boost::property_tree::ptree& node) override;

    // What the views, renderers and panel read.
    const devset::DeviceZephalNavSettings& settings() const { return m_settings; }
    Processor::NavConfig navConfig() const;
    const devset::NavGUIConfig& guiConfig() const { return m_settings.gui; }
    // The plan view and the unit table dialog write display fields here, then announce them.
    devset::NavGUIConfig& editableGuiConfig() { return m_settings.gui; }
    const devset::OutputRouting& outputs() const { return m_settings.outputs; }
    bool isOffline() const { return m_offline; }
    bool isOnline() const { return !m_offline; }
    bool isZephalNav200() const { return m_isZephalNav200; }
    bool sonarPresent() const { return m_sonarPresent; }
    bool calibrationMode() const { return m_calibrationMode; }
    bool hubEOff() const { return m_hubEOff; }
    int sosMode() const { return m_sosMode; }
    double externalVos() const { return m_externalVos; }
    bool navConfigPending() const { return m_navConfigPending; }
    bool outputsPending() const { return m_remV4Pending; }
    const QString& statusText() const { return m_statusText; }
    const QStringList& ports() const { return m_ports; }

    bool hubVersionReceived() const { return m_hubVersionReceived; }
    bool attitudeVersionReceived() const { return m_attVersionReceived; }
    const positioning::VersionMsg& hubVersion() const { return m_hubVersion; }
    const positioning::VersionMsg& attitudeVersion() const { return m_attVersion; }
    bool wayholdConfigReceived() const { return m_wayholdCfgReceived; }
    const positioning::WayholdUserCfg& wayholdConfig() const { return m_wayholdCfg; }
    bool pipitConfigReceived() const { return m_pipitCfgReceived; }
    const positioning::PipitSenUserCfg& pipitConfig() const { return m_pipitCfg; }
    bool ahrsConfigReceived() const { return m_ahrsCfgReceived; }
    const positioning::NavAHRSUserCfg& ahrsConfig() const { return m_ahrsCfg; }
    bool fpgaVersionReceived() const { return m_fpgaVersionReceived; }
    const positioning::FpgaVersionMsg& fpgaVersion() const { return m_fpgaVersion; }
    bool fpgaCalibrationReceived() const { return m_fpgaCalibrationReceived; }
    const positioning::FpgaCalibrationMsg& fpgaCalibration() const { return m_fpgaCalibration; }
    DeviceFirmware& hubFirmware() { return m_hubFirmware; }
    DeviceFirmware& attitudeFirmware() { return m_attFirmware; }

    const positioning::DiverAlarmBook& diverAlarms() const { return m_alarms; }
    DiverDistressWarning* distressWarning() const { return m_distressWarning; }
    const positioning::AhrsHistory& ahrsHistory() const { return m_ahrsHistory; }
    const VQF::GpsDataRecord& lastGps() const { return m_lastGps; }

    // The clock of the AHRS history (local time of day); tests set their own.
    void setClock(std::function<QTime()> clock) { m_clock = std::move(clock); }
    // The timer behind the waits of the AHRS recovery and restore steps; tests drive their own clock.
    void setStepTimerFactory(AliveTimerFactory factory) { m_steps.setTimerFactory(std::move(factory)); }
    // True while the steps of an AHRS recovery or restore are still to come.
    bool stepsPending() const { return m_steps.isRunning(); }
    void emitDeviceRemoved() override;
    // Asks where to save the AHRS history, starting in a folder; empty: nowhere.
    // The program's save-file dialog unless a test sets another.
    using SaveFileChooser = std::function<QString(const QString& folder)>;
    void setSaveFileChooser(SaveFileChooser chooser) { m_chooseSaveFile = std::move(chooser); }
    // Asks whether a device's model supports an imaging-sonar feature, and
    // gives a device's client node id (255 when none); installed by the
    // device controller, empty in tests that have none.
    void setNodeLookup(std::function<int(const DeviceBasePtr&)> lookup) { m_nodeLookup = std::move(lookup); }
    // The COM number the program's port table gives a port name (0 for none).
    void setPortNumberLookup(std::function<unsigned(const std::string&)> lookup) { m_portNumber = std::move(lookup); }
    unsigned portNumberOf(const std::string& name) const { return m_portNumber ? m_portNumber(name) : 0u; }
    bool sendsHeadingDiagnostics() const { return m_sendHeadingDiagnostics; }
    // The device list the model walks for sources, sonars and sensor nodes.
    void setDeviceSource(std::function<std::vector<DeviceBasePtr>()> source) { m_deviceSource = std::move(source); }
    std::vector<DeviceBasePtr> listedDevices() const;

    // Whether the process-wide trail-point warning is still shown (cleared when a user ticks its box).
    static bool trailPointWarningEnabled();
    static void setTrailPointWarningEnabled(bool enabled);
    // The points the views would keep for the current trails.
    int trailPointCount() const;

signals:
    // The AHRS history export chose `path` and wrote nothing there, for `reason`.
    void exportNotWritten(QString path, QString reason);
    void closeDevice();
    void rebootWayhold();
    void rebootAttNode();
    void queryUserCfg(uchar node);
    void guiConfigUpdated(devset::NavGUIConfig guiConfig);
    void setUnitSubColour(int unitID, QColor newColour);
    void setUnitSubName(int unitID, std::string name);
    void setUnitTrailColour(int unitID, QColor newColour);
    void setSubTrailPoints(ushort num);
    void setSubTrailDisplayOn(bool en);
    void setSubTrailLinksOn(bool en);
    void setVesselOverlayOn(bool en);
    void setGridLinesOn(bool gridLinesOn);
    void setNumGridLines(ushort num);
    void setGridLinesColour(QColor newColour);
    void setGridScaleOn(bool gridScaleOn);
    void setFocusedUnit(uchar unit);
    void setNavConfig(Processor::NavConfig navConfig);
    void setRemV4Config(devset::OutputRouting remv4Config);
    void setWayholdUserConfig(positioning::WayholdUserCfg config);
    void setNavAHRSUserConfig(positioning::NavAHRSUserCfg config);
    void setNavPipitSenUserConfig(positioning::PipitSenUserCfg config);
    void openPort(std::string portName, int baudRate, uint instance);
    void closePort(std::string portName, int baudRate, uint instance);
    void changePort(std::string portName, int baudRate, uint instance);
    void setBaudRate(int baudRate, uint instance);
    void setHubEBaudRate(int baudRate);
    void setAHRSBaudRate();
    void setPingRate(float rate);
    void setRange(float range);
    void setIsNorthUp(bool isNorthUp);
    void setWorldDisplayOn(bool displayOn);
    void setStatus(QString status);
    void setDiverAlarmAck(uchar unitID);
    void transmitStatus(bool txStatus);
    void setIsOnline(bool online);
    void informNavTMO();
    void setAutoRange(bool on);
    void attachToNode(rdx::UInt16 nodeID);
    void fpgaCalibrate();
    void fpgaZeroCalibrate();
    void navStatusChanged();
    void processNavStatusRec(positioning::USBLStatusRec statusRec);
    // Lent for the duration of the call: a receiver copies what it keeps.
    void processNavDataMsg(const positioning::ZeRavQXNavDataMsg* message);
    void processNavPingID(uint pingID);
    void processNavDiverRec(positioning::USBLDiverStatusRec statusRec);
    void processNavVersionInfo();
    void processWayholdUserConfig();
    void processNavAHRSUserConfig();
    void processNavPipitSenBBUserMsg(const positioning::NavPipitSenBBUserMsg* message);
    void processNavFpgaVersionInfo();
    void processNavFpgaCalibrationMsg(const positioning::FpgaCalibrationMsg* message);
    void processNavCompassRec(const VQF::CompassDataRecord* record);
    void processCompassRec(VQF::CompassDataRecord record);
    void processNavGPSRec(const VQF::GpsDataRecord* record);
    void processNavProgStatusMsg(const positioning::ProgrammingStatus* status);
    void processNavAHRSRawData(VQF::AHRSRawDataRecord ahrsRawData);
    // The hub's diagnostics record; its contents are not read.
    void processNavDiagRec(positioning::USBLDiagRec record);
    void displayDiagnosticsString(QString text);
    void sendNavDataMsg(positioning::ZeRavQXNavDataMsg qxNavDataMsg);
    void sendNavCompassMsg(VQF::CompassDataRecord compassRec);
    void portsUpdated(QStringList ports);
    void sosEnvironmentalChanged(float sos);
    void sosExternalChanged(double sos);
    void receivedConfigAck();
    void receivedMeasurementAck();
    void receivedResetMFMAck();
    void receivedMFMSuccessNotify();
    void showCalibrationProgress(uint progress);
    void setMagFilterPeriod(uint timeSecs);
    void resetAHRSOrientation(bool isStoring);
    void resetAHRSHeading(bool isStoring);
    void undoResetAHRSOrientation();
    void setAHRSNoRotation();
    void abortAHRSCalibration();
    void writeAHRSResults();
    void stopAHRSCalibration();
    void rebootAHRS();
    void restoreAHRS();
    void gotoConfigAHRSDevice();
    void setHubEOn(bool on);
    void scanForAHRSDevice(uint portID, int baud);
    void resetMFMResults();
    void ahrsCalibrationModeChange();
    void setGyrosOn(bool on);
    void setAHRSGraphTimeRange(uint mins);
    void unitsSelectedChanged();
    // The diver alarms changed (raised, acknowledged, cleared).
    void diverAlarmsChanged();

public slots:
    // Processing settings: stored, then the configuration is applied again.
    void onSetHeadingSource(std::string source);
    void onSetAttitudeSource(std::string source);
    void onSetGpsSource(std::string source);
    void onSetSosSource(std::string source);
    void onSetIsFixedPlatform(bool fixed);
    void onSetFixedLatitude(double latitude);
    void onSetFixedLongitude(double longitude);
    void onSetFixedPosition(app::CLatLong position);
    void onSetUsblTransducerOffsetX(float offset);
    void onSetUsblTransducerOffsetY(float offset);
    void onSetUsblTransducerOffsetZ(float offset);
    void onSetUsblTransducerOffsetR(float offset);
    void onSetRemV4ForceRelative(bool en);
    void onSetRemV4ShipRelative(bool en);
    void onSetRemV4NorthUp(bool en);
    void onSetPositionFilterOn(bool on);
    void onSetPingRate(float rate);
    void onSetRange(float range);
    void onSetFixedVelocityOfSound(double vos);
    void onSetEnvironmentalVelocityOfSound(double vos);
    void onSetUseVelocityOfSound(int mode);
    void onSetAutoRange(bool on);
    void onSetPlayPingSounds(bool on);

    // Display settings: stored and announced.
    void onSetSubColour(uint unit, QColor colour);
    void onSetTrailColour(uint unit, QColor colour);
    void onSetSubName(uint unit, std::string name);
    void onSetNumTrailPoints(int points);
    void onSetTrailDisplayOn(bool on);
    void onSetTrailLinks(bool on);
    void onSetVesselOverlayOn(bool on);
    void onSetIsNorthUp(bool on);
    void onSetWorldDisplayOn(bool on);
    void onSetGridLinesOn(bool on);
    void onSetNumGridLines(int lines);
    void onSetGridLinesColour(QColor colour);
    void onSetGridScaleOn(bool on);
    void onSetFocusedUnit(uchar unit);
    void onUpdateGuiConfig();
    void onMagFilterPeriodChanged(uint timeSecs);
    void onSetSendHeadingDiagnostics(bool en);

    // Unit selection.
    void onUnitCheckBoxToggled(ushort unitID, bool checked);
    void onClearUnitsSelected();

    // Configuration blocks from the settings panel: passed on only when they differ.
    void onSetWayholdUserConfig(positioning::WayholdUserCfg config);
    void onSetNavPipitSenUserConfig(positioning::PipitSenUserCfg config);
    void onSetNavAHRSUserConfig(positioning::NavAHRSUserCfg config);

    // Commands passed straight on.
    void onAHRSAbortCalibration() { emit abortAHRSCalibration(); }
    void onAHRSGotoConfig() { emit gotoConfigAHRSDevice(); }
    void onAHRSReboot() { emit rebootAHRS(); }
    void onAHRSRestoreFactoryDef() { emit restoreAHRS(); }
    void onAHRSSetNoRotation() { emit setAHRSNoRotation(); }
    void onAHRSStopCalibration() { emit stopAHRSCalibration(); }
    void onAHRSWriteResults() { emit writeAHRSResults(); }
    void onAHRSResetOrientation(bool isStoring) { emit resetAHRSOrientation(isStoring); }
    void onAHRSResetHeading(bool isStoring) { emit resetAHRSHeading(isStoring); }
    void onAHRSUndoResetOrientation() { emit undoResetAHRSOrientation(); }
    void onAHRSGraphTimeChanged(uint mins) { emit setAHRSGraphTimeRange(mins); }
    void onResetMFMResults() { emit resetMFMResults(); }
    void onUseGyrosToggled(bool enabled) { emit setGyrosOn(enabled); }
    void onSetHubEOn(bool on);
    void onScanForAHRSDevice(std::string, int baud) { emit scanForAHRSDevice(16, baud); }
    void onShowCalibrationProgress(uint progress) { emit showCalibrationProgress(progress); }
    void onSetDiverAlarmAck(uchar unitID);
    void onSetAttachToNode(rdx::UInt16 nodeID) { emit attachToNode(nodeID); }
    void onReceivedConfigAck() { emit receivedConfigAck(); }
    void onReceivedMeasurementAck() { emit receivedMeasurementAck(); }
    void onAHRSToggleCalibrationMode();
    void onRebootWayhold();
    void onRebootAttNode();
    void onRecoverAHRS();
    void onReceivedRestoreAck();

    // Online and the hub's FPGA calibration.
    void onSetIsOnline(bool online);
    void onSetFpgaCalibrate();
    void onSetFpgaZeroCalibrate();

    // From the client node.
    void onConnectedToNode();
    void onPortsUpdated(QStringList ports) override;
    void onProcessNavDataMsg(positioning::ZeRavQXNavDataMsg message);
    void onProcessNavPingID(uint pingID);
    void onProcessNavDiagRec(positioning::USBLDiagRec record) { emit processNavDiagRec(record); }
    void onProcessNavStatusRec(positioning::USBLStatusRec statusRec);
    void onProcessNavDiverRec(positioning::USBLDiverStatusRec statusRec);
    void onProcessNavAHRSRawData(VQF::AHRSRawDataRecord record);
    void onProcessNavVersionMsg(positioning::VersionMsg message);
    void onProcessWayholdBBUserMsg(positioning::WayholdBBUserMsg message);
    void onProcessNavAHRSBBUserMsg(positioning::NavAHRSBBUserMsg message);
    void onProcessNavPipitSenBBUserMsg(positioning::NavPipitSenBBUserMsg message);
    void onProcessNavFpgaVersionMsg(positioning::FpgaVersionMsg message);
    void onProcessNavFpgaCalibrationMsg(positioning::FpgaCalibrationMsg message);
    void onProcessNavCompassRecord(VQF::CompassDataRecord record);
    void onProcessNavGPSRecord(VQF::GpsDataRecord record);
    void onProcessNavREMV4String(std::string text);
    void onProcessNavProgStatusMsg(positioning::ProgrammingStatus status);
    void onSetV4Status(positioning::V4AliveStatus status);
    void onSetExternalVelocityOfSound(rdx::UInt16 node, double vos);
    void onEnvironmentalSosChanged(double sos);
    void onTimer();
    // A button of the hub's panel: F1 or F2 pressed on the main window.
    void onHubKey(int key);

    // Data outputs: the new outputs replace the current ones.
    void onSetRemV4Output(devset::OutputRouting outputs);

    // The device list.
    void onNodeAdded();
    void onDeviceAdded();
    void onDeviceLabelChanged(QString label, QString oldLabel);

    // AHRS history export (asks for the file).
    void onAHRSGraphDataExport();

private:
    void applyNavConfig();
    void applyOutputs(const devset::OutputRouting& next, bool force);
    void diverAlarmStep(std::uint16_t unit, std::uint8_t status);
    void refreshFirmwareVersions();
    void trailCheck();
    void attachToSensorNodes();
    void clearStatusLine();
    void playSound(QSound*& sound, const char* resource);
    void restartAliveTimer();
    bool anyOutputEnabled() const;
    int nodeOf(const DeviceBasePtr& device) const;
    void connectLabelChanges();
    void exportAhrsHistory();

    devset::DeviceZephalNavSettings m_settings;
    bool m_offline = false;
    positioning::VersionMsg m_hubVersion;
    bool m_hubVersionReceived = false;
    positioning::VersionMsg m_attVersion;
    bool m_attVersionReceived = false;
    positioning::WayholdUserCfg m_wayholdCfg;
    bool m_wayholdCfgReceived = false;
    positioning::PipitSenUserCfg m_pipitCfg;
    bool m_pipitCfgReceived = false;
    positioning::NavAHRSUserCfg m_ahrsCfg;
    bool m_ahrsCfgReceived = false;
    positioning::FpgaCalibrationMsg m_fpgaCalibration;
    bool m_fpgaCalibrationReceived = false;
    positioning::FpgaVersionMsg m_fpgaVersion;
    bool m_fpgaVersionReceived = false;
    bool m_navConfigPending = false;
    bool m_remV4Pending = false;
    QString m_statusText;
    bool m_isZephalNav200 = false;
    bool m_sendHeadingDiagnostics = true;
    bool m_sonarPresent = false;
    DeviceFirmware m_hubFirmware;
    DeviceFirmware m_attFirmware;
    QStringList m_ports;
    int m_sosMode = SosEnvironmental;
    double m_externalVos = 1475.0;
    bool m_calibrationMode = false;
    bool m_hubEOff = false;
    std::unique_ptr<AliveTimer> m_aliveTimer;
    QSound* m_pingSound = nullptr;
    QSound* m_pingReturnSound = nullptr;
    positioning::DiverAlarmBook m_alarms;
    QPointer<DiverDistressWarning> m_distressWarning;
    positioning::AhrsHistory m_ahrsHistory;
    VQF::GpsDataRecord m_lastGps;
    std::function<QTime()> m_clock;
    StepSequence m_steps;
    SaveFileChooser m_chooseSaveFile;
    std::function<int(const DeviceBasePtr&)> m_nodeLookup;
    std::function<unsigned(const std::string&)> m_portNumber;
    std::function<std::vector<DeviceBasePtr>()> m_deviceSource;
};

} // namespace gui
