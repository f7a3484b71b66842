#pragma once
// The model of a serial compass or attitude sensor (type 33): its settings
// and the configuration block its node sends to the back end's processing,
// and the heading, calibration and raw attitude records it receives, turned
// into signals for the views and the devices that take their heading from it.
// The last 20 minutes of raw attitude samples are kept for the graph and for
// export as a table.

#include "devices/compass/CompassRawHistory.h"
#include "devices/generic/DeviceGeneric.h"
#include "devicesettings/CompassSettings.h"

#include "Echowright/SensorConfigs.h"
#include "gui/ClientTypes.h"
#include "vqf/SensorDataRecords.h"

#include <QColor>
#include <QString>

#include <cstdint>
#include <functional>
#include <string>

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

    // The local time of day; the program's clock unless a test sets another.
    using TimeOfDaySource = std::function<QTime()>;
    // Asks where to save the exported table, starting in a folder; empty: nowhere.
    using SaveFileChooser = std::function<QString(const QString& folder)>;
    static constexpr const char* kExportSettingsGroup = "AHRS Raw Data";
    static constexpr const char* kExportFolderKey = "save_directory";

    explicit DeviceCompass(const DeviceType& type, QObject* parent = nullptr);

    void setTimeOfDaySource(TimeOfDaySource source) { m_timeOfDay = std::move(source); }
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

    void saveSettings(boost::property_tree::ptree& node) const override;
    void loadSettings(const boost::property_tree::ptree& node) override;
    // A recorded compass record: the replay's way in, whatever the passive flag.
    void processGenericData(const void* record) override;
    void setDeviceConfig(const void*) override {}
    void sendConfiguration() override;

public slots:
    void onConnectedToNode() override;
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
    void onSetValidationColour(QColor color);
    void onSetCalibrationMode(bool is3D);
    void onSetAHRSCalculateFromRaw(bool enabled);
    void onSetDisplayType(int type);
    void onSetIsZephalLumoraAHRS(bool enabled);
    void onQueryAHRSProductInfo();
    void onMountingModeChanged(int mode);
    void onAHRSGraphDataExport();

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
    void setValidationColour(QColor colour);
    void setCalibrationModeIs3D(bool is3D);
    void setCalculateHPRFromRaw(bool enabled);
    void processNavAHRSRawData(VQF::AHRSRawDataRecord ahrsRawData);
    void attachToNode(rdx::UInt16 nodeID);
    void setDisplayType(int type);
    void setIsZephalLumoraAHRS(bool enabled);
    void queryAHRSProductInfo();
    void setMountingMode(int mode);

protected:
    // The aux variant on an imaging sonar: the sonar's own AHRS when the sonar has one.
    void setIntegratedAhrs(bool integrated) { m_integratedAhrs = integrated; }
    // The device ID of the scanning sonar whose port the compass hangs on; 0 when none.
    void setParentSonarId(std::uint16_t id) { m_parentSonarId = id; }
    // Stores the compass's name (the label's suffix) and sends the configuration.
    void takeNameAndSend();

private:
    void takeTextLine(const QString& line);
    void handleRecord(const VQF::CompassDataRecord& record);
    // Marks the sensor an AHRS and tells the node how it wants attitude worked out.
    void becomeAhrs();
    void storeConfiguration();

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
    SaveFileChooser m_chooseSaveFile;
};

} // namespace gui
