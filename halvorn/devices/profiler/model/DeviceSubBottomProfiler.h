#pragma once
// The GUI-side model of one sub-bottom profiler head (device type 25): its
// settings and the head's blocks, the ping timing derived from range, screen
// lock and sound speed, the rule by which changes reach the head (sent while
// the head is alive or the model is passive, else held as pending until the
// next alive status or connection), the connection, the head's replies (the
// current trace with its statistics, the user blocks that say whether the
// head is analog or digital), and the position sources. GUI thread only.
//
// The implementation is split by concern: DeviceSubBottomProfiler.cpp
// (head parameters and properties), ...Connection.cpp, ...Replies.cpp,
// ...Navigation.cpp and ...Persistence.cpp.

#include "devices/profiler/records/ProfilerMetaTypes.h"

#include "application/widgets/DynamicRange.h"
#include "devices/base/DeviceBase.h"
#include "devices/base/DevicePosition.h"
#include "devices/firmware/DeviceFirmware.h"
#include "gui/ClientTypes.h"

#include "devicesettings/AuxPortLists.h"
#include "devicesettings/SubBottomProfilerSettings.h"

#include "vqf/SensorDataRecords.h"

#include <QByteArray>
#include <QRectF>
#include <QStringList>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace gui {

class DeviceSubBottomProfiler : public DeviceBase, public std::enable_shared_from_this<DeviceSubBottomProfiler> {
    Q_OBJECT
public:
    static constexpr int kTypeId = 25;
    // Property keys the model answers and announces.
    enum EKey : int {
        KeyTransmitting = 1,
        KeyRange = 2,
        KeyMaxRange = 3,
        KeyMinRange = 4,
        KeyGain = 5,
        KeyPingGain = 6,
        KeyDrawGrid = 18,
        KeyDrawLabels = 19,
        KeyMeanPeak = 23,
        KeyDynamicLimits = 24,
        KeyDynamicRangeOn = 25,
        KeyPalette = 28,
        KeyChannel2 = 46,
        KeyScreenLock = 49,
        KeyRatRangeUp = 50,
        KeyRatRangeDown = 51,
        KeyRatGainUp = 52,
        KeyRatGainDown = 53,
        KeyRatFlag6 = 58,
        KeyRatFlag7 = 59,
        KeyDynamicRangeAuto = 84,
        KeyRemoteDynamicLimits = 94,
        KeyAnalogUserBlock = 100,
        KeyDisplayBoth = 103,
    };
    enum class HeadKind { None, Analog, Digital };
    static constexpr int kFirmwareHead = 3;
    static constexpr int kFirmwareFpga = 5;
    static constexpr std::uint16_t kFixedBinCount = 400;

    explicit DeviceSubBottomProfiler(const DeviceType& type, QObject* parent = nullptr);
    ~DeviceSubBottomProfiler() override;

    void saveSettings(boost::property_tree::ptree& node) const override;
    void loadSettings(const boost::property_tree::ptree& node) override;

    // Settings and the head's blocks.
    const devset::DeviceSubBottomProfilerSettings& settings() const { return m_settings; }
    const mechsonar::SonUserCfg& sonUserConfig() const { return m_sonUser; }
    const sbp::DigSonPsbpUserCfg& digSonUserConfig() const { return m_digSonUser; }
    bool sonUserReceived() const { return m_sonUserReceived; }
    bool digSonUserReceived() const { return m_digSonUserReceived; }
    HeadKind headKind() const;
    bool versionReceived() const { return m_versionReceived; }
    std::uint8_t versionNode() const { return m_versionNode; }
    // Byte 8 of the head's version reply: its two channel frequencies as codes, low nibble first.
    std::uint8_t versionFrequencyCodes() const { return m_versionBytes[0]; }
    bool fpgaVersionReceived() const { return m_fpgaVersionReceived; }
    bool fpgaCalibrationReceived() const { return m_fpgaCalibrationReceived; }
    bool parametersPending() const { return m_paramsPending; }
    bool configurationPending() const { return m_configPending; }
    bool openPending() const { return m_openPending; }
    bool positionPending() const { return m_positionPending; }
    DeviceFirmware& firmware() { return m_firmware; }
    const devset::SonarAuxConfig& auxPort() const { return m_aux; }
    const QStringList& portList() const { return m_ports; }
    // May the model talk to the head now: alive or passive.
    bool maySend();

