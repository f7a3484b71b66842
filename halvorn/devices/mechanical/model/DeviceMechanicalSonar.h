#pragma once
// The GUI-side model of one mechanical scanning-sonar head (device types 7,
// 8, 10 and 26): its settings and the head's blocks, the rule by which
// changes reach the head (sent while the head is alive or the model is
// passive, else held as pending until the next alive status or
// connection), the connection, the replies, the scan and zoom images that
// the head's pings fill line by line, the geometry its views ask about, and
// the heading and position sources. GUI thread only.
//
// The implementation is split by concern: DeviceMechanicalSonar.cpp (head
// parameters), ...Connection.cpp, ...Replies.cpp, ...Scan.cpp (pings and
// zoom), ...Geometry.cpp, ...Navigation.cpp, ...Persistence.cpp.

#include "application/widgets/DynamicRange.h"
#include "framework/base/AuxPortHost.h"
#include "gui/ClientTypes.h"
#include "opengl/sonar/GeoRefMarkers.h"
#include "devices/mechanical/records/MechanicalMetaTypes.h"
#include "devices/mechanical/scan/ScanGeometry.h"
#include "devices/mechanical/scan/ScanLineProcessor.h"
#include "devices/mechanical/scan/ZoomImage.h"
#include "devices/mechanical/v4head/V4HeadDevice.h"

#include "devicesettings/AuxPortLists.h"
#include "devicesettings/MechanicalSonarSettings.h"

#include "vqf/SensorDataRecords.h"

#include <QByteArray>
#include <QRectF>
#include <QStringList>
#include <QVector3D>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace gui {

