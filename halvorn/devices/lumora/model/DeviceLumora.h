#pragma once
// The GUI-thread model of one imaging sonar: every setting of the sonar and
// of its display, the whole configuration record that goes to the back end,
// and the signals through which its node sends each change on. Controls
// change it only through the change operations and the keyed properties; the
// image path, status, navigation, outputs, zoom and diver logic are their
// own components, which the hooks below hand over to.

#include "devices/lumora/model/DiverRecorder.h"
#include "framework/base/AuxPortHost.h"
#include "framework/base/DeviceBase.h"
#include "devices/lumora/views/SonarViewDevice.h"
#include "framework/firmware/DeviceFirmware.h"
#include "devices/lumora/model/LumoraTrackingSettings.h"
#include "devices/lumora/navigation/TP3S.h"
#include "devices/lumora/node/LumoraNodeRecords.h"

#include "ECDLogDataTypes/TgtImg.h"
#include "HalvornSerializer/VqfLoggerLumoraSerialize.h"
#include "vqf/SensorDataRecords.h"

#include <QByteArray>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "devices/lumora/outputs/RemV4Routing.h"
#include "framework/base/DevicePosition.h"
#include "devices/lumora/navigation/NodeHookup.h"
#include "application/geodesy/ChartTypes.h"

#include <QMatrix4x4>
#include <utility>

#include <QColor>
#include <QSharedPointer>
#include <QVector3D>

#include "application/records/DistanceMarkerSettings.h"
#include "devicesettings/LumoraSettings.h"

#include <optional>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace app {
class DynamicRange;
class QueuedHandOff;
}
namespace tracking::settings {
struct TargetTrackingSettings;
}

namespace lumora {
class LatestFrame;
}

namespace gui {

class AreaDefinitionTool;
class DistanceMarkerTool;
class DeviceLumoraImageFlow;
struct DeviceLumoraLinks;

// Makes the records the node hands over queueable; the model's constructor calls it.
void registerLumoraMetaTypes();

class DeviceLumora : public DeviceBase, public AuxPortHost, public views::SonarCapabilities {
    Q_OBJECT
public:
    explicit DeviceLumora(const DeviceType& type, QObject* parent = nullptr);
    ~DeviceLumora() override;

    // ---- model tables for this model's type ----
    bool supportsFeature(int feature) const override;
    virtual int getModelTypeId() const { return typeId(); }
    int getFrequencyCount() const;
    double maxRange() const;

    // ---- the whole configuration ----
    const console::LumoraConfig& lumoraConfig() const { return m_config; }
    console::ApertureConfig apertureConfig() const;
    console::LumoraGainConfigArray gainConfig() const;
    const console::LumoraMainPortConfig& serialConfig() const { return m_serial; }
    const console::LumoraAuxConfig& auxConfig(int index) const { return m_aux[index == 1 ? 1 : 0]; }

    // ---- values ----
    double range() const { return m_config.range; }
    int gain() const { return m_config.gain; }
    double startAngle() const { return m_config.apertureStart; }
    double endAngle() const { return m_config.apertureEnd; }
    int chirpMode() const { return static_cast<int>(m_config.chirpMode); }
    int frequencyMode() const { return static_cast<int>(m_config.frequency.frequencyMode); }
    int pingRunMode() const { return static_cast<int>(m_config.pingMode); }
    bool autoPingRunMode() const { return m_autoPingRunMode; }
    uint interPingPeriod() const { return m_config.interPingPeriodMs; }
    int sosMode() const { return m_sosMode; }
    float sosInUse() const { return m_config.fixedSpeedOfSound; }
    float fixedSos() const { return m_fixedSos; }
    float getSpeedOfSound() const;
    bool gridDrawn() const { return m_drawGrid; }
    bool labelsDrawn() const { return m_drawLabels; }
    const QString& palette() const { return m_palette; }
    const QString& renderer() const { return m_renderer; }
    bool dualDisplay() const { return m_dualDisplay; }
    double combinedDistance() const { return m_combinedDistance; }
    float zScale() const { return m_zScale; }
    bool gainAssist() const { return m_gainAssist; }
    bool ahrsDisabled() const { return m_ahrsDisabled; }
    bool sonarPower() const { return m_sonarPower; }
    double brightness() const { return m_brightness; }
    int vdslNoiseLevel() const { return m_vdslNoiseLevel; }
    bool simultaneousPing() const { return m_simultaneousPing; }
    const QString& hostIpAddress() const { return m_hostIpAddress; }
    uint32_t sonarIpAddress() const { return m_sonarAddress; }
    uint32_t sonarSubnetMask() const { return m_sonarSubnet; }
    bool headActive() const { return m_headActive; }
    bool geometryChanged() const { return m_geometryChanged; }

    // ---- what the node delivered (the image path and status components take it from here) ----
    int imageCount() const { return m_imageCount; }
    int statusCount() const { return m_statusCount; }
    // The pings the back end counted lost for this sonar; -1 until it reported.
    qint64 lostPings() const { return m_lostPings; }
    // Pings the window received and did not draw: a newer one came before the
    // GUI thread took them (LatestFrame) or before a view showing the sonar
    // painted them. Apart from the pings lost on their way (lostPings).
    std::uint64_t pingsNotDrawn() const;
    // The part of pingsNotDrawn that never reached the model: pings the back
    // end handed over that a newer one replaced before the GUI thread took them.
    std::uint64_t pingsReplacedBeforeTaken() const;
    // The node's live frames reach the model here, on the GUI thread: the
    // newest one waiting, older ones not taken counted as not drawn.
    void takeLatestFrame(::lumora::LatestFrame& latest);
    const CTgtImg& currentImage() const;
    // The frame the views draw (the display filter's image while the
    // filters are on), null while there is none; imageSerial() changes
    // whenever it does.
    const CTgtImg* imageToShow() const;
    std::uint64_t imageSerial() const;
    const VQF::LumoraStatusRecord& lastStatus() const { return m_lastStatus; }
    // Forgets the current image (a head outside the active sectors shows nothing).
    void clearImage();

