#pragma once
// The GUI's single place where back-end nodes become device models: finds or
// creates the model an announcement names, gives it a client node bound to
// the announcing node, keeps the auxiliary-port devices linked to their
// sonars, hands the port lists to every device, switches between live data
// and replay, routes replayed records to the devices, and runs the
// annotation and global pseudo-devices. GUI thread only; no locks.

#include "vqf/BathyDataRecords.h"
#include "framework/base/AliveStatusRecord.h"
#include "framework/base/DeviceBase.h"
#include "framework/base/DeviceTypeIds.h"
#include "framework/controller/ControllerMetaTypes.h"
#include "framework/controller/DeviceList.h"
#include "framework/controller/RawV4Reply.h"

#include "console/CommPortMapping.h"
#include "gui/ClientTypes.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CTgtImg;
namespace cv {
class Mat;
}

namespace VQF {
struct AHRSRawDataRecord;
struct CompassDataRecord;
struct GpsDataRecord;
}

namespace positioning {
struct USBLDiverStatusRec;
}

namespace gui {

struct ControllerHook;

class DeviceController : public QObject {
    Q_OBJECT
public:
    explicit DeviceController(QObject* parent = nullptr);
    ~DeviceController() override;

    // The instance the program made last (empty while there is none).
    static DeviceController* instance();

    DeviceList& deviceList() { return m_list; }
    // The application's keep-devices-for-playback setting, read when a replay starts or stops.
    void setKeepDevicesForPlaybackSource(std::function<bool()> source) { m_keepDevicesForPlayback = std::move(source); }
    bool liveData() const { return m_liveData; }

    DeviceBasePtr findDevice(int typeId, std::uint16_t deviceID, bool create = false, bool replay = false);
    DeviceBasePtr addDevice(int typeId, bool replay);
    void bindNode(const DeviceBasePtr& device, rdx::UInt16 nodeID);
    ClientNodePtr getClientNode(const DeviceBasePtr& device) const;
    DeviceBasePtr findNodeDevice(const DeviceBasePtr& parent, unsigned port) const;
    DeviceBasePtr findAuxParent(const DeviceBasePtr& device, unsigned& port) const;
    int countDevicesOfType(int typeId) const { return m_list.countOfType(typeId); }
    bool findPortNumber(const std::string& name, std::uint16_t& number) const;
    bool findPortEntry(std::uint16_t number, std::string& name) const;
    void addAuxDevice(const DeviceBasePtr& parent, int typeId, unsigned port);
    // Every listed sonar's auxiliary-port sensors follow its port settings (after a project was loaded).
    void updateAuxPortDevices();
    void updateLumoraAuxPortDevice(std::uint32_t deviceID, unsigned port);
    void updateMechanicalSonarAuxPortDevice(std::uint32_t deviceID, unsigned port);
    // The imaging sonar's AHRS switched on or off: its auxiliary sensors come back or are disabled.
    void onEnableAhrs(ushort nodeID, ushort deviceID, bool enable);
    void updateTransmitterCount();
    // Every listed device compares the firmware it reported with the files again.
    void recheckFirmware();
    const QStringList& comPorts() const { return m_comPorts; }
    const QStringList& secondPorts() const { return m_secondPorts; }
    // The display name of the listed device that has asked for the serial
    // port `port`; empty when none has.
    QString portHolder(const QString& port) const;
    const QStringList& ethernetPorts() const { return m_ethPorts; }