    // Head parameters as the model holds them.
    std::uint16_t rangeDm() const { return m_rangeDm; }
    int resolution() const { return m_resolution; }
    float speedOfSound() const { return m_speedOfSound; }
    unsigned gainPercent(int channel) const { return m_gainPercent[channel == 2 ? 1 : 0]; }
    bool usesChannel2() const { return (m_settings.head.headControl & devset::ParamsBInfo::kUseChannel2) != 0; }
    bool screenLock() const { return m_settings.screenLock; }

    // The latest trace.
    const std::vector<std::uint8_t>& trace() const { return m_trace; }
    std::uint32_t channels() const { return m_channels; }
    std::uint32_t samplesPerChannel() const { return m_samplesPerChannel; }
    const sbp::AppendedBlock& appendedBlock(int index) const { return m_appended[index == 0 ? 0 : 1]; }

    // Display.
    bool drawGrid() const { return m_drawGrid; }
    bool drawLabels() const { return m_drawLabels; }
    bool drawInvertX() const { return m_drawInvertX; }
    QString paletteName() const { return m_palette; }
    const app::DynamicRange& dynamicRange() const { return m_dynamicRange; }
    app::DynamicRange& dynamicRange() { return m_dynamicRange; }
    DevicePosition& position() { return m_position; }
    const DevicePosition& position() const { return m_position; }
    virtual QRectF boundingRect();
    bool containsPoint(QPointF point, int& out);

    // Positions.
    app::CLatLong lastGpsPosition() const { return m_lastGpsPosition; }
    const VQF::GpsDataRecord& referenceFix() const { return m_referenceFix; }
    mechsonar::TP3S gpsOffsets() const { return {m_settings.xOffset, m_settings.yOffset, m_settings.zOffset}; }