    // ---- DeviceBase ----
    // A passive sonar (replayed or remote) takes the mounting and display
    // options last kept on this computer for its name.
    void setDeviceID(std::uint32_t id) override;
    bool canControl() const override;
    bool hasSiblings() const override;
    // Entering replay starts the tracking the settings ask for when no tracker
    // runs; leaving it switches tracking off.
    void setReplayMode(bool replay) override;
    void applyConfiguration() override;
    void saveSettings(boost::property_tree::ptree& node) const override;
    void loadSettings(const boost::property_tree::ptree& node) override;
    QVariant onGetProperty(gui::EPropertyType key) override;

    // The sonar's own settings record as the model holds it now, gathered
    // from the components that keep its values.
    devset::DeviceLumoraSettings settingsRecord() const;
    // The transmit pulse options the panel keeps in the record: the automatic
    // switch, and the multiplier of the range (1-4) used while it is off.
    void setAutoTxPulseLength(bool on);
    void setTxPulseLengthIndex(int index);
    bool autoTxPulseLength() const { return m_settingsRecord.autoPulseLengthEnabled; }
    int txPulseLengthIndex() const { return static_cast<int>(m_settingsRecord.manualPulseLengthMultiplier); }
    // 0 wide, 1 narrow (key 104).
    void setVerticalBeamMode(int mode);
    int verticalBeamMode() const { return m_settingsRecord.verticalBeamMode; }

    // ---- change operations (each: equal value → nothing; store; announce) ----
    void changeRange(double metres);
    void changeGain(double percent);
    void changeAperture(double width);
    void changeApertureStart(double degrees);
    void changeApertureEnd(double degrees);
    void changeFrequencyMode(int mode);
    void changeFrequencyAutoRange(double metres);
    void changeSector(int sector);
    void changeChirpMode(int mode);
    void changePingRunMode(int mode);
    void changeInterPingPeriod(uint period);
    void changePerformanceLevel(int level);
    void changeDataCompression(bool on);
    void changeRleThreshold(int percent);
    void changeStayAliveTime(int time);
    void changeManualTxPulseLength(int length);
    void changeH264Compression(bool on);
    void changeImprovedRangeResolution(bool on);
    void changeLongRangeLFUpdateRate(bool on);
    void changeNoiseReduction(bool on);
    void changeSimulateAdc(bool on);
    void changeOutOfWaterOverride(bool on);
    void changeTransmitOverride(bool on);
    void changeTxMark(int mark);
    void changeSaturationFilter(bool on);
    void changeSaturationFilterSens(uint level);
    void changeSaturationFilterLevel(uint level);
    void changeMaxFrameRate(uint framesPerSecond);
    void changeVdslNoiseLevel(int level);
    void changeSimultaneousPing(bool on);
    void changeStatusBroadcast(bool on);
    void changeGainAssist(bool on);
    void changeDrawGrid(bool on);
    void changeDrawLabels(bool on);
    void changePalette(const QString& name);
    void changeRendererName(const QString& name);
    void changeBrightness(double value);
    void changeSonarPower(bool on);
    void changeAhrsDisabled(bool disabled);
    void changeSosFixed(float value);
    void changeExternalTTL(bool on);
    void applyAutoPingRunMode(bool trigger);
    // Stops pinging (ping run mode 0) or resumes the mode it had. The serial sonars
    // (15, 56, 65) first have their front-end power-downs switched and are given
    // `pingSuspendDelayMs` to settle; the GUI thread is never put to sleep for it.
    void suspendPinging(bool suspend);
    void setPingSuspendDelayMs(int ms) { m_pingSuspendDelayMs = ms; }
    void changeSerialConfig(bool autoNegotiate, int baudRate);
    void changeSerialPortMode(int mode);
    void changeConnectionPort(int type, const QString& port);
    void changeAuxPortEnabled(uint index, bool enabled);
    void changeAuxPortRoute(uint index, const QString& portName);
    void changeAuxPortDecodeMode(uint index, bool on);
    void changeAuxPortTimestamps(uint index, bool on);
    void changeAuxPortMode(uint index, int mode);
    void changeAuxPortBaudRate(uint index, int baud);
    void changeAuxPortProcessor(uint index, int processor);
    void changeRangeLineFilterMode(uint mode);
    void changeScreenLockPixels(int pixels);
    // The sonar's own address as the status reports it (the status component sets it).
    void setSonarAddress(uint32_t address, uint32_t subnet);
    void changeHostIpAddress(const QString& address);
    void changeR165Config(const console::LumoraR165Config& config);
    void changeR140Beamformer(uint32_t mode);
    virtual void setSosMode(int mode);
    void setFixedSos(float value);

