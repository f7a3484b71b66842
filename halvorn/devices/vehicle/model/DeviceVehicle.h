#pragma once
// The model of a remotely operated vehicle (type 49, with a data port of its
// own, and type 52, described only by the sensors fitted to it). The user
// picks per quantity the device that is its source; the vehicle takes those
// devices' records and keeps one vehicle state: heading, pitch and roll with
// their rotation, depth, filtered and corrected altitude, geographic position
// and the imaging sonar's field of view. It also keeps the vehicle's 3-D
// models and view configuration. GUI thread only.

#include "framework/generic/DeviceGeneric.h"
#include "devices/vehicle/model/VehicleSourceRules.h"
#include "devices/vehicle/records/VehicleRecords.h"

#include "application/geodesy/GeoPosition.h"
#include "gui/ClientTypes.h"
#include "devicesettings/VehicleSettings.h"
#include "vqf/BathyDataRecords.h"
#include "vqf/SensorDataRecords.h"

#include <QByteArray>
#include <QMatrix4x4>
#include <QPointer>
#include <QUrl>
#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace gui {

class StepConversionWindow;

// What a vehicle asks of the devices around it.
struct VehicleSurroundings {
    struct ListedDevice {
        DeviceBasePtr device;
        rdx::UInt16 nodeId = 255;   // 255: no node, or not bound
        bool hasNode = false;       // a client node, bound or not
    };
    std::function<std::vector<ListedDevice>()> listedDevices;
    // The folder embedded models are written to (the data folder's "Models" when empty).
    std::function<QString()> modelsFolder;
    // The program's folder, holding the shipped models in "models" (the running program's when empty).
    QString programFolder;
    // The STEP converter program (the Meshforge folder beside the program when empty).
    QString stepConverter;
    int stepTimeLimitMs = 0;   // 0: the converter's default limit
    // Opens a folder in the desktop's file browser (the desktop's own when empty).
    std::function<void(const QUrl&)> openFolder;
    // The serial ports other devices hold (none when empty).
    std::function<QStringList()> portsInUse;
    // Surface pressure (mbar), water density and local gravity of the project.
    std::function<void(double& pressure, double& density, double& gravity)> environment;
};

class DeviceVehicle : public DeviceGeneric {
    Q_OBJECT
public:
    static constexpr int kTypeVlbv = 49;
    static constexpr int kTypeVehicle = 52;
    static constexpr const char* kDataPort = "Data Port";
    static constexpr const char* kDataManager = "vLBV Vehicle Data Manager";

    explicit DeviceVehicle(const DeviceType& type, VehicleSurroundings surroundings = {}, QObject* parent = nullptr);
    ~DeviceVehicle() override;

    const devset::DeviceVehicleSettings& settings() const { return m_settings; }
    devset::VehicleGuiConfig& guiConfig() { return m_settings.guiConfig; }
    std::vector<devset::VellmoraModelPtr>& models() { return m_settings.guiConfig.models; }
    Processor::VLBVConfig configuration() const;

    const VQF::VLBVControlsRecord& currentRecord() const { return m_current; }
    float heading() const { return m_heading; }
    float pitch() const { return m_pitch; }
    float roll() const { return m_roll; }
    const QMatrix4x4& rotation() const { return m_rotation; }
    float depth() const { return m_depth; }
    float altitude() const { return m_altitude; }
    float correctedAltitude() const { return m_correctedAltitude; }
    const app::GeoPosition& position() const { return m_position; }
    bool integratedDepthSeen() const { return m_integratedDepthSeen; }
    bool altimeterMk2Selected() const { return m_altimeterMk2; }
    void setAltimeterMk2Selected(bool selected) { m_altimeterMk2 = selected; }
    int altitudeRejectCount() const { return m_spikeFilter.rejectCount(); }

    // The position with its height set to the vehicle's place in the scene.
    const app::GeoPosition& getScenePosition();

    // Models still on their way from or to the disk are saved after the list's own.
    void saveSettings(boost::property_tree::ptree& node) const override;
    // The stored models' files are read on the disk worker: they join the
    // list (with modelListUpdated) once read, after any models on their way before.
    void loadSettings(const boost::property_tree::ptree& node) override;
    // The project's binary block: an empty model block (the models live in the settings).
    void saveBinary(std::ostream& out) const override;
    // A model block of an older project or a configuration file: its models
    // are appended once the disk worker has written them out as files.
    void loadBinary(std::istream& in) override;
    void collectAuxiliaryFiles(std::map<std::string, std::string>& files, const std::string& prefix) const override;
    // A .vlm file is read on the disk worker and appended to the model list
    // when it could be read; false (and nothing read) for anything else.
    bool importModel(const QString& path);
    // Starts converting a STEP file into a model file beside it, shown in the
    // conversion window beside any conversion still running.
    void convertStepFile(const QString& path);
    StepConversionWindow* conversionWindow() const;
    // Where embedded models are written and stored model files are looked for.
    QString modelsFolder() const;
    // The folder of the shipped models, searched with its subfolders.
    QString shippedModelsFolder() const;
    // The model list as the bytes of a configuration file; empty when the
    // list does not fit the file's format.
    QByteArray modelConfigFileBytes() const;

