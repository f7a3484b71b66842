#pragma once
// The GUI-side model of one mechanical scanning-sonar head (device types 7,
// 8, 10 and 26): its settings and the head's blocks, the rule by which
// changes reach the head (sent while the head is alive or the model is
// passive, else held as pending until the next alive status or
// connection), the connection, the replies and the scan image that the
// head's pings fill line by line. GUI thread only.

#include "application/widgets/DynamicRange.h"
#include "devices/base/DeviceBase.h"
#include "devices/mechanical/records/MechanicalMetaTypes.h"
#include "devices/mechanical/scan/ScanGeometry.h"
#include "devices/mechanical/scan/ScanLineProcessor.h"

#include "devicesettings/AuxPortLists.h"
#include "devicesettings/MechanicalSonarSettings.h"

#include <QByteArray>
#include <QRectF>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace gui {

class DeviceMechanicalSonar : public DeviceBase, public std::enable_shared_from_this<DeviceMechanicalSonar> {
    Q_OBJECT
public:
    explicit DeviceMechanicalSonar(const DeviceType& type, QObject* parent = nullptr);
    ~DeviceMechanicalSonar() override;

    void saveSettings(boost::property_tree::ptree& node) const override;
    void loadSettings(const boost::property_tree::ptree& node) override;

    const devset::DeviceMechanicalSonarSettings& settings() const { return m_settings; }
    const mechsonar::ScanLineProcessor& scan() const { return m_scan; }
    std::uint16_t rangeDm() const { return m_rangeDm; }
    bool sonUserReceived() const { return m_sonUserReceived; }
    bool digSonUserReceived() const { return m_digSonUserReceived; }
    bool versionReceived() const { return m_versionReceived; }
    bool parametersPending() const { return m_paramsPending; }
    bool configurationPending() const { return m_configPending; }
    bool openPending() const { return m_openPending; }
    float speedOfSound() const { return m_speedOfSound; }
    unsigned gainPercent(int channel) const { return m_gainPercent[channel == 2 ? 1 : 0]; }
    bool usesChannel2() const { return (m_settings.head.headControl & devset::ParamsBInfo::kUseChannel2) != 0; }
    // May the model talk to the head now: alive or passive.
    bool maySend();