    // Pure: the rectangle of an acoustic-zoom window (ranges in metres, bearings in degrees).
    static QRectF zoomAreaRect(double r0, double r1, double b0, double b1);
    // Pure: the bearing in degrees of `point` seen from `origin` with `headingDeg`; range out.
    static double cartesianToPolar(double px, double py, double ox, double oy, double headingDeg, double& range);
    virtual double toHeadBearing(double bearing) const { return -bearing; }
    virtual bool isSectorSlave() const { return false; }
    virtual bool isGroupedSlave() const { return false; }

public slots:
    void onSetProperty(gui::EPropertyType key, QVariant value) override;
    // One frame from the node; hands it to the image path (counted here).
    virtual void onSetImage(const CTgtImg& image);
    // One status record from the node; hands it to the status component.
    virtual void onSetLumoraStatus(VQF::LumoraStatusRecord status);
    // The back end's count of the sonar's lost pings.
    void onSetLostPings(uint count);
    // A view replaced an image of this sonar it had not painted yet.
    void onImageNotDrawn();
    virtual void onSetGainConfig(int gainSet, console::LumoraGainConfig config);
    void onConnectedToNode();
    void onOnline(bool isOnline);
    void onSetBatteryStatus(double percentRemaining);
    void onSetCompassRecord(VQF::CompassDataRecord record);
    void onSetGPSRecord(VQF::GpsDataRecord record);
    void onDiverButtonPressed(console::ELumoraDiverButton button);
    void onDiverMessageReceived(std::string message);
    void onDiverTargetReceived(double x, double y, double z);
    void onMeasurementToolCoordinateReceived(console::LumoraMeasurementPos pos);
    void onSetRZDAuxPortDataOnREMV4(bool online);
    void onSetRZDRebootSonar();
    void onProcessRatDataMsg(QByteArray record);

signals:
    // whole records
    void lumoraConfigChanged(console::LumoraConfig config);
    void gainConfigChanged(console::LumoraGainConfigArray config);
    void frequencyConfigChanged(console::LumoraFrequencyConfig config);
    void apertureChanged(console::ApertureConfig config);
    void acousticZoomChanged(LmrAcousticZoomConfig config);
    void serialConfigChanged(console::LumoraMainPortConfig config);
    void lumoraR165Changed(console::LumoraR165Config config);
    void configureAuxPort(console::LumoraAuxConfig config);
    void updateAuxPortDevice(uint deviceID, uint auxPortIndex);
    // single settings
    void rangeChanged(double range);
    void gainChanged(double gain);
    void txMarkConfigChanged(uchar txMark);
    void improvedRangeResolutionEnabled(bool enabled);
    void longRangeLFUpdateRateEnabled(bool enabled);
    void chirpModeChanged(uint mode);
    void frequencyModeChanged(int mode);
    void frequencyAutoRangeChanged(double range);
    void pingRunModeChanged(uint mode);
    void interPingPeriodChanged(uint period);
    void performanceLevelChanged(uint level);
    void screenLockPixelsChanged(uint pixels);
    void setDataCompressionOnChanged(bool enabled);
    void rleThresholdChanged(ushort percent);
    void stayAliveTimeChanged(ushort time);
    void sosModeChanged(int sosMode);
    void sosChanged(float sos);
    void sosFixedChanged(float sos);
    void setDisableAFEPowerdowns(bool setDisabled);
    void vdslNoiseLevelChanged(uint level);
    void simulateAdcEnabled(bool enabled);
    void outOfWaterOverrideEnabled(bool enabled);
    void transmitOverrideEnabled(bool enabled);
    void h264CompressionEnabled(bool enabled);
    void noiseReductionEnabled(bool enabled);
    void simultaneousPingEnabled(bool enabled);
    void lumoraR140BeamformerChanged(uint mode);
    void sectorChanged(int sector);
    void setSaturationFilter(bool enabled);
    void setSaturationFilterSens(uint level);
    void setSaturationFilterLevel(uint level);
    void setManualTxPulseLength(uint value);
    void setMaxFrameRate(uint maxFrames);
    void enableAHRS(bool enabled);
    void unitSystemChanged(uchar uSystem);
    // network, power and display commands
    void setSonarOnline(bool online);
    void sonarIpAddressChanged(uint address, uint subnet, bool broadcastStatus, bool broadcastPing, bool connectOnly);
    void hostIpAddressChanged(QString hostIpAddress);
    void rebootSonar();
    void setSonarPower(bool powerOn);
    void shutdownSubSeaComputer();
    void BrightnessChanged(double value);
    void drawLabels(bool enabled);
    void drawGrid(bool enabled);
    void attachToNode(ushort nodeID);
    void requestSurfaceConfig();
    void setRemV4TrackingOutput(std::string sentence);
    // diver display
    void diverMessageSend(std::string message);
    void diverTargetSend(double x, double y, double z);
    void diverPaletteSend(std::string palette);
    void diverMeasurementPosSend(console::LumoraMeasurementPos pos);
    void setDepthAsTextOnlyChange(bool on);
    // what arrived from the node, for the components
    void imageReceived(const CTgtImg& image);
    void statusReceived(const VQF::LumoraStatusRecord& status);
    // Announced when the count changes (and with the first one reported).
    void lostPingsChanged(uint count);
    void pingsNotDrawnChanged(quint64 count);
    void batteryStatusChanged(double percentRemaining);
    void diverButtonPressed(int button);
    void diverMessageReceived(QString message);
    void diverTargetReceived(double x, double y, double z);

