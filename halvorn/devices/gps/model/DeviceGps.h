#pragma once
// The model of a GPS receiver (type 34): its settings, the configuration
// block that tells the back end's processing which sentence gives each part
// of a fix, and the fixes and headings it receives, handed on to the views,
// to the project's latitude and, in a replay, to the devices that take
// their position from it.

#include "framework/generic/DeviceGeneric.h"
#include "devicesettings/GpsSettings.h"

#include "Echowright/SensorConfigs.h"
#include "gui/ClientTypes.h"
#include "vqf/SensorDataRecords.h"

#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace gui {

class DeviceGps : public DeviceGeneric {
    Q_OBJECT
public:
    // A copy of the program's device list, in creation order.
    using DeviceListLookup = std::function<std::vector<DeviceBasePtr>()>;
    // The id of the client node bound to a listed device; kUnboundNode when none.
    using NodeIdLookup = std::function<rdx::UInt16(const DeviceBasePtr&)>;

    explicit DeviceGps(const DeviceType& type, QObject* parent = nullptr);

    const devset::DeviceGpsSettings& settings() const { return m_settings; }
    // The block the back end's processing takes, from the settings.
    Processor::GpsConfig configuration() const;

    void saveSettings(boost::property_tree::ptree& node) const override;
    void loadSettings(const boost::property_tree::ptree& node) override;
    // A recorded GPS record, whatever the passive flag: the replay's way in.
    void processGenericData(const void* record) override;
    // A Processor::GpsConfig block: its choices become the settings' and go out.
    void setDeviceConfig(const void* config) override;
    // Emits configureGps while the device is alive; else the block goes out when it is alive again.
    void sendConfiguration() override;
    void updateMarker(const std::shared_ptr<devset::GPSMarker>& marker);
    // Where the model finds the other devices (the hub port choice, the one
    // receiver the "GPS" latitude source takes); without it every GPS feeds that source.
    void setDeviceListLookup(DeviceListLookup lookup) { m_deviceList = std::move(lookup); }
    void setNodeIdLookup(NodeIdLookup lookup) { m_nodeId = std::move(lookup); }
    // The program's devices; empty without a lookup.
    std::vector<DeviceBasePtr> listedDevices() const { return m_deviceList ? m_deviceList() : std::vector<DeviceBasePtr>(); }

public slots:
    void onSetNMEAPosMessage(Processor::EGpsPosMsg msg);
    void onSetNMEACogSogMessage(Processor::EGpsCogSogMsg msg);
    void onSetNMEAHdgMessage(Processor::EGpsHdgMsg msg);
    void onSetNMEASatMessage(Processor::EGpsSatMsg msg);
    void onSetNMEATimeMessage(Processor::EGpsTimeMsg msg);
    void onSetVerifyCheckSum(bool verifyCheckSum);
    void onSetIsOSGB(bool isOSGB);
    void onSetEllipsoid(int ellipsoid);
    void onSetGPSType(int gpsType);

    void onSetShowSatelliteInfo(bool show);
    void onSetShowStatusInfo(bool show);
    void onSetShowHeadingInfo(bool show);
    void onSetEastingNorthingOn(bool eastingNorthingOn);
    void onSetVesselDims();
    void onSetMarker(std::shared_ptr<devset::GPSMarker>& marker);

    void onSetConnectionPort(std::string port);
    void onSetBaudRate(int rate);
    void onSetGPSName(QString gpsName);
    void onSetAttachToNode(rdx::UInt16 nodeID);
    // Asks for the messages of every bound navigation unit, which relays the GPS data it takes in.
    void onNodeAdded();
    void onConnectedToNode() override;
    void onPortsUpdated(QStringList ports) override;

    void onProcessGpsRecord(VQF::GpsDataRecord gpsRecord);
    void onProcessCompassRecord(VQF::CompassDataRecord compassRec);

signals:
    void setShowSatelliteInfo(bool showSatelliteInfo);
    void setShowStatusInfo(bool showStatusInfo);
    void setShowHeadingInfo(bool showHeadingInfo);
    void setDisplayEastingNorthing(bool displayEastingNorthing);
    void processGpsRec(VQF::GpsDataRecord gpsRec);
    void configureGps(Processor::GpsConfig gpsConfig);
    void processCompassRec(VQF::CompassDataRecord compassRec);
    void setVesselDims();
    void markerUpdated();
    void markerChanged();
    void attachToNode(rdx::UInt16 nodeID);

private:
    void handleRecord(const VQF::GpsDataRecord& record);
    void rename(const std::string& name);
    bool feedsAnyGpsSource() const;
    void preferHubPort(const QStringList& ports);

    devset::DeviceGpsSettings m_settings;
    bool m_configurationPending = false;
    bool m_firstRecord = false;
    DeviceListLookup m_deviceList;
    NodeIdLookup m_nodeId;
};

} // namespace gui
