#pragma once
// The model of a serial compass or attitude sensor (type 33): its settings
// and the configuration block its node sends to the back end's processing,
// and the heading, calibration and raw attitude records it receives, turned
// into signals for the views and the devices that take their heading from it.
// The last 20 minutes of raw attitude samples are kept for the graph and for
// export as a table.

#include "devices/compass/records/AttitudeSensorRecords.h"
#include "devices/compass/model/CompassRawHistory.h"
#include "framework/firmware/DeviceFirmware.h"
#include "devices/sensorhub/records/HubRecords.h"
#include "framework/generic/DeviceGeneric.h"
#include "devicesettings/CompassSettings.h"

#include "Echowright/SensorConfigs.h"
#include "gui/ClientTypes.h"
#include "vqf/SensorDataRecords.h"

#include <QColor>
#include <QTimer>
#include <QString>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace gui {

class DeviceCompass : public DeviceGeneric {
    Q_OBJECT
public:
    // Bits of a compass record's status word that the model acts on.
    enum StatusBits : std::uint32_t {
        ConfigAck = 0x10,
        MeasurementAck = 0x20,
        MfmSuccess = 0x40,
        CalibrationAngles = 0x80,
        CalibrationState = 0x3F00,
        ResetMfmAck = 0x200000,
        FromAhrs = 0x800000,
        IntegratedAhrs = 0x1000000,
    };
    static constexpr std::uint32_t kCalibrationRunning = 0x80;
    // Bits 22 and 25: the sensor stands vertical, turned clockwise or anticlockwise.
    static constexpr std::uint32_t kVerticalClockwise = 0x400000;
    static constexpr std::uint32_t kVerticalAnticlockwise = 0x2000000;
    // The firmware family and part the sensor's version reply describes.
    static constexpr int kFirmwareType = 63;
    static constexpr int kFirmwareProgram = 3;
    // How long a new vertical mounting must hold before its orientation reset is stored.
    static constexpr int kMountConfirmMs = 2000;
    static constexpr int kCompassTypeId = 33;
    static constexpr int kAuxCompassTypeId = 39;
    // The node an imaging sonar's own attitude sensor is bound to; it is not a sonar's node.
    static constexpr rdx::UInt16 kSonarAhrsNodeId = 111;
    // A listed device and the id of the client node bound to it (kUnboundNode when none).
    struct ListedNode {
        DeviceBasePtr device;
        rdx::UInt16 nodeId = kUnboundNode;
    };
    using ListedNodes = std::function<std::vector<ListedNode>()>;
    // Finds the number of a serial port by its name; 0 when there is none.
    using PortNumberLookup = std::function<unsigned(const std::string& portName)>;

    // The local time of day; the program's clock unless a test sets another.
    using TimeOfDaySource = std::function<QTime()>;
    // Milliseconds on a clock that never goes back; ages in the raw history.
    using MonotonicClock = std::function<std::int64_t()>;
    // Asks where to save the exported table, starting in a folder; empty: nowhere.
    using SaveFileChooser = std::function<QString(const QString& folder)>;
    static constexpr const char* kExportSettingsGroup = "AHRS Raw Data";
    static constexpr const char* kExportFolderKey = "save_directory";

    explicit DeviceCompass(const DeviceType& type, QObject* parent = nullptr);

    void setTimeOfDaySource(TimeOfDaySource source) { m_timeOfDay = std::move(source); }
    void setMonotonicClock(MonotonicClock clock) { m_monotonicMs = std::move(clock); }
    void setSaveFileChooser(SaveFileChooser chooser) { m_chooseSaveFile = std::move(chooser); }
    const CompassRawHistory& rawHistory() const { return m_rawHistory; }
    bool integratedAhrs() const { return m_integratedAhrs; }