class DeviceMechanicalSonar : public V4HeadDevice,
                              public AuxPortHost,
                              public opengl::GeoRefSource,
                              public std::enable_shared_from_this<DeviceMechanicalSonar> {
    Q_OBJECT
public:
    // Property keys the model answers and announces.
    enum EKey : int {
        KeyTransmitting = 1,
        KeyRange = 2,
        KeyMaxRange = 3,
        KeyMinRange = 4,
        KeyGain = 5,
        KeyPingGain = 6,
        KeyZoomOn = 13,
        KeyZoomArea = 14,
        KeyDrawGrid = 18,
        KeyDrawLabels = 19,
        KeyMeanPeak = 23,
        KeyDynamicLimits = 24,
        KeyDynamicRangeOn = 25,
        KeyPalette = 28,
        KeyChannel2 = 46,
        KeyScreenLock = 49,
        KeyRangeUp = 50,
        KeyRangeDown = 51,
        KeyGainUp = 52,
        KeyGainDown = 53,
        KeyWidenSector = 56,
        KeyTurnSector = 57,
        KeyNextFrequency = 58,
        KeyNextResolution = 59,
        KeyReverseDirection = 60,
        KeyContinuous = 61,
        KeyHalfUp = 62,
        KeyHalfDown = 63,
        KeyHalfLeft = 64,
        KeyHalfRight = 65,
        KeyDynamicRangeAuto = 84,
        KeyRemoteDynamicLimits = 94,
        KeyUserBlock = 100,
    };
    // Firmware slots of the updater.
    static constexpr int kFirmwareDigitalHead = 0;
    static constexpr int kFirmwareHead = 3;
    static constexpr int kFirmwareFpga = 5;
    static constexpr int kNewestHeadKind = 55;
    static constexpr std::uint8_t kNewestHeadType = 39;

    explicit DeviceMechanicalSonar(const DeviceType& type, QObject* parent = nullptr);
    ~DeviceMechanicalSonar() override;

    void saveSettings(boost::property_tree::ptree& node) const override;
    void loadSettings(const boost::property_tree::ptree& node) override;

    // Settings and the head's blocks.
    const devset::DeviceMechanicalSonarSettings& settings() const { return m_settings; }
    const mechsonar::DigSonUserCfg& digSonUserConfig() const { return m_digSonUser; }
    bool hasAttitude() const { return m_hasAttitude; }

    // Head parameters as the model holds them.
    bool isContinuous() const { return (m_settings.head.headControl & devset::ParamsBInfo::kContinuousScan) != 0; }
    bool isClockwise() const { return (m_settings.head.headControl & devset::ParamsBInfo::kScanRight) != 0; }
    int displayRadius() const { return m_displayRadius; }

    // Display.
    bool drawSweep() const { return m_drawSweep; }
    bool drawSmooth() const { return m_drawSmooth; }
    QString paletteName() const { return QString::fromStdString(m_palette); }
    float imageTransparency() const { return m_imageTransparency; }
    bool isNorthUp() const { return m_settings.northUp; }

    // The scan (DeviceMechanicalSonarScan.cpp).
    const mechsonar::ScanLineProcessor& scan() const { return m_scan; }
    const mechsonar::ZoomImage& zoomImage() const { return m_zoomImage; }

    // Geometry (DeviceMechanicalSonarGeometry.cpp).
    static double bearingFromSteps(double steps) { return mechsonar::bearingFromSteps(steps); }
    static bool isInSector(double bearing, double start, double end)
    {
        return mechsonar::isInSector(bearing, start, end);
    }
    double startBearing() const;
    double endBearing() const;
    mechsonar::HeadMounting mounting() const;
    mechsonar::RangeBearing worldToRangeBearing(QVector3D point) const;
    bool hitTest(QVector3D point, double& distance);
    QString statusTextAt(QVector3D point) const;
    virtual mechsonar::Rect getScanBoundingRect();
    double zoomStartRange() const;
    double zoomEndRange() const;
    bool zoomIsOn() const { return m_settings.zoomOn; }
    QRectF zoomArea() const { return m_zoomArea; }
    // Turns a drawn rectangle into the zoom request; nothing for a passive
    // model, a head type without the acoustic zoom, or an unchanged area
    // unless forced.
    void setZoomArea(const QRectF& area, bool force);
    // A view drags the sector limits: the scanned rectangle is not recomputed meanwhile.
    void setLimitsDragging(bool dragging) { m_limitsDragging = dragging; }
    bool limitsDragging() const { return m_limitsDragging; }

    // Navigation (DeviceMechanicalSonarNavigation.cpp).
    double lastHeading() const { return m_lastHeading; }
    app::CLatLong lastPosition() const { return m_lastPosition; }
    const VQF::GpsDataRecord& gpsRecord() const { return m_gpsRecord; }
    app::CLatLong getReferencePosition() const;
    app::CLatLong getChartOrigin() const;
    void setGpsPosition(const app::CLatLong& position, bool force);

    // The geo-reference markers (two: A and B) in the view's world plane.
    const std::vector<devset::GeoRefMarkerSettings>& geoRefMarkers() const { return m_settings.markers; }
    void setGeoRefMarkerOffset(std::size_t index, double x, double y);
    void setGeoRefMarkerActive(std::size_t index, bool active);
    void setGeoRefMarkerPosition(std::size_t index, const app::CLatLong& position);

    // The sonar view's markers for this sonar; made by the maker the program installs.
    std::unique_ptr<opengl::GeoRefMarkers> createGeoRefMarkers() override;
    int positionReferenceMode() const override { return int(m_settings.positionReference); }
    using GeoRefMarkersMaker =
        std::function<std::unique_ptr<opengl::GeoRefMarkers>(std::shared_ptr<DeviceMechanicalSonar>)>;
    static void setGeoRefMarkersMaker(GeoRefMarkersMaker make);

    // The aux port (port 0 only).
    bool auxPortHasDevice(unsigned port) const override;
    int getAuxPortDeviceType(unsigned port) const override { return getAuxDeviceType(port); }
    int getAuxDeviceType(unsigned port) const;
    Kind auxHostKind() const override { return Kind::ScanningSonar; }
    int auxPortBaudRate(unsigned port) const override { return port == 0 ? auxPort().baudRate : 0; }

public slots:
    // Head parameters.
    void onSetRangeDecimetres(ushort rangeDm);
    void onSetGainPercent(uchar percent);
    void onSetResolution(int resolution);
    void onSetFrequency(bool useChannel2);
    void onSetStartBearing(double degrees);
    void onSetEndBearing(double degrees);
    void onSetAperture(double startBearing, double endBearing, bool continuous);
    void onSetContinuousScan(bool on);
    void onSetClockwiseOn(bool on);
    void onSetInvertOn(bool on);
    void onSet8BitOn(bool on);
    void onSetTransmitOff(bool off);
    void onSetNoSenseOn(bool on);
    void onSetDetectsOn(bool on);
    void onSetFlybackOn(bool on);
    void onSetLockoutChanged(double value);
    void onSetScreenLockOn(bool on);
    void setDisplayRadius(int pixels);
    void onEnvironmentalSosChanged(double sos);
    // User blocks and addresses.
    void onSetSonUserConfig(mechsonar::SonUserCfg config);
    void onSetDigSonUserConfig(mechsonar::DigSonUserCfg config);
    // The address as a number whose most significant byte is its first dotted part.
    void onSetSonarIpAddress(uint address);
    // Connection (DeviceMechanicalSonarConnection.cpp).
    void onSetConnectionPort(int type);
    void onOnline(bool online);
    void onConnectedToNode();
    void onStatusChanged(int status);
    void onNodeChangeRequest(rdx::UInt16 node);
    void onSetNodeChange(rdx::UInt16 node);
    // Replies (DeviceMechanicalSonarReplies.cpp).
    void onProcessSonarDataReplyMsg(mechsonar::SonarDataReplyMsg reply);
    void onProcessSonarBBUserMsg(mechsonar::SonarBBUserMsg reply);
    void onProcessDigSonarBBUserMsg(mechsonar::DigSonarBBUserMsg reply);
    void onProcessSonarAuxMsg(std::string text);
    void onSetV4Status(QByteArray status);
    // Display.
    void onSetIsNorthUp(bool northUp);
    void onDevicePositionChanged() { emit updated(); }
    void setDrawSweep(bool on);
    void setDrawSmooth(bool on);
    void setImageTransparency(float transparency);
    // Properties.
    void onSetProperty(gui::EPropertyType key, QVariant value) override;
    QVariant onGetProperty(gui::EPropertyType key) override;
    // The aux port.
    void setAuxPortEnabled(unsigned port, bool enabled);
    void setAuxPortProcessor(unsigned port, int processor);
    // Acoustic zoom.
    void onZoomOn(bool zoom);
    void onZoomArea(QRectF area) { setZoomArea(area, false); }
    void onZoomScroll(QVector3D world, int delta) { emit zoomScroll(world, delta); }
    void onZoomPan(QVector3D world) { emit zoomPan(world); }
    // Navigation, heading and position sources and the hand controller.
    void onSetHeadingSource(std::string source);
    void onDeviceLabelChanged(QString label, QString oldLabel) override;
    void onSetPositionReference(int reference);
    void onSetFixedLatitude(double latitude);
    void onSetFixedLongitude(double longitude);
    void onSetFixedPosition(app::CLatLong position);
    void onSetMarkersFixedPosition(app::CLatLong position);
    void onCoordTypeChanged(int coordType);
    void onProcessCompassRecord(mechsonar::CompassRecord record);
    void onProcessGPSRecord(mechsonar::GpsRecord record);
    void onProcessNavDataMsg(mechsonar::ZeRavQXNavDataMsg message);
    void onProcessRatDataMsg(mechsonar::RatDataMsg reply);

signals:
    void zoomOff();
    void zoomOn(devset::ZoomParamsInfo zoom);
    void zoomScroll(QVector3D world, int delta);
    void zoomPan(QVector3D world);
    void setDigSonUserConfig(mechsonar::DigSonUserCfg config);
    void updateAuxPortDevice(uint deviceID, uint auxPortIndex);
    void processSonarDataReplyMsg(mechsonar::SonarDataReplyMsg reply);
    void processCompassRec(VQF::CompassDataRecord record);
    void apertureChanged(double startBearing, double endBearing);
    void enableGeoRefMarkers(bool enable);
    void geoRefMarkersUpdated();
    void setIsNorthUp(bool isNorthUp);

protected:
    devset::V4HeadSettings& headSettings() override { return m_settings; }
    const devset::V4HeadSettings& headSettings() const override { return m_settings; }
    mechsonar::SonarConfigBlock configBlock() const override;
    bool isHeadNode(unsigned node) const override { return node >= 2 && node <= 9; }
    bool isSourceName(const QString& name) const override;
    void updateFirmwareVersions() override;

private:
    void applySonarParams();
    void updateScanTiming();
    void refreshGeometry();
    void clearImages();
    void setHeadControl(std::uint16_t bit, bool on);
    void setControl2(std::uint8_t bit, bool on);
    void setLimitFromBearing(bool start, double degrees);
    void processZoomPart(const mechsonar::SonarDataReplyMsg& reply);
    void noteRelabelledSource(std::string& source, const QString& label, const QString& oldLabel);
    void takeFixedReference();
    void setDynamicRangeWindowForResolution();
    int coordinateEllipsoid() const;

    devset::DeviceMechanicalSonarSettings m_settings;
    mechsonar::DigSonUserCfg m_digSonUser;
    bool m_hasAttitude = false;
    int m_sosSource = 3;
    bool m_drawSweep = true;
    bool m_drawSmooth = false;
    std::string m_palette;
    float m_imageTransparency = 0.8f;
    int m_displayRadius = 400;
    mechsonar::ScanLineProcessor m_scan;
    mechsonar::Rect m_scanRect;
    bool m_scanRectDirty = true;
    bool m_limitsDragging = false;
    mechsonar::ZoomImage m_zoomImage;
    QRectF m_zoomArea;
    bool m_zoomRerequest = true;
    int m_zoomRerequests = 0;
    bool m_firstZoomArea = true;
    VQF::GpsDataRecord m_gpsRecord;
    double m_lastHeading = 0.0;
    app::CLatLong m_lastPosition{0.0, 0.0, 0.0};
};

} // namespace gui
