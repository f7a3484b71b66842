#pragma once
// The model of an altimeter or echo sounder on a serial line: first
// generation (type 28), the base of the one on a sonar's auxiliary port
// (type 40), and the second generation (type 61), which reports its own
// configuration and sends scans with its readings. It keeps the settings and
// the configuration block its node sends to the back end's processing, its
// range, and its readings, passed on to the views and, as the latest
// altitude, to the devices that use it. GUI thread only.

#include "devices/altimeter/model/AltimeterOwnFields.h"
#include "devices/altimeter/records/AltimeterRecords.h"
#include "framework/generic/DeviceGeneric.h"
#include "devicesettings/AltimeterSettings.h"

#include "application/widgets/DynamicRange.h"
#include "Echowright/SensorConfigs.h"
#include "vqf/SensorDataRecords.h"

#include <QColor>
#include <QString>
#include <QVariant>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace gui {

class DeviceFirmware;

class DeviceAltimeter : public DeviceGeneric {
    Q_OBJECT
public:
    static constexpr int kTypeId = 28;
    static constexpr int kMk2TypeId = 61;
    // Ids of the properties the altimeter answers or announces.
    enum Property : int {
        Transmitting = 1,
        RangeMetres = 2,
        LargestRange = 3,
        SmallestRange = 4,
        Gain = 5,
        ScanMeanPeak = 23,
        DynamicLimits = 24,
        DynamicRangeOn = 25,
        PaletteName = 28,
        Resolution = 48,
        DynamicRangeAuto = 84,
        Detection = 106,
    };
    static constexpr double kLargestRangeMetres = 100.0;
    static constexpr double kSmallestRangeMetres = 1.0;
    static constexpr const char* kPaletteKey = "palette";

    explicit DeviceAltimeter(const DeviceType& type, QObject* parent = nullptr);
    ~DeviceAltimeter() override;

    bool isMk2() const { return typeId() == kMk2TypeId; }
    // Altimeters of every kind count as one another's siblings, so that two
    // of different kinds are told apart by their ids.
    bool hasSiblings() const override;
    const devset::DeviceAltimeterSettings& settings() const { return m_settings; }
    // The block the back end's processing takes: for the second generation the
    // whole record as last reported or edited, with the model's own fields.
    Processor::AltimeterConfig configuration() const;
    const VQF::AltimeterDataRecord& lastRecord() const { return m_lastRecord; }
    const std::vector<std::uint8_t>& scanData() const { return m_scanData; }
    double inclination() const { return m_inclination; }
    std::int32_t endRangeMm() const { return m_endRangeMm; }
    std::int32_t originMm() const { return m_originMm; }
    bool configReceived() const { return m_configReceived; }
    int displayHeight() const { return m_displayHeight; }
    const QString& paletteName() const { return m_palette; }
    app::DynamicRange& dynamicRange() { return m_dynamicRange; }
    DeviceFirmware& firmware() { return *m_firmware; }
    bool firmwareUpdating() const { return m_firmwareUpdating; }