    double startBearing() const;
    double endBearing() const;
    mechsonar::Rect getScanBoundingRect();
    mechsonar::HeadMounting mounting() const { return m_mounting; }
    void setMounting(const mechsonar::HeadMounting& mounting);
    const QStringList& portList() const { return m_ports; }
    bool zoomIsOn() const { return m_settings.zoomOn; }
    QRectF zoomArea() const { return m_zoomArea; }
    // Turns a drawn rectangle into the zoom request; nothing for a passive
    // model, a head type without the acoustic zoom, or an unchanged area
    // unless forced.
    void setZoomArea(const QRectF& area, bool force);
    const app::DynamicRange& dynamicRange() const { return m_dynamicRange; }
    app::DynamicRange& dynamicRange() { return m_dynamicRange; }
    // Whether the focused view shows the device of this ID; the hand
    // controller acts only on that sonar. Installed by the main window.
    static void setRemoteControlFocus(std::function<bool(std::uint32_t deviceID)> focus);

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
    void onSetScreenLockOn(bool on);
    void setDisplayRadius(int pixels);
    void onEnvironmentalSosChanged(double sos);
    // User blocks.
    void onSetSonUserConfig(mechsonar::SonUserCfg config);
    void onSetDigSonUserConfig(mechsonar::DigSonUserCfg config);
    // Connection.
    void onSetConnectionPort(int type);
    void onSetSerialPort(std::string port);
    void onSetBaudRate(int baud);
    void onPortsUpdated(QStringList ports) override;
    void onOnline(bool online);
    void onConnectedToNode();
    void onStatusChanged(int status);
    void onRebootSonar();
    // Replies.
    void onProcessSonarDataReplyMsg(mechsonar::SonarDataReplyMsg reply);
    void onProcessSonarVersionMsg(mechsonar::VersionMsg reply);
    void onProcessSonarBBUserMsg(mechsonar::SonarBBUserMsg reply);
    void onProcessDigSonarBBUserMsg(mechsonar::DigSonarBBUserMsg reply);
    void onProcessSonarAuxMsg(std::string text);
    void onSetV4Status(QByteArray status);
    void onProcessRatDataMsg(mechsonar::RatDataMsg reply);
    // Acoustic zoom.
    void onZoomOn(bool zoom);
    void onZoomArea(QRectF area) { setZoomArea(area, false); }
    // Properties.
    void onSetProperty(gui::EPropertyType key, QVariant value) override;
    QVariant onGetProperty(gui::EPropertyType key) override;

signals:
    void closeDevice();
    void rebootSonar();
    void zoomOff();
    void zoomOn(devset::ZoomParamsInfo zoom);
    void setSonarParams(devset::ParamsBInfo params);
    void setSonarGain(mechsonar::GainBInfo gain);
    void setSonUserConfig(mechsonar::SonUserCfg config);
    void setDigSonUserConfig(mechsonar::DigSonUserCfg config);
    void setSonarConfig(mechsonar::SonarConfigBlock config);
    void openDevice(std::string portName, int baudRate, uint instance);
    void setBaudRate(int baudRate);
    void sonarStatusChanged();
    void connectedState(bool isOnline);
    void configureAuxPort(mechsonar::SonarAuxConfigBlock entry);
    void updateAuxPortDevice(uint deviceID, uint auxPortIndex);
    void processSonarDataReplyMsg(mechsonar::SonarDataReplyMsg reply);
    void processSonarVersionInfo();
    void processSonUserConfig();
    void processDigSonUserConfig();
    void displayDiagnosticsString(QString text);
    void portsUpdated(QStringList ports);
    void rangeChanged(ushort rangeDm);
    void apertureChanged(double startBearing, double endBearing);

private:
    void applySonarParams();
    bool sendSonarConfig();
    void sendGain();
    void updateScanTiming();
    void refreshGeometry();
    void clearImages();
    void requestOpenDevice(const std::string& port, int baud, std::uint32_t id);
    void diagnose(const QString& text) { emit displayDiagnosticsString(text); }
    mechsonar::SonarConfigBlock configBlock() const;
    void announce(int key, const QVariant& value) { emit propertyChanged(key, value); }

    devset::DeviceMechanicalSonarSettings m_settings;
    devset::SonarAuxConfig m_aux;
    std::array<std::uint8_t, 8> m_versionBytes{};
    std::uint16_t m_versionBuild = 0;
    std::uint8_t m_versionNode = 0;
    bool m_versionReceived = false;
    mechsonar::SonUserCfg m_sonUser;
    bool m_sonUserReceived = false;
    mechsonar::DigSonUserCfg m_digSonUser;
    bool m_digSonUserReceived = false;
    bool m_paramsPending = false;
    bool m_openPending = false;
    bool m_configPending = false;
    bool m_hasAttitude = false;
    int m_sosSource = 3;
    float m_speedOfSound = 1500.0f;
    mechsonar::HeadMounting m_mounting;
    QStringList m_ports;
    bool m_drawGrid = true;
    bool m_drawLabels = true;
    std::string m_palette;
    std::uint16_t m_rangeDm = 200;
    int m_resolution = 2;
    std::array<unsigned, 2> m_gainPercent{{40, 40}};
    int m_displayRadius = 400;
    mechsonar::ScanLineProcessor m_scan;
    mechsonar::Rect m_scanRect;
    bool m_scanRectDirty = true;
    bool m_zoomRerequest = true;
    app::DynamicRange m_dynamicRange{400};
    QRectF m_zoomArea;
};

} // namespace gui