    const devset::DeviceCompassSettings& settings() const { return m_settings; }
    // The block the back end's processing takes, from the settings.
    const Processor::CompassConfig& configuration() const { return m_config; }
    bool ahrsActive() const { return m_ahrsActive; }
    bool upsideDown() const { return m_upsideDown; }
    const QString& productInfo() const { return m_productInfo; }
    const VQF::CompassDataRecord& currentRecord() const { return m_currentRecord; }
    bool versionReceived() const { return m_versionReceived; }
    const sensorhub::VersionMsg& version() const { return m_version; }
    bool userConfigReceived() const { return m_userConfigReceived; }
    const PipitSenUserCfg& userConfig() const { return m_userConfig; }
    DeviceFirmware& firmware() { return m_firmware; }
    void setPortNumberLookup(PortNumberLookup lookup) { m_portNumberOf = std::move(lookup); }
    // The devices of the program's list with their nodes, where an imaging sonar is looked for.
    void setListedNodes(ListedNodes nodes) { m_listedNodes = std::move(nodes); }
    // The timer that confirms a new vertical mounting; tests fire it themselves.
    QTimer& mountChangeTimer() { return m_mountTimer; }

    void saveSettings(boost::property_tree::ptree& node) const override;
    void loadSettings(const boost::property_tree::ptree& node) override;
    // A recorded compass record: the replay's way in, whatever the passive flag.
    void processGenericData(const void* record) override;
    void setDeviceConfig(const void*) override {}
    void sendConfiguration() override;
    // Counts this model's own type and the other compass type together.
    bool hasSiblings() const override;

public slots:
    void onConnectedToNode() override;
    // In the diver, surface and untethered programs the sensor reports
    // through the imaging sonar's nodes: listen to each sonar's node.
    void onNodeAdded();
    void onSetAttachToNode(rdx::UInt16 nodeID);
    void onSetConnectionPort(std::string port);
    void onSetBaudRate(int rate);
    void onSetHeadingMessageType(Processor::EHeadingMsgType type);
    void onSetAttitudeMessageType(int type);
    void onSetVerifyCheckSum(bool verify);
    void onSetHeadingIsTrue(bool headingIsTrue);
    void onSetVariation(double variation);
    void onSetCompassName(QString compassName);
    void onPortsUpdated(QStringList ports) override;
    void onProcessNavAHRSRawData(VQF::AHRSRawDataRecord ahrsRawDataRec);
    void onProcessCompassRecord(VQF::CompassDataRecord compassRec);
    void onConfigureCompass(Processor::CompassConfig config);
    void onSetCalibrationMode(bool is3D);
    void onSetAHRSCalculateFromRaw(bool enabled);
    void onSetDisplayType(int type);
    void onSetIsZephalLumoraAHRS(bool enabled);
    void onQueryAHRSProductInfo();
    void onMountingModeChanged(int mode);
    void onAHRSGraphDataExport();
    void onProcessAsciiString(QString line);
    // The sensor's commands, passed on to the node.
    void onResetMFMResults();
    void onAHRSGotoConfig();
    void onAHRSStopCalibration();
    void onAHRSAbortCalibration();
    void onAHRSWriteResults();
    void onAHRSUndoResetOrientation();
    void onAHRSSetNoRotation();
    void onScanForAHRSDevice(std::string portName, int baudRate);
    void onAHRSResetOrientation(bool isStoring, bool rotate90deg, bool cw);
    void onAHRSResetOrientation(bool isStoring, bool rotate90deg);
    void onAHRSResetOrientation(bool isStoring);
    void onAHRSResetHeading(bool isStoring);
    void onShowCalibrationProgress(uint progress);
    void onShowCalibrationProgress2(uint progress);
    void onAHRSGraphTimeChanged(uint mins);
    // The sensor's replies.
    void onSetV4Status(gui::sensorhub::AliveStatus v4Status);
    void onProcessVersionMsg(gui::sensorhub::VersionMsg verMsg);
    void onProcessBBUserMsg(gui::NavPipitSenBBUserMsg msg);

signals:
    void processCompassRec(VQF::CompassDataRecord record);
    void processCalibrationAngles(VQF::CompassDataRecord record);
    void configureCompass(Processor::CompassConfig config, QString label, rdx::UInt16 auxNode);
    void displayDiagnosticsString(QString text);
    void receivedConfigAck();
    void receivedMeasurementAck();
    void receivedResetMFMAck();
    void receivedMFMSuccessNotify();
    void receivedAHRSCalibrationState(std::uint32_t state);
    void setCalibrationModeIs3D(bool is3D);
    void setCalculateHPRFromRaw(bool enabled);
    void processNavAHRSRawData(VQF::AHRSRawDataRecord ahrsRawData);
    void attachToNode(rdx::UInt16 nodeID);
    void setDisplayType(int type);
    void setIsZephalLumoraAHRS(bool enabled);
    void queryAHRSProductInfo();
    void setMountingMode(int mode);
    void scanForAHRSDevice(uint portNumber, int baudRate);
    void resetMFMResults();
    void gotoConfigAHRSDevice();
    void stopAHRSCalibration();
    void abortAHRSCalibration();
    void writeAHRSResults();
    void resetAHRSOrientation(bool isStoring, bool rotate90deg, bool cw);
    void resetAHRSHeading(bool isStoring);
    void undoResetAHRSOrientation();
    void setAHRSNoRotation();
    void showCalibrationProgress(int progress);
    void showCalibrationProgress2(int progress);
    void setAHRSGraphTimeRange(uint mins);
    void processVersionInfo();
    void processBBUserMsg(const gui::NavPipitSenBBUserMsg* msg);
    // The raw-data export chose `path` and wrote nothing there, for `reason`.
    void exportNotWritten(QString path, QString reason);

protected:
    // The aux variant on an imaging sonar: the sonar's own AHRS when the sonar has one.
    void setIntegratedAhrs(bool integrated) { m_integratedAhrs = integrated; }
    // The device ID of the scanning sonar whose port the compass hangs on; 0 when none.
    void setParentSonarId(std::uint16_t id) { m_parentSonarId = id; }
    // Stores the compass's name (the label's suffix) and sends the configuration.
    void takeNameAndSend();
    // Whether the sensor is on an imaging sonar's port in a minified program,
    // where a change of vertical mounting resets its orientation.
    virtual bool mountsOnImagingSonar() const { return false; }
    // The surface program has the sonar snap its tilt to the new mounting instead.
    virtual void snapSonarMounting(bool /*vertical*/, bool /*clockwise*/) {}

private:
    void takeTextLine(const QString& line);
    void handleRecord(const VQF::CompassDataRecord& record);
    // Marks the sensor an AHRS and tells the node how it wants attitude worked out.
    void becomeAhrs();
    void storeConfiguration();
    // True when the record's change of vertical mounting was taken over
    // here and the record is not to be shown.
    bool followVerticalMounting(std::uint32_t status, bool changed);
    void onMountChangeTimer();

    devset::DeviceCompassSettings m_settings;
    Processor::CompassConfig m_config;
    VQF::CompassDataRecord m_currentRecord;
    bool m_ahrsActive = false;
    bool m_upsideDown = false;
    bool m_integratedAhrs = false;
    QString m_productInfo;
    std::uint16_t m_parentSonarId = 0;
    CompassRawHistory m_rawHistory;
    TimeOfDaySource m_timeOfDay;
    MonotonicClock m_monotonicMs;
    SaveFileChooser m_chooseSaveFile;
    PortNumberLookup m_portNumberOf;
    ListedNodes m_listedNodes;
    bool m_lastVerticalMount = false;
    bool m_lastMountClockwise = false;
    QTimer m_mountTimer;
    bool m_versionReceived = false;
    sensorhub::VersionMsg m_version;
    bool m_userConfigReceived = false;
    PipitSenUserCfg m_userConfig = PipitSenUserCfg::defaults();
    DeviceFirmware m_firmware;
};

} // namespace gui
