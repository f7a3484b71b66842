#pragma once
// The model of a first-generation altimeter or echo sounder on a serial line
// (type 28), and the base of the one on a sonar's auxiliary port (type 40):
// its settings and the configuration block its node sends to the back end's
// processing, its range, and its readings, passed on to the views and, as
// the latest altitude, to the devices that use it.

#include "devices/generic/DeviceGeneric.h"
#include "devicesettings/AltimeterSettings.h"

#include "Echowright/SensorConfigs.h"
#include "vqf/SensorDataRecords.h"

#include <QString>
#include <QVariant>

#include <cstdint>
#include <string>

namespace gui {

class DeviceAltimeter : public DeviceGeneric {
    Q_OBJECT
public:
    static constexpr int kTypeId = 28;
    // Ids of the properties the altimeter answers.
    enum Property : int { RangeMetres = 2, LargestRange = 3, SmallestRange = 4 };
    static constexpr double kLargestRangeMetres = 100.0;
    static constexpr double kSmallestRangeMetres = 1.0;
    static constexpr const char* kPaletteKey = "palette";

    explicit DeviceAltimeter(const DeviceType& type, QObject* parent = nullptr);

    const devset::DeviceAltimeterSettings& settings() const { return m_settings; }
    // The block the back end's processing takes, from the settings.
    Processor::AltimeterConfig configuration() const;
    const VQF::AltimeterDataRecord& lastRecord() const { return m_lastRecord; }
    std::int32_t endRangeMm() const { return m_endRangeMm; }
    const QString& paletteName() const { return m_palette; }

    void saveSettings(boost::property_tree::ptree& node) const override;
    void loadSettings(const boost::property_tree::ptree& node) override;
    // A reading routed by the device controller (replay, or a sonar's port).
    void processGenericData(const void* record) override;
    // Only the second generation reports its configuration.
    void setDeviceConfig(const void*) override {}
    void sendConfiguration() override;
    // The range in metres: at most 100, whole millimetres; 0 or less is not stored.
    void setRange(double metres);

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
    void onDeviceEnabledStatus(bool enabled);
    void onSetProperty(gui::EPropertyType key, QVariant value) override;
    QVariant onGetProperty(gui::EPropertyType key) override;

signals:
    void altimeterStatusChanged();
    void processAltimeterRecord(VQF::AltimeterDataRecord record);
    void configureAltimeter(Processor::AltimeterConfig config, QString label);
    void displayDiagnosticsString(QString text);
    void broadcastAltimeterValue(double altitudeMetres);
    void diagAsciiString(QString line);
    void setEndRange(uint endRangeMm);

private:
    void takeTextLine(const QString& line);
    void takeReading(const VQF::AltimeterDataRecord& record);
    void onDeviceStatus();

    devset::DeviceAltimeterSettings m_settings;
    VQF::AltimeterDataRecord m_lastRecord;
    std::int32_t m_endRangeMm = 100000;
    QString m_palette = QStringLiteral("Echosounder");
    bool m_configurationPending = false;
};

} // namespace gui
