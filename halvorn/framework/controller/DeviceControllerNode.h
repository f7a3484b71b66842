#pragma once
// The client node of the GUI device controller on node 255: decodes every
// device-announcing message of the bus into one signal for the controller.
// onMessage runs on whichever thread delivers the message; it reads the
// message, copies what it passes on and emits; the signals reach the
// controller queued on the GUI thread.

#include "framework/base/DeviceTypeIds.h"
#include "framework/controller/ControllerMetaTypes.h"

#include "console/CommPortMapping.h"
#include "gui/ClientNode.h"

#include <QStringList>

#include <cstdint>

namespace gui {

class DeviceController;

class DeviceControllerNode : public ClientNode {
    Q_OBJECT
public:
    // The controller must outlive the node's attachment (the main window owns both).
    explicit DeviceControllerNode(DeviceController* controller);

    void attach() override;
    void onMessage(rdx::UInt32 node, rdx::UInt32 msgType, rdx::UInt32 size, const char* value) override;

    // The device type of a RemV4 unit from its detection record (at least 18 bytes).
    static int deviceTypeFromV4Record(const std::uint8_t* record);

signals:
    void connectNode(ushort nodeID, gui::EDeviceTypeID deviceType, ushort deviceID, uchar comPortID, ushort sectorNumber);
    void disconnectNode(gui::EDeviceTypeID deviceType, ushort deviceID);
    void connectAuxNode(ushort nodeID, ushort deviceID);
    void disconnectAuxNode(ushort nodeID, ushort deviceID);
    void notifyGenericNodeConnect(ushort nodeID);
    void updateComPortsOnDevices(rdx::CommPortMapping ports);
    void updateEthernetPortsOnDevices(QStringList ports);
    void setLumoraStatus(QByteArray record);
    void setV4DeviceNodeChange(ushort deviceID, rdx::UInt16 newNodeID);
    void lumoraCommsUnavailable();

private:
    void onSonarStatus(rdx::UInt32 node, rdx::UInt32 size, const char* value);
    void onDeviceStatus(rdx::UInt32 node, rdx::UInt32 size, const char* value);
    void onDetection(rdx::UInt32 node, rdx::UInt32 size, const char* value);

    DeviceController* m_controller;
};

} // namespace gui