    void saveSettings(boost::property_tree::ptree& node) const override;
    void loadSettings(const boost::property_tree::ptree& node) override;
    // A reading routed by the device controller (replay, or a sonar's port):
    // a second-generation record for type 61, else a first-generation one.
    void processGenericData(const void* record) override;
    // A configuration the second generation reported (type 61 only).
    void setDeviceConfig(const void* config) override;
    void sendConfiguration() override;
    // The range in metres: at most 100, whole millimetres; 0 or less is not stored.
    void setRange(double metres);
    // The waterfall's height in pixels, on each paint.
    void onDisplayHeight(int pixels);
    void setPaletteName(const QString& name);
    void setFirmwareUpdating(bool updating);

public slots:
    void onConnectedToNode() override;
    void onPortsUpdated(QStringList ports) override;
    void onSetConnectionPort(std::string port);
    void onSetBaudRate(int rate);
    void onSetMode(int mode);
    void onSetInterrogateRate(int rate);
    void onSetAutoInterrogate(bool enabled);
    void onSetVerifyCheckSum(bool verify);
    void onSetUseManualVOS(bool useManual);
    void onSetManualVOS(double vos);
    void onSetAltimeterName(QString altimeterName);
    void onProcessAltimeterRecord(VQF::AltimeterDataRecord altimeterRecord);
    void onProcessAltimeterRecordMk2(const VQF::AltimeterDataRecordMk2& altimeterRecordMk2);
    void onProcessAltimeterCfg(Processor::AltimeterConfig altimeterConfig);
    void onAltimeterCfgUpdated(Processor::AltimeterConfig altimeterConfig);
    void onProcessAltMk2ProgStatusMsg(gui::altimeter::FirmwareUpgradeStatus progStatus);
    void onDeviceEnabledStatus(bool enabled);
    void onMk2Reboot();
    void onMk2RestoreFactoryDef();
    void onSetMK2Resolution(uint index);
    void onSetMK2Detect(uint index);
    void onSetOnline(bool en);
    void onSetDynamicRangeOn(bool en);
    void onSetDynamicRangeAuto(bool en);
    void onSetTraceWidthInPixels(int pixels);
    void onSetOriginAltiInMm(int mm);
    void onSetProperty(gui::EPropertyType key, QVariant value) override;
    QVariant onGetProperty(gui::EPropertyType key) override;

signals:
    void altimeterStatusChanged();
    void processAltimeterRecord(VQF::AltimeterDataRecord record);
    // By reference: a direct receiver reads the model's caller's record, a queued one gets its own copy.
    void processAltimeterRecordMk2(const VQF::AltimeterDataRecordMk2& record);
    void processAltimeterInclination(double degrees);
    void configureAltimeter(Processor::AltimeterConfig config, QString label);
    void displayDiagnosticsString(QString text);
    void broadcastAltimeterValue(double altitudeMetres);
    void diagAsciiString(QString line);
    void adjustSize4Display(bool adjust);
    // Display choices of the panel; the model records each in its settings.
    void displayArea(bool on);
    void setAreaAboveCurve(bool above);
    void flipHorizontalRange(bool flip);
    void flipVerticalRange(bool flip);
    void setAltitudeColour(QColor colour);
    void setPlotLineWidth(int index);
    void slantRangeCorrection(bool on);
    void displayUTC(bool on);
    void displayScanData(bool on);
    void setOriginAltiInMm(int mm);
    void setViewAltiLine(bool on);
    void setViewAltiLineAsPoints(bool on);
    void setTraceWidthInPixels(int pixels);
    void displayInclination(bool on);
    void resetData();
    void processAltimeterConfig(Processor::AltimeterConfig config);
    void rebootMk2();
    void restoreMk2();
    void resetMk2();
    void processAltMk2ProgStatusMsg(const gui::altimeter::FirmwareUpgradeStatus* status);
    void queryUserCfg();
    void setEndRange(uint endRangeMm);
    void setPeakDetect(bool peakDetect);
    void enablePeakDetect(bool offered);
    void setOnline(bool en);

protected:
    void connectNotify(const QMetaMethod& signal) override;
    void disconnectNotify(const QMetaMethod& signal) override;

private:
    // The range as the user (tellUnit) or the unit itself set it.
    void changeRange(double metres, bool tellUnit);
    void takeTextLine(const QString& line);
    void takeReading(const VQF::AltimeterDataRecord& record);
    void takeReadingMk2(const VQF::AltimeterDataRecordMk2& record);
    void emitDiagnostics();
    void announcePair(Property key, QVariant& pair, unsigned first, unsigned second);
    void onDeviceStatus();
    void connectDisplayChoices();
    void copyModelFieldsFrom(const Processor::AltimeterConfig& config);
    // The whole configuration to the unit: for the second generation only
    // once the unit has reported its own since it was connected; until then
    // the send waits for that report.
    void sendWholeConfiguration();
    // The unit's first report since it was connected: the program's own
    // fields are laid over it and sent when the unit's differ.
    Processor::AltimeterConfig takeFirstReport(const Processor::AltimeterConfig& reported);

    devset::DeviceAltimeterSettings m_settings;
    VQF::AltimeterDataRecord m_lastRecord;
    std::vector<std::uint8_t> m_scanData;
    double m_inclination = 0.0;
    std::int32_t m_originMm = 0;
    std::int32_t m_endRangeMm = 100000;
    // For the second generation: reported since the unit was last connected.
    bool m_configReceived = false;
    AltimeterOwnFields m_ownFields;
    int m_displayHeight = 400;
    altimeter::HeightHysteresis m_height;
    app::DynamicRange m_dynamicRange{400};
    std::unique_ptr<DeviceFirmware> m_firmware;
    QString m_palette = QStringLiteral("Echosounder");
    bool m_firmwareUpdating = false;
    bool m_configurationPending = false;
    // The values properties 23 and 24 carry (lists of two), filled in place
    // for each reading and sent by reference.
    QVariant m_meanPeak{QVariantList{0u, 0u}};
    QVariant m_limits{QVariantList{0u, 0u}};
    // The diagnostics text is made only while someone listens for it; a
    // connection or disconnection (from any thread) leaves that unknown.
    bool m_diagnosticsHeard = false;
    std::atomic<bool> m_diagnosticsUnknown{true};
};

} // namespace gui