    // ---- status and position: handed to their components ----
public:
    // The status and navigation components (DeviceLumoraLinks.h).
    DeviceLumoraLinks& links() { return *m_links; }
    // The display gain set against the recorded gain (ePropertyRendererValue).
    double rendererValue() const { return m_rendererValue; }
    bool drawInvertX() const { return m_drawInvertX; }
    float freshWaterSos() const { return m_freshWaterSos; }
    float seaWaterSos() const { return m_seaWaterSos; }
    // Of firmware component 2 or 4, as the last status record reported it.
    std::uint16_t firmwareVersion(int component) const;
    // What the sonar runs against the firmware files at hand; the firmware
    // update dialog runs its steps through it and the node.
    virtual DeviceFirmware& deviceFirmware() { return m_firmware; }

public slots:
    void onSetGpsSource(std::string source);
    void onSetHeadingSource(std::string source);
    void onSetGpsOffsetX(double metres);
    void onSetGpsOffsetY(double metres);
    void onSetGpsOffsetZ(double metres);
    void onHibernateTimer();
    // The controller's Ethernet-adapter entries, which the status checks search.
    void onEthPortsUpdated(QStringList ethPorts) override;
public:
    const QStringList& ethernetPorts() const { return m_ethPorts; }
    // The own compass (or the auxiliary compass of this sonar) joined the device list.
    bool compassAttached() const override { return m_compassAttached; }
    void attachedCompassOnline(bool online) override { onSetCompassOnline(online); }
    // The device controller's numbered serial ports: the name of port `number`, if listed.
    static void setComPortLookup(std::function<std::optional<QString>(int number)> lookup);
    // Starts the program's recording (the logger controller's).
    static void setRecordingStarter(std::function<void()> start);
    // The last replayed frame shown, 0 until a replay showed one.
    int replayFrameIndex() const;
    // Quietly, as a snap does: the geometry is recomputed, nothing announced.
    void setMountingHeadingQuietly(double degrees);
public slots:
    void onSetNavDataMsg(QByteArray fix);
    void onDeviceLabelChanged(QString label, QString oldLabel);
    void onCoordTypeChanged(int coordType);
    void onGenericNodeAdded(ushort nodeID);

signals:
    void processGPSRec(VQF::GpsDataRecord record, TP3S offsets);
    void processCompassRec(VQF::CompassDataRecord record);
    void gpsOffsetChanged(double x, double y, double z);
    void showDepthGauge(bool show);
    void lumoraStatusChanged();
    void ethPortsUpdated(QStringList ethPorts);

private:
    friend class DeviceLumoraStatusHost;
    void applyPendingFixedPosition();
    void placeAtStoredFixedPosition();

    void connectProjectSettings();

    std::unique_ptr<DeviceLumoraLinks> m_links;
    std::array<std::uint16_t, 2> m_firmwareVersions {};
    DeviceFirmware m_firmware;
    QStringList m_ethPorts;
    bool m_compassAttached = false;

protected:
    void announce(int key, const QVariant& value);
    void auxPortChanged(uint index, bool alwaysSend);
    // A group keeps what its heads report without announcing it back to them.
    void storeStatusRecord(const VQF::LumoraStatusRecord& status)
    {
        ++m_statusCount;
        m_lastStatus = status;
    }
    void storeDrawGrid(bool on) { m_drawGrid = on; }
    void storeDrawLabels(bool on) { m_drawLabels = on; }

    // Aligned so that the packed record's fields sit at their natural alignment.
    alignas(8) console::LumoraConfig m_config;

private:
    void applyModelDefaults();
    // The record's node ("device_lumora_settings", the distance marker beside
    // it) and the aux-port list (DeviceLumoraSettingsRecord.cpp).
    void saveSettingsRecord(boost::property_tree::ptree& node) const;
    void loadSettingsRecord(const boost::property_tree::ptree& node);
    void saveAuxPorts(boost::property_tree::ptree& node) const;
    void loadAuxPorts(const boost::property_tree::ptree& node);
    // The routing a load read, handed to the outputs once the load is done.
    void applyLoadedRouting();
    // The sonar's own "target_tracking_settings" node (DeviceLumoraTrackingRecord.cpp).
    void saveTrackingSettingsRecord(boost::property_tree::ptree& node) const;
    void loadTrackingSettingsRecord(const boost::property_tree::ptree& node);
    void applyTrackingSettingsRecord(const tracking::settings::TargetTrackingSettings& record);
    void applyDefaultTrackingSettings();
    // The tracking the settings ask for: the last switch of the tracking
    // state, or what a project held; replay starts it.
    bool m_trackingAskedFor = false;
    // The node the project held: what the model does not steer (the
    // automatic and trained-model groups, the lanes of the gates, ...) is
    // written back as it was read.
    std::shared_ptr<const tracking::settings::TargetTrackingSettings> m_loadedTrackingRecord;

    // The record's fields that no component holds (the speed-of-sound
    // source, the vertical beam and the pulse options).
    devset::DeviceLumoraSettings m_settingsRecord;
    std::optional<console::RemV4OutputRequest> m_loadedRouting;

    console::LumoraMainPortConfig m_serial;
    std::array<console::LumoraAuxConfig, 2> m_aux;
    int m_sosMode = 0;
    float m_fixedSos = 1500.0f;
    float m_measuredSos = 1500.0f;
    float m_freshWaterSos = 1450.0f;
    float m_seaWaterSos = 1500.0f;
    bool m_drawGrid = true;
    bool m_drawLabels = true;
    bool m_drawInvertX = false;
    bool m_drawInvertY = false;
    bool m_dualDisplay = false;
    double m_combinedDistance = 7.5;
    QString m_palette = QStringLiteral("Spectrum");
    QString m_renderer = QStringLiteral("Default");
    float m_zScale = 0.01f;
    bool m_gainAssist = false;
    double m_rendererValue = 0.0;
    bool m_geometryChanged = true;
    bool m_freezeDisplay = false;
    double m_brightness = 1.0;
    int m_connectionType = 0;
    int m_vdslNoiseLevel = 0;
    bool m_autoPingRunMode = false;
    bool m_externalTrigger = false;
    int m_screenLockPixels = 800;
    int m_savedPingRunMode = 0;
    int m_pingSuspendDelayMs = 500;
    unsigned m_pingSuspendGeneration = 0;
    QString m_hostIpAddress;
    uint32_t m_sonarAddress = 0;
    uint32_t m_sonarSubnet = 0;
    bool m_headActive = true;
    bool m_ahrsDisabled = false;
    bool m_sonarPower = true;
    bool m_simultaneousPing = false;
    bool m_depthAsTextOnly = false;
    int m_imageCount = 0;
    std::uint64_t m_imageSerial = 0;
    int m_statusCount = 0;
    qint64 m_lostPings = -1;
    VQF::LumoraStatusRecord m_lastStatus;