    // The fixed speed of sound of the environment settings, m/s.
    static double environmentSpeedOfSound();

public slots:
    // Head parameters.
    void onSet8BitOn(bool on);
    void onSetDetectsOn(bool on);
    void onSetTransmitOff(bool off);
    void onSetNoSenseOn(bool on);
    void onSetFrequency(bool useChannel2);
    void onSetDisplayLFandHF(bool both);
    void onSetGainPercent(uchar percent);
    void onSetRangeDecimetres(ushort rangeDm);
    void onSetResolution(int resolution);
    void onSetScreenLockOn(bool on);
    void onSetLockoutChanged(double lockoutMetres);
    void onEnvironmentalSosChanged(double sos);
    void onSetDynamicRangeOn(bool on);
    void onSetDynamicRangeAuto(bool on);
    // User blocks.
    void onSetSonUserConfig(mechsonar::SonUserCfg config);
    void onSetDigSonUserConfig(sbp::DigSonPsbpUserCfg config);
    // Connection (DeviceSubBottomProfilerConnection.cpp).
    void onSetConnectionPort(int type);
    void onSetSerialPort(std::string port);
    void onSetBaudRate(int baud);
    void onPortsUpdated(QStringList ports) override;
    void onOnline(bool online);
    void onConnectedToNode();
    void onStatusChanged(int status);
    void onNodeChangeRequest(rdx::UInt16 node);
    void onSetNodeChange(rdx::UInt16 node);
    void onSetAttachToNode(rdx::UInt16 node);
    void onGenericNodeAdded(ushort node);
    void onNodeAdded();
    void onDeviceAdded();
    void onRebootSonar();
    void onSetV4Status(QByteArray status);
    // Replies (DeviceSubBottomProfilerReplies.cpp).
    void onProcessSonarDataReplyMsg(sbp::SonarDataReplyMsg reply);
    void onProcessSonarBBUserMsg(mechsonar::SonarBBUserMsg reply);
    void onProcessDigPsbpBBUserMsg(sbp::DigSonarPsbpBBUserMsg reply);
    void onProcessSonarVersionMsg(mechsonar::VersionMsg reply);
    void onProcessSonarFpgaVersionMsg(mechsonar::FpgaVersionMsg reply);
    void onProcessSonarFpgaCalibrationMsg(mechsonar::FpgaCalibrationMsg reply);
    void onProcessSonarProgStatusMsg(mechsonar::FirmwareUpgradeStatus status);
    void onProcessSonarAuxMsg(std::string text);
    void onProcessRatDataMsg(mechsonar::RatDataMsg reply);
    // Positions and sources (DeviceSubBottomProfilerNavigation.cpp).
    void onSetGpsSource(std::string source);
    void onSetGpsOffsetX(double metres);
    void onSetGpsOffsetY(double metres);
    void onSetGpsOffsetZ(double metres);
    void onSetModemSource(int unit);
    void onSetSonarName(QString name);
    void onSetPositionReference(int reference);
    void onSetFixedLatitude(double latitude);
    void onSetFixedLongitude(double longitude);
    void onSetFixedPosition(app::CLatLong position);
    void onCoordTypeChanged(int coordType);
    void onDeviceLabelChanged(QString label, QString oldLabel);
    void onProcessGPSRecord(mechsonar::GpsRecord record);
    void onProcessNavDataMsg(mechsonar::ZeRavQXNavDataMsg message);
    // View options kept for the profiler's views.
    void onSetViewWiggle(bool on) { m_settings.viewWiggle = on; emit setViewWiggle(on); }
    void onSetTimeRangeIndex(int index) { m_settings.timeRangeIndex = index; emit setTimeRangeIndex(index); }
    void onSetVerticalOrigin(int originUs) { m_settings.verticalOrigin = originUs; emit setVerticalOrigin(originUs); }
    void onSetTimeVerticalUnit(bool useTime) { m_settings.useVerticalTimeScale = useTime; emit setTimeVerticalUnit(useTime); }
    void onSetFlipHorizontal(bool flip) { m_settings.flipTimeRange = flip; emit setFlipHorizontal(flip); }
    void onSetUTCtime(bool utc) { m_settings.utc = utc; emit setUTCtime(utc); }
    void onSetLineWidthIndex(int index) { m_settings.wiggleLineWidth = index; emit setLineWidthIndex(index); }
    void onSetLineColour(QColor colour) { m_settings.wiggleLineColour = colour; emit setLineColour(colour); }
    void onDevicePositionChanged() { emit updated(); }
    void setDrawGrid(bool on);
    void setDrawLabels(bool on);
    void setAuxPortEnabled(unsigned port, bool enabled);
    // Properties.
    void onSetProperty(gui::EPropertyType key, QVariant value) override;
    QVariant onGetProperty(gui::EPropertyType key) override;

signals:
    void closeDevice();
    void rebootSonar();
    void queryUserCfg(uchar node);
    void setSonarParams(devset::ParamsBInfo params);
    void setSonarGain(mechsonar::GainBInfo gain);
    void setSonUserConfig(mechsonar::SonUserCfg config);
    void setDigSonUserConfig(sbp::DigSonPsbpUserCfg config);
    void setSonarConfig(mechsonar::SonarConfigBlock config);
    void openDevice(std::string portName, int baudRate, uint instance);
    void setBaudRate(int baudRate);
    void nodeChangeRequested(rdx::UInt16 newNode);
    void setNodeChange(rdx::UInt16 nodeID, QString fileName);
    void sonarStatusChanged();
    void connectedState(bool isOnline);
    void configureAuxPort(mechsonar::SonarAuxConfigBlock entry);
    void processSonarDataReplyMsg(sbp::SonarDataReplyMsg reply);
    void processSonarVersionInfo();
    void processSonUserConfig();
    void processDigSonUserConfig();
    void processSonarFpgaVersionInfo();
    void processSonarFpgaCalibrationMsg();
    void processSonarProgStatusMsg(const mechsonar::FirmwareUpgradeStatus* status);
    void processGPSRec(VQF::GpsDataRecord record, mechsonar::TP3S offsets);
    void displayDiagnosticsString(QString text);
    void portsUpdated(QStringList ports);
    void attachToNode(rdx::UInt16 nodeID);
    // The node commands go to while the head is reached through a hub.
    void hubNodeChanged(rdx::UInt16 nodeID);
    void rangeChanged(ushort rangeDm);
    void gpsOffsetChanged(double x, double y, double z);
    // The view options, announced to the profiler's views as they change.
    void setViewWiggle(bool on);
    void setTimeRangeIndex(int index);
    void setVerticalOrigin(int originUs);
    void setTimeVerticalUnit(bool useTime);
    void setFlipHorizontal(bool flip);
    void setUTCtime(bool utc);
    void setLineWidthIndex(int index);
    void setLineColour(QColor colour);

private:
    void applySonarParams();
    void sendGain();
    bool sendSonarConfig();
    void updatePingTiming();
    void setHeadControl(std::uint16_t bit, bool on);
    void setDynamicRangeWindowForResolution();
    void requestOpenDevice(const std::string& port, int baud, std::uint32_t id);
    void requestOpenOwnPort();
    void updateFirmwareVersions();
    void setReferencePosition(const app::CLatLong& position, bool force);
    app::CLatLong referencePosition() const;
    void takeFixedReference();
    int coordinateEllipsoid() const;
    mechsonar::SonarConfigBlock configBlock() const;
    void diagnose(const QString& text) { emit displayDiagnosticsString(text); }
    void announce(int key, const QVariant& value) { emit propertyChanged(key, value); }