    // The vehicle's own data-port record handed in by the device controller (replay).
    void processGenericData(const void* record) override;
    void setDeviceConfig(const void*) override {}
    void sendConfiguration() override;
    // Answers whether the depth shows as text only (93), for a gauge bound after the setting was made.
    QVariant onGetProperty(gui::EPropertyType key) override;

public slots:
    void onConnectedToNode() override;
    void onPortsUpdated(QStringList ports) override;
    void onConfigureVehicleGui(devset::VehicleGuiConfig vehicleGuiConfig);
    void onSetConnectionPort(std::string connectionPort);
    void onSetBaudRate(int baudRate);
    void onSetHeadingSource(std::string source);
    void onSetPitchRollSource(std::string source);
    void onSetDepthSource(std::string source);
    void onSetAltitudeSource(std::string source);
    void onSetGPSSource(std::string source);
    void onSetLumoraSource(std::string lumoraSource);
    void onSetModemSource(int index);
    void onSetShowDepthTextOnly(bool enabled);
    void onSetAttachToNode(rdx::UInt16 nodeID);
    void onDeviceAdded();
    void onDeviceLabelChanged(QString label, QString oldLabel);
    void onNodeAdded();
    void onGenericNodeAdded(ushort nodeID);
    // The main window closes: so does the conversion window.
    void onClosing();

    void onProcessSeabotixVlbvRecord(VQF::VLBVControlsRecord vLBVRecord);
    void onProcessCompassRecord(VQF::CompassDataRecord compassRecord);
    void onProcessGPSRecord(VQF::GpsDataRecord gpsRecord);
    void onProcessNavDataMsg(gui::VehicleNavFix fix);
    void onProcessAltimeterRecord(VQF::AltimeterDataRecord altimeterRecord);
    void onProcessAltimeterRecordMk2(VQF::AltimeterDataRecordMk2 altimeterRecordMk2);
    void onProcessDepthRecord(VQF::DepthDataRecord depthRecord);
    void onProcessBathyRecord(VQF::DuskfinBathyRec bathyRecord);
    void onProcessLumoraParams(gui::VehicleSonarFields fields);
    void onProcessLumoraStatus(gui::VehicleSonarStatus status);

signals:
    void configureVehicleGui(devset::VehicleGuiConfig vehicleGuiConfig);
    void configureSeabotixVLBV(Processor::VLBVConfig config);
    void setLumoraParams(double range, double startAngle, double endAngle, double vertAp, rdx::UInt16 tilt);
    void displayDiagnosticsString(QString text);
    void processSeabotixVlbvRecord(VQF::VLBVControlsRecord record);
    void processSRCGps(app::CLatLong location);
    void processSRCDepth(float depth);
    void processSRCAltitude(float altitude);
    void processAltitudeCorr(float altitude);
    void attachToNode(rdx::UInt16 nodeID);
    void modelListUpdated();
    void modelDisplayUpdated();
    // The 3-D view's camera: 0 follow, 1 marker, 2 free; the marker camera looking back.
    void setCameraType(int cameraType);
    void setInvertMarkerCamera(bool invert);
    // A device joined or left the device list.
    void deviceListChanged();
    void showDepthGauge(bool show);

public:
    // The devices of the device list with their nodes, in list order.
    std::vector<VehicleSurroundings::ListedDevice> listedDevices() const;
    QStringList portsInUse() const { return m_surroundings.portsInUse ? m_surroundings.portsInUse() : QStringList(); }
    bool userChoseHeading() const { return m_headingChosen; }
    bool userChosePitchRoll() const { return m_pitchRollChosen; }
    bool userChoseDepth() const { return m_depthChosen; }
    bool userChoseAltitude() const { return m_altitudeChosen; }
    bool userChoseGps() const { return m_gpsChosen; }
    bool userChoseLumora() const { return m_lumoraChosen; }

private:
    QString programFolder() const;
    void connectListedDevices();
    bool outlandMode() const;
    void selectVehiclePort();
    void setSource(std::string& slot, bool& chosen, const std::string& source);
    // True when source names the device: its label suffix or its display name.
    bool sourceNamesDevice(const std::string& source, const DeviceBasePtr& device) const;

    void processVehicleData(VQF::VLBVControlsRecord record, bool fromVehicle);
    void runDepthPath(double depth, bool fromDepthRecord);
    void runPositionPath(double latitude, double longitude, bool longitudeValid, const double* height,
                         const char* diagnosticPrefix);
    void runAltitudePath(const VQF::AltimeterDataRecord& reading, bool mk2);

    // Models on their way from or to the disk, in the order they were posted.
    struct IncomingModels;
    using IncomingPtr = std::shared_ptr<const IncomingModels>;
    // The models back from the disk worker join the list; incoming is no longer on its way.
    void attach(const IncomingModels& incoming, std::vector<devset::VellmoraModelPtr> arrived);
    // The incoming models' entries after the list's own in a saved settings node.
    void saveIncoming(boost::property_tree::ptree& node) const;

    VehicleSurroundings m_surroundings;
    devset::DeviceVehicleSettings m_settings;
    VQF::VLBVControlsRecord m_current {};
    float m_pitch = 0.0f;
    float m_heading = 0.0f;
    float m_roll = 0.0f;
    QMatrix4x4 m_rotation;
    app::GeoPosition m_position;
    float m_depth = 0.0f;
    float m_altitude = 0.0f;
    float m_correctedAltitude = 0.0f;
    bool m_integratedDepthSeen = false;
    vehicle::AltitudeSpikeFilter m_spikeFilter;
    bool m_headingChosen = false;
    bool m_pitchRollChosen = false;
    bool m_depthChosen = false;
    bool m_altitudeChosen = false;
    bool m_gpsChosen = false;
    bool m_lumoraChosen = false;
    bool m_altimeterMk2 = false;
    std::vector<QMetaObject::Connection> m_labelConnections;
    QPointer<StepConversionWindow> m_conversionWindow;
    std::deque<IncomingPtr> m_incoming;
};

} // namespace gui