    // Replayed records (only while live data is off, except where noted).
    void OnSetImage(ushort nodeID, const CTgtImg& image);
    // Also outside replay.
    void OnSetASCIIString(uint deviceID, int typeId, const QString& text);
    void OnSetGenericData(uint deviceID, int typeId, const void* data);
    // A replayed bathymetric reading, for the bathymetric sensor of that ID.
    void OnSetBathyData(uint deviceID, const VQF::DuskfinBathyRec& record);
    // A recorded camera frame, for the camera of that device ID.
    void OnSetVideoFrame(uint deviceID, const cv::Mat& image);
    // A serial sensor's reply goes to the model whose node it came from, as text.
    void OnSetRawV4Reply(uint deviceID, gui::RawV4Reply v4reply);
    // A raw attitude sample: of the positioning system's own sensor (ID 90), or
    // of the compass on a sonar's port (type 39) with that ID.
    void OnSetAhrsRawData(uint deviceID, const VQF::AHRSRawDataRecord& ahrsRawData);
    // The navigation hub's records go to its positioning system (type 24, ID 90),
    // made when missing except for the GPS record; a fix (its whole record)
    // then also reaches the scanning and imaging sonars and vehicles that take it.
    void OnSetNavDataMsg(const std::uint8_t* fix, std::size_t length);
    void OnSetZephalNavCompassData(const VQF::CompassDataRecord& compassData);
    void OnSetZephalNavGpsData(const VQF::GpsDataRecord& gpsData);
    void OnSetDiverStatusRec(uint deviceID, const positioning::USBLDiverStatusRec& diverRec);

public slots:
    void OnAddDevice(gui::EDeviceTypeID deviceType);
    void OnRemoveDevice(gui::DeviceBasePtr devicePtr);
    void OnRemoveAllDevices();
    void OnClearDevices();
    void OnScanForDevices() {}
    void OnReplayModeChanged(bool isReplayMode);
    void OnEnableLiveData(bool enable) { m_liveData = enable; }
    void OnConnectNode(ushort nodeID, gui::EDeviceTypeID deviceType, ushort deviceID, uchar comPortID,
                       ushort sectorNumber);
    void OnConnectNode(ushort nodeID, gui::EDeviceTypeID deviceType, ushort deviceID, uchar comPortID)
    {
        OnConnectNode(nodeID, deviceType, deviceID, comPortID, 0);
    }
    void OnDisconnectNode(gui::EDeviceTypeID deviceType, ushort deviceID);
    void OnConnectAuxNode(ushort nodeID, ushort deviceID);
    void OnDisconnectAuxNode(ushort nodeID, ushort deviceID);
    void OnUpdateLumoraAuxPortDevice(uint deviceID, uint auxPortIndex);
    void OnUpdateMechSonarAuxPortDevice(uint deviceID, uint auxPortIndex);
    void OnNotifyGenericNodeConnect(ushort nodeID) { emit genericNodeConnected(nodeID); }
    void onLumoraCommsUnavailable();
    // A RemV4 unit moved to another node: its model (scanning sonar or
    // bathymetric sensor) is asked once, through its slot onNodeChangeRequest(rdx::UInt16).
    void onSetV4DeviceNodeChange(ushort deviceID, rdx::UInt16 newNodeID);
    void onUpdateComPortsOnDevices(rdx::CommPortMapping mapping);
    void onUpdateEthernetPortsOnDevices(QStringList listEthPorts);
    void onRequestCommPorts() { emit portsUpdated(m_comPorts); }
    void onSetLumoraStatus(QByteArray record);
    // A V4 unit's status, live or replayed, for the first device of its family
    // (the one with the family's base id).
    void onSetV4Status(gui::sensorhub::AliveStatus v4Status, int typeId);
    void onAddAnnotateDevice(std::string connectionPort, int baudRate);
    void onAddGlobalDevice(std::string connectionPort, int baudRate);
    void onRemoveAnnotateDevice();
    void onRemoveGlobalDevice();
    void onRequestAnnotateDeviceSettings();
    void onSetAnnotateDeviceConnectionPort(std::string connectionPort);
    void onSetGlobalDeviceConnectionPort(std::string connectionPort);
    void onSetAnnotateDeviceBaudRate(int baudRate);
    void onSetGlobalDeviceBaudRate(int baudRate);
    void onSetImageFilteringTypeChanged() { emit setImageFilteringTypeChanged(); }
    void onSetImageFilteringParametersChanged() { emit setImageFilteringParametersChanged(); }
    void onBroadcastAltimeterValue(double value) { emit broadcastAltimeterValue(value); }

signals:
    void clientNodeAdded(ushort nodeID, gui::ClientNodePtr nodePtr);
    void clientNodeRemoved(gui::ClientNodePtr nodePtr);
    void removingAllDevices();
    void genericNodeConnected(ushort nodeID);
    void showWarning(QString title, QString message);
    void restoreDevice(gui::DeviceBasePtr devicePtr);
    void broadcastAltimeterValue(double value);
    void portsUpdated(QStringList ports);
    void sendAnnotateDeviceSettings(QString port, int baudRate);
    void sendGlobalDeviceSettings(QString port, int baudRate);
    void setImageFilteringTypeChanged();
    void setImageFilteringParametersChanged();
    void ethPortsUpdated(QStringList ethPorts);

private:
    friend void registerControllerHook(const std::string& name, ControllerHook hook);
    // The families' registered parts (ControllerHooks.cpp).
    static const ControllerHook& hookNamed(const std::string& name);
    void attachHooks();
    void detachHooks();
    void attachHook(const std::string& name, const ControllerHook& hook);
    void detachHook(const std::string& name, const ControllerHook& hook);
    void handDeviceToHooks(const DeviceBasePtr& device);
    // A replayed reply of a listed scanning sonar, found by its bound node or its device ID.
    bool routeMechanicalSonarReply(uint deviceID, const gui::RawV4Reply& reply);
    // A replayed reply of a listed device whose family takes replayed V4 replies, found the same way.
    bool routeFamilyV4Reply(uint deviceID, const gui::RawV4Reply& reply);
    void addPseudoDevice(int typeId, const std::string& port, int baudRate);
    void connectByClass(const DeviceBasePtr& device);
    void connectImagingSonarAux(ushort nodeID, ushort deviceID);
    void followAuxPort(const DeviceBasePtr& sonar, unsigned port, bool removeWhenNone);
    // Hands a replayed sensor record to the other listed devices that take
    // position, heading or attitude from such a record.
    void distributeGenericData(uint deviceID, int sourceType, const void* data);
    // The device that replayed hub records go to (PositioningReplay.cpp).
    DeviceBasePtr replayedPositioning(bool create);

    DeviceList m_list;
    std::map<DeviceBasePtr, ClientNodePtr> m_nodes;
    bool m_liveData = true;
    QStringList m_comPorts;
    QStringList m_secondPorts;
    rdx::CommPortMapping m_portTable;
    QStringList m_ethPorts;
    std::function<bool()> m_keepDevicesForPlayback;
    // The receivers of what each attached hook connected, by the hook's name.
    std::map<std::string, std::unique_ptr<QObject>> m_hookContexts;
};

} // namespace gui