    std::array<sbp::AppendedBlock, 2> m_appended{};
    devset::DeviceSubBottomProfilerSettings m_settings;
    devset::SonarAuxConfig m_aux;
    std::array<std::uint8_t, 66> m_fpgaCalibration{};
    bool m_fpgaCalibrationReceived = false;
    std::array<std::uint8_t, 14> m_fpgaVersion{};
    bool m_fpgaVersionReceived = false;
    std::array<std::uint8_t, 8> m_versionBytes{};
    std::uint16_t m_versionBuild = 0;
    std::uint8_t m_versionNode = 0;
    bool m_versionReceived = false;
    mechsonar::SonUserCfg m_sonUser;
    bool m_sonUserReceived = false;
    sbp::DigSonPsbpUserCfg m_digSonUser;
    bool m_digSonUserReceived = false;
    bool m_paramsPending = false;
    bool m_openPending = false;
    bool m_configPending = false;
    bool m_positionPending = false;
    float m_speedOfSound = 1500.0f;
    DevicePosition m_position;
    DeviceFirmware m_firmware;
    QStringList m_ports;
    bool m_drawGrid = true;
    bool m_drawLabels = true;
    bool m_drawInvertX = false;
    app::DynamicRange m_dynamicRange{400};
    QString m_palette = QStringLiteral("Spectrum");
    std::uint16_t m_rangeDm = 200;
    int m_resolution = 2;
    std::array<unsigned, 2> m_gainPercent{{40, 40}};
    std::vector<std::uint8_t> m_trace;
    std::uint32_t m_channels = 0;
    std::uint32_t m_samplesPerChannel = 0;
    QRectF m_extent;
    bool m_extentDirty = true;
    VQF::GpsDataRecord m_referenceFix;
    app::CLatLong m_lastGpsPosition{0.0, 0.0, 0.0};
};

} // namespace gui
