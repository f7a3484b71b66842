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

#include "devices/mechanical/v4head/V4HeadDevice.h"

#include "application/widgets/DynamicRange.h"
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

class DeviceSubBottomProfiler : public V4HeadDevice, public std::enable_shared_from_this<DeviceSubBottomProfiler> {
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
    const sbp::DigSonPsbpUserCfg& digSonUserConfig() const { return m_digSonUser; }
    HeadKind headKind() const;
    // Byte 8 of the head's version reply: its two channel frequencies as codes, low nibble first.
    std::uint8_t versionFrequencyCodes() const { return versionBytes()[0]; }

    // Head parameters as the model holds them.
    bool screenLock() const { return m_settings.screenLock; }

    // The latest trace.
    const std::vector<std::uint8_t>& trace() const { return m_trace; }
    std::uint32_t channels() const { return m_channels; }
    std::uint32_t samplesPerChannel() const { return m_samplesPerChannel; }
    const sbp::AppendedBlock& appendedBlock(int index) const { return m_appended[index == 0 ? 0 : 1]; }

    // Display.
    QString paletteName() const { return m_palette; }
    virtual QRectF boundingRect();
    bool containsPoint(QPointF point, int& out);

    // Positions.
    app::CLatLong lastGpsPosition() const { return m_lastGpsPosition; }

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
    // User blocks.
    void onSetSonUserConfig(mechsonar::SonUserCfg config);
    void onSetDigSonUserConfig(sbp::DigSonPsbpUserCfg config);
    // Connection (DeviceSubBottomProfilerConnection.cpp).
    void onSetConnectionPort(int type);
    void onOnline(bool online);
    void onConnectedToNode();
    void onStatusChanged(int status);
    void onNodeChangeRequest(rdx::UInt16 node);
    void onSetNodeChange(rdx::UInt16 node);
    void onSetV4Status(QByteArray status);
    // Replies (DeviceSubBottomProfilerReplies.cpp).
    void onProcessSonarDataReplyMsg(sbp::SonarDataReplyMsg reply);
    void onProcessSonarBBUserMsg(mechsonar::SonarBBUserMsg reply);
    void onProcessDigPsbpBBUserMsg(sbp::DigSonarPsbpBBUserMsg reply);
    void onProcessSonarAuxMsg(std::string text);
    void onProcessRatDataMsg(mechsonar::RatDataMsg reply);
    // Positions and sources (DeviceSubBottomProfilerNavigation.cpp).
    void onSetPositionReference(int reference);
    void onSetFixedLatitude(double latitude);
    void onSetFixedLongitude(double longitude);
    void onSetFixedPosition(app::CLatLong position);
    void onCoordTypeChanged(int coordType);
    void onDeviceLabelChanged(QString label, QString oldLabel) override;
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
    void setAuxPortEnabled(unsigned port, bool enabled);
    // Properties.
    void onSetProperty(gui::EPropertyType key, QVariant value) override;
    QVariant onGetProperty(gui::EPropertyType key) override;

signals:
    void queryUserCfg(uchar node);
    void setDigSonUserConfig(sbp::DigSonPsbpUserCfg config);
    void processSonarDataReplyMsg(sbp::SonarDataReplyMsg reply);
    // The view options, announced to the profiler's views as they change.
    void setViewWiggle(bool on);
    void setTimeRangeIndex(int index);
    void setVerticalOrigin(int originUs);
    void setTimeVerticalUnit(bool useTime);
    void setFlipHorizontal(bool flip);
    void setUTCtime(bool utc);
    void setLineWidthIndex(int index);
    void setLineColour(QColor colour);

protected:
    devset::V4HeadSettings& headSettings() override { return m_settings; }
    const devset::V4HeadSettings& headSettings() const override { return m_settings; }
    mechsonar::SonarConfigBlock configBlock() const override;
    bool isHeadNode(unsigned node) const override { return sbp::isProfilerNode(node); }
    bool isSourceName(const QString& name) const override;
    void updateFirmwareVersions() override;

private:
    void applySonarParams();
    void updatePingTiming();
    void setHeadControl(std::uint16_t bit, bool on);
    void setDynamicRangeWindowForResolution();
    void setReferencePosition(const app::CLatLong& position, bool force);
    app::CLatLong referencePosition() const;
    void takeFixedReference();
    int coordinateEllipsoid() const;

    std::array<sbp::AppendedBlock, 2> m_appended{};
    devset::DeviceSubBottomProfilerSettings m_settings;
    sbp::DigSonPsbpUserCfg m_digSonUser;
    QString m_palette = QStringLiteral("Spectrum");
    std::vector<std::uint8_t> m_trace;
    std::uint32_t m_channels = 0;
    std::uint32_t m_samplesPerChannel = 0;
    QRectF m_extent;
    bool m_extentDirty = true;
    VQF::GpsDataRecord m_referenceFix;
    app::CLatLong m_lastGpsPosition{0.0, 0.0, 0.0};
};

} // namespace gui