    // ---- position, connection, display and output operations ----
    // (DeviceLumoraPosition.cpp, DeviceLumoraConnection.cpp, DeviceLumoraDisplay.cpp, DeviceLumoraOutputs.cpp)
public:
    // Where the sonar is mounted; the model follows its changes (onDevicePositionChanged).
    DevicePosition& devicePosition() { return *m_position; }
    const DevicePosition& devicePosition() const { return *m_position; }
    // The mounting transform of the position, as last applied.
    const QMatrix4x4& sonarTransform() const { return m_sonarTransform; }
    // Turns the mounting heading to +90 (vertical, upward), -90 (vertical, downward) or 0.
    void snapMountingAngle(bool vertical, bool upward);
    bool useFixedReference() const;
    app::CLatLong fixedPosition() const;
    int modemSource() const;
    const std::string& gpsSource() const;
    const std::string& headingSource() const;
    TP3S gpsOffsets() const;

    // Ping broadcast of the sonar: compared with what its last status reports.
    void changePingBroadcast(bool on);
    bool pingBroadcast() const;
    bool statusBroadcast() const;
    // The broadcast switches as the sonar reports them: kept, nothing is sent.
    void storeStatusBroadcast(bool on);
    void storePingBroadcast(bool on);
    // Display-broadcast mode: the address and mask the sonar is reached at
    // and a programming request waits with (first octet low; 0 = none), and
    // the panel's lock on editing them (locked until the user unlocks).
    uint32_t programmingAddress() const;
    uint32_t programmingMask() const;
    bool programmingLocked() const { return m_programmingLocked; }
    void setProgrammingLocked(bool locked) { m_programmingLocked = locked; }
    // 0 Ethernet, 1 the sonar's own serial adapter, 2 another serial port.
    int connectionType() const { return m_connectionType; }
    QString connectionPort() const;
    // This computer's serial ports, as the device controller lists them.
    const QStringList& serialPorts() const { return m_serialPorts; }
    void onPortsUpdated(QStringList ports) override;
    const std::string& lumoraName() const { return m_lumoraName; }
    // The sensors the aux ports' settings name (the controller keeps their models in step).
    bool auxPortHasDevice(unsigned port) const override;
    // 39 compass (processor 1), 40 altimeter (processor 3), else 0; 0 for a port above 1.
    int getAuxPortDeviceType(unsigned port) const override;
    bool isAhrsEnabled() const override { return !m_ahrsDisabled; }
    Kind auxHostKind() const override { return Kind::ImagingSonar; }
    int auxPortBaudRate(unsigned port) const override { return port <= 1 ? int(m_aux[port].baud) : 0; }
    void suspendPingingForAuxSensor(bool suspend) override { suspendPinging(suspend); }

    void changeDualDisplay(bool on);
    void changeInvertX(bool on);
    void changeCombinedDistance(double metres);
    void changeZScale(float scale);
    bool depthAsTextOnly() const { return m_depthAsTextOnly; }
    bool showFreezeButton() const { return m_showFreezeButton; }
    bool freezeDisplay() const { return m_freezeDisplay; }
    bool displayFiltersEnabled() const;
    int filterAveraging() const;
    int filterMovement() const;
    int filterPersistence() const;
    app::DynamicRange& dynamicRange() { return *m_dynamicRange; }
    const app::DynamicRange& dynamicRange() const { return *m_dynamicRange; }

    // The data-output routing as stored, and the operations the panel builds it with.
    const console::RemV4OutputRequest& remV4Config() const;
    void storeAndSendRemV4Config(const console::RemV4OutputRequest& config);
    // (baud rate, port name) of another imaging sonar's serial output; (9600, "") when none.
    std::pair<int, std::string> findOtherLumoraDevices(bool anyDevice) const;
    uint pkrvtrFrame() const;
    uint pkrvtrRate() const;
    bool viewPkrvtr() const;
    bool viewUdp() const;

    // Tracking state as the tracking panel reads it; parameter blocks go
    // through imageFlow().tracking() (DeviceLumoraImageFlow.h).
    bool targetTrackingEnabled() const;
    int targetTrackingType() const;
    bool dataBaseDisplay() const { return m_dataBaseDisplay; }

public slots:
    virtual void onDevicePositionChanged();
    void onSetUseFixedReference(bool useFixed);
    void onSetFixedLatitude(double degrees);
    void onSetFixedLongitude(double degrees);
    void onSetFixedPosition(app::CLatLong position);
    void onSetModemSource(int index);
    void onSetCompassOnline(bool online);
    void onSetAttachToNode(ushort nodeID);
    void onEnvironmentalSosChanged(double sos);
    void onSetSonarIpAddress(uint address, uint subnetMask, bool connectOnly = false);
    void onSetLumoraName(QString lumoraName);
    virtual void onRebootSonar();
    void onSetSonarPower(bool powerOn);
    void onSetShowDepthTextOnly(bool enabled);
    void onSetShowFreezeButton(bool enabled);
    void onSyncFreezeButtonVisibleState(bool visible);
    void onSetSelectTemplate(bool selectTemplate);
    void onSetSelectTarget(QVector3D selectionPoint);
    void onSetDetectedTargetsColour(QColor colour);
    void onSetTargetsColour(QColor colour);
    void onSetDataBaseDisplay(bool displayDB);

signals:
    void setMountingMode(int mode);
    void portsUpdated(QStringList ports);
    void dualDisplayUpdated(bool enabled);
    void setFreezeDisplay(bool enabled);
    void setFreezeButtonVisible(bool visible);
    void diverTargetEnabled(bool enabled);

private:
    std::unique_ptr<DevicePosition> m_position;
    std::unique_ptr<app::DynamicRange> m_dynamicRange;
    QMatrix4x4 m_sonarTransform;
    int m_announcedMountingMode = 0;
    std::string m_lumoraName;
    bool m_programmingLocked = true;
    QStringList m_serialPorts;
    bool m_showFreezeButton = false;
    bool m_freezeButtonVisible = false;
    bool m_dataBaseDisplay = false;
    bool m_rzdAuxPortOnRemV4 = false;
    // Takes the position's transform and mounting mode; announces the mode when it changed or `announceMode`.
    void applyDevicePosition(bool announceMode);
    // A point of the view in the current image: false outside it.
    bool worldToPixel(const app::Vec3& point, int& rangeLine, int& beam) const;
    // The mounting position and the dynamic range, each in its own node.
    void saveDisplaySettings(boost::property_tree::ptree& node) const;
    void loadDisplaySettings(const boost::property_tree::ptree& node);
    // The speed-of-sound keys: the mode, the value in use and what the sonar
    // uses; the fixed value is the settings record's (DeviceLumoraSpeedOfSound.cpp).
    void saveSpeedOfSound(boost::property_tree::ptree& node) const;
    void loadSpeedOfSound(const boost::property_tree::ptree& node);

    // ---- the image flow: frames, tracking, zoom, diver exchanges, data outputs ----
    // (DeviceLumoraImage.cpp, DeviceLumoraTracking.cpp)
public:
    DeviceLumoraImageFlow& imageFlow() { return *m_imageFlow; }
    const DeviceLumoraImageFlow& imageFlow() const { return *m_imageFlow; }
    double framesPerSecond() const;
    double dataRate() const;
    bool imageReceived() const;
    // Frames refused by validation since construction.
    std::uint64_t droppedFrames() const;
    // Re-validates the acoustic zoom after an aperture, range or frequency change.
    void updateAcousticZoom();
    // The mounting mode of the sonar's position: 1 shows the rows mirrored.
    void setImageMountingMode(int mode);
    void setDisplayFiltersEnabled(bool on);
    void setFilterAveraging(int level);
    void setFilterMovement(int level);
    void setFilterPersistence(int level);
    bool hasSerialRemV4Output() const;
    // Only the reporting head of a group announces frame rate, time and speed of sound.
    virtual bool isReportingHead() const { return true; }

public slots:
    void onSetReplayFrame(int frameIndex);
    void onSetAcousticZoomArea(QRectF area);
    void onZoomPan(QVector3D offset);
    void onZoomScroll(QVector3D world, int delta);
    void onSetTargetTrackingState(bool enabled);
    void onSetTargetTrackingType(int type);
    void onSetTargetTrackingMode(uint index);
    void onSetShowDetectedTargets(bool show);
    void onSetMatchTemplateMethod(uint index);
    void onChangeActiveTrackingState();
    void onSetKorrantAlertDistance(bool tooClose);
    void onSetRemV4Output(console::RemV4OutputRequest config);
    void onSetPKRVTRFrequency(uint rate);
    void onSetPKRVTRFrame(uint frame);
    void onSetViewPKRVTR(bool visible);
    void onSetViewUDP(bool visible);
    void onDiverModeTimeOut();
    void onSetBrightnessControl(int brightness);
    void onMeasurementToolCoordinateChanged(std::vector<QVector3D> points, QVector3D cameraPos, char toolType,
                                            char toolMode);

signals:
    void framesPerSecondChanged(double fps);
    void imageTimeChanged(double imageTime);
    void newImageUpdate();
    void setRemV4Config(console::RemV4OutputRequest config);
    void setTargetTrackingState(bool enabled);
    void setPipeDetectionTrackingActive(bool active);
    void setDetectedTargetsColour(QColor colour);
    void trackingSensitivityChanged(uint sensitivity);
    void validateAcousticZoomArea();
    void zoomPan(QVector3D offset);
    void zoomScroll(QVector3D world, int delta);
    void diverOpModeChanged(int diverOpMode, QVariant value);
    void displayDiagnostics(bool enabled);
    void measurementToolCoordinateReceived(std::vector<QVector3D> points, char toolType, char toolMode);

private:
    friend class DeviceLumoraImageFlow;
    void onHandleImage(const CTgtImg& frame);
    void announceChirpAndFrequency(const CTgtImg& image);
    void tellPingsNotDrawn();
    void updateImageGeometry(const CTgtImg& image);
    void adoptFrameSettings(const CTgtImg& image);
    // Defined with the flow, so that the model's own files need not see it.
    struct ImageFlowDeleter {
        void operator()(DeviceLumoraImageFlow* flow) const;
    };
    using ImageFlowPtr = std::unique_ptr<DeviceLumoraImageFlow, ImageFlowDeleter>;
    ImageFlowPtr makeImageFlow();

    // ---- tracking records, pipe-lay display, distance marker, trencher mode, node and unit hooks ----
    // (DeviceLumoraTrackingSettings.cpp, DeviceLumoraPipeDetection.cpp, DeviceLumoraTrencher.cpp,
    //  DeviceLumoraNodeHooks.cpp)
public:
    // The tracking records as the tracking panel reads them back whole.
    const lumora::TrackerParameters& clickAndTrackParameters() const;
    const lumora::TrackerParameters& pipeDetectionParameters() const;
    const lumora::KorrantSettings& korrantSettings() const { return m_korrantSettings; }
    QColor targetsColour() const;          // click and track
    QColor pipeDetectionColour() const;
    bool showDetectedTargets() const;
    uint targetTrackingMode() const;
    uint matchTemplateMethod() const;
    bool selectingTemplate() const;
    const lumora::TemplateImage& templateImage() const;
    // The pipe-lay monitoring display's settings (the gate and parameters are the tracking control's).
    lumora::PipeDetectionSettings pipeDetectionSettings() const;
    int pipeDetectionMethod() const;
    bool pipeGraphic() const;
    // The pipe template file in the template-images folder (into `path`);
    // false when the folder or the file does not exist.
    bool writeTemplateImage(QString& path) const;

    // The distance marker: its switch and settings are the model's; the tool is the toolbar's.
    bool trencherMode() const { return m_trencherMode; }
    bool distanceMarkerEnabled() const { return m_distanceMarkerEnabled; }
    const devset::DistanceMarkerSettings& distanceMarkerSettings() const { return m_distanceMarker; }
    QSharedPointer<DistanceMarkerTool> distanceMarkerTool() const { return m_distanceMarkerTool; }
    // Keeps the tool (releasing an earlier one), gives it the model's settings
    // and switch, and follows its dragged points.
    void setDistanceMarkerTool(QSharedPointer<DistanceMarkerTool> tool);
    // The program's recording control as every sonar's diver menu uses it.
    using DiverRecorder = LumoraDiverRecorder;
    static void setDiverRecorder(DiverRecorder recorder);
    // A finished recording has been archived: a shutdown a diver confirmed
    // while it ran goes ahead (on success).
    static void onRecordingArchived(bool success);
    // Where onNodeAdded finds the program's devices, in the device list's
    // order; the device controller installs it (none: nothing is attached).
    static void setNodeHookupSource(std::function<std::vector<lumora::NodeHookupDevice>()> source);

public slots:
    // An altimeter's value: moves the marker to that height when the tool
    // follows the sensor and nothing holds the marker still.
    void onBroadcastAltimeterValue(double altitude);
    void onSetClickAndTrackParameters(gui::lumora::TrackerParameters parameters);
    void onSetKorrantParameters(gui::lumora::KorrantParameters parameters);
    void onSetTargetTrackingKorrantSettings(gui::lumora::KorrantSettings settings);
    void onSetPipeDetectionParameters(gui::lumora::TrackerParameters parameters);
    // 0 automatic, 1 template match, 2 contrast.
    void onSetPipeDetectionMethod(int method);
    // On with a gate of fewer than 3 points: "Not enough points!", and it stays off.
    void onSetPipeDetectionDisplay(bool displayPipeGraphic);
    void onSetPipeDetectionDisplayUTC(bool displayUTC);
    void onSetPipeDetectionHistogram(uint histogramSize);
    void onSetPipeDetectionTargetColour(QColor colour);
    // The tracking area while a template is being selected, else the pipe-detection gate.
    void onSetAreaDefinitionPoints(std::vector<app::Vec3> points);
    void onSetAreaDefinitionEnabled(bool enabled);
    void onSetAreaDefinitionActive(bool active);
    void onSetAreaDefinitionColour(QColor colour);
    void onSetDistanceMarkerEnabled(bool enabled);
    void onSetDistanceMarkerSettings(devset::DistanceMarkerSettings settings);
    // Another model's marker state, relayed by the toolbar: stored, nothing emitted.
    void onSyncDistanceMarker(bool enabled, devset::DistanceMarkerSettings settings);
    void onSyncTrencherModeState(bool enabled);
    // A node joined: attaches to the position, heading and modem sources' nodes.
    void onNodeAdded();
    void onSetUnitSystem(uchar uSystem);
    void onSetTxMarkConfig(uchar txMark);

private slots:
    void onSetSetPointPosition(devset::CV3 position);
    void onSetDistanceMarkerPosition(devset::CV3 position);

signals:
    void setPipeDetectionSettings(gui::lumora::PipeDetectionSettings settings);
    void pipeGraphicToggled(bool enabled);
    void setTemplateImage(gui::lumora::TemplateImage templateImage);
    void syncDistanceMarker(bool enabled, devset::DistanceMarkerSettings settings);
    void updateTrencherMode();
    // Every listener reads the model's values again (after a project's settings are loaded).
    void reloadSettings();

private:
    // Key 92: mirrors the image, turns the mounting to 180 degrees, shows the
    // freeze button and inverts the distance marker.
    void applyTrencherMode(bool on);
    // Key 66: the pipe graphic, refused with a gate of fewer than 3 points.
    void applyPipeGraphic(bool on);
    void showNotEnoughPointsWarning();
    // The mounting and the grid and label switches by display name, in the
    // platform settings store (DeviceLumoraPlatformSettings.cpp).
    void savePlatformSettings() const;
    void loadPlatformSettings();

    lumora::KorrantSettings m_korrantSettings;
    bool m_pipeDisplayUTC = true;
    unsigned m_pipeHistoryLength = 30;
    bool m_trencherMode = false;
    bool m_distanceMarkerEnabled = false;
    devset::DistanceMarkerSettings m_distanceMarker;
    QSharedPointer<DistanceMarkerTool> m_distanceMarkerTool;

    // ---- acoustic zoom and area tool (DeviceLumoraZoom.cpp) ----
public:
    static constexpr int kAcousticZoomEnabledKey = 13;
    // The rectangle the zoom view shows, world metres; null until first set.
    QRectF zoomArea() const;
    // The rectangle that bounds the whole fan at the type's widest field of view.
    QRectF getZoomRect() const;
    bool zoomAreaOverlapsSector(QPointF offset) const;
    // The switch of the zoom settings: the sonar images the chosen sector finer.
    bool acousticZoomEnabled() const;
    // Types with the acoustic zoom only, and only on a change: switches the
    // zoom and announces it (key 13), which shows or hides the zoom view.
    void changeAcousticZoomEnabled(bool on);
    // A view point in the sonar plane: taken to the sonar's mounting depth
    // along the camera's ray, turned about the mounting origin by the
    // mounting heading, mirrored in x while the image is drawn inverted.
    QVector3D viewToSonarPoint(QVector3D point, QVector3D cameraPos) const;
    // The tool that outlines the tracking area or the pipe-detection gate on
    // the image; shared with the views' renderers and the settings panel.
    std::shared_ptr<AreaDefinitionTool> areaDefinitionTool() const { return m_areaTool; }
    // Points the tool at the area the tracking application edits now.
    void applyAreaDefinitionTool();

private:
    // The zoom settings and zoom area of a project (types with the zoom only).
    void saveAcousticZoomSettings(boost::property_tree::ptree& node) const;
    void loadAcousticZoomSettings(const boost::property_tree::ptree& node);
    std::shared_ptr<AreaDefinitionTool> makeAreaDefinitionTool();
    std::shared_ptr<AreaDefinitionTool> m_areaTool = makeAreaDefinitionTool();

    // -- super sampling: each frame registered onto the previous and averaged
    // (DeviceLumoraSuperSampling.cpp) --
public:
    // The switch and the upscale factor the toolbar writes (1, 2 or 5), and
    // the largest registration error accepted.
    bool superSamplingEnabled() const { return m_superSamplingOn; }
    void setSuperSamplingEnabled(bool on);
    float superSamplingFactor() const { return m_superSamplingFactor; }
    void setSuperSamplingFactor(float factor);
    float registrationErrorLimit() const { return m_registrationErrorLimit; }
    void setRegistrationErrorLimit(float limit);
    // The settings panel's Development tab writes both directly: the
    // super-resolution error is the registration error limit; the switch
    // shows the registration histories over the sonar view (developer mode).
    float superResolutionError() const { return m_registrationErrorLimit; }
    void setSuperResolutionError(float error) { setRegistrationErrorLimit(error); }
    bool superResolutionDiagnostics() const { return m_superResolutionDiagnostics; }
    void setSuperResolutionDiagnostics(bool on) { m_superResolutionDiagnostics = on; }
    // Newest first, at most 30 each: what each registration took (ms) and
    // the frames dropped while it ran.
    std::vector<double> registrationDurationsMs() const;
    std::vector<int> registrationSkippedFrames() const;

signals:
    // To the registration worker on its own thread: pOut receives pImg2
    // aligned onto pImg1.
    void doregistration(double* pOut, double* pImg1, double* pImg2, int width, int height, double upscaleFactor,
                        double regError);

private slots:
    void onRegistrationComplete(bool success);

private:
    struct Registration;
    struct RegistrationDeleter {
        void operator()(Registration* registration) const;
    };
    // The worker's thread is started when super sampling is first switched on.
    void startRegistration();
    bool m_superSamplingOn = false;
    float m_superSamplingFactor = 1.0f;
    float m_registrationErrorLimit = 0.75f;
    bool m_superResolutionDiagnostics = false;
    std::unique_ptr<Registration, RegistrationDeleter> m_registration;

    // ---- image filter: each live frame filtered on the filter's own worker before it is shown ----
    // (DeviceLumoraImageFiltering.cpp)
public:
    bool imageFilteringEnabled() const { return m_imageFilteringEnabled; }
    // On: builds the filter the project's image-filter settings choose (when
    // none exists); off: the filter goes. The switch is kept in both cases.
    void enableImageFiltering(bool on);
    bool hasImageFilter() const;
    // Frames given to the filter and not yet back.
    std::size_t framesAtImageFilter() const;
    void onSetTargetsInView(bool inView, bool) override;

public slots:
    // The project's filter kind changed: an existing filter is rebuilt as the new kind.
    void onSetImageFilteringTypeChanged();
    // The project's filter parameters changed: the existing filter takes its kind's block.
    void onSetImageFilteringParametersChanged();

private:
    struct ImageFilter;
    struct ImageFilterDeleter {
        void operator()(ImageFilter* filter) const;
    };
    void createImageFilter();
    void applyImageFilterParameters();
    // With a filter the frame goes to it (true); without one nothing happens.
    bool handToImageFilter(const CTgtImg& frame);
    // After a load: outside the minified modes the filter follows the loaded switch.
    void applyImageFilteringSwitch();
    // The filter's answer, back on the GUI thread.
    void onReceivedFilteredImage(const CTgtImg& image, std::uint32_t frameId);
    bool m_imageFilteringEnabled = false;
    std::unique_ptr<ImageFilter, ImageFilterDeleter> m_imageFilter;
    // Takes filtered frames to the GUI thread. A child: it goes after the
    // members, so after the filter's worker that posts to it has stopped.
    app::QueuedHandOff* m_filteredFrames = nullptr;

private:
    // Last: made after every other member, gone before them.
    ImageFlowPtr m_imageFlow = makeImageFlow();
};

// The ids of the keyed properties this model reads, writes and announces.
namespace lumorakeys {
enum : int {
    Transmitting = 1,
    Range = 2,
    MaxRange = 3,
    MinifiedFactor = 4,
    Gain = 5,
    RendererValue = 6,
    SosMode = 8,
    Sos = 9,
    ChirpMode = 11,
    ExternalTrigger = 15,
    Aperture = 16,
    DrawGrid = 18,
    DrawLabels = 19,
    Palette = 28,
    FrequencyMode = 46,
    Untethered = 80,
    Brightness = 81,
    ViewSwitch82 = 82,
    FreezeDisplay = 91,
    Battery = 74,
    Sector = 105,
    DiverTargetEnabled = 17,
    SendDiverPalette = 29,
    TrackingSensitivityUp = 54,
    TrackingSensitivityDown = 55,
    PipeDetection = 66,
    PipeGraphic = 67,
    DatabaseDisplay = 70,
    ImageFiltering = 73,
    VerticalMounting = 83,
    VerticalBeam = 104,
    ShowFreezeButton = 90,
    TrencherMode = 92,
    DepthTextOnly = 93,
    DiverButton1 = 97,
    DiverButton2 = 98,
    DiverButton3 = 99,
};
} // namespace lumorakeys

} // namespace gui
