#pragma once
// The client node of a 3-D sonar: it follows the device's transmit light and
// decodes no back-end message, since no message carries 3-D points.

#include "framework/base/DeviceBase.h"
#include "gui/ClientNode.h"

#include <string>

namespace gui {

class Device3DSonar;

class Device3DSonarNode : public ClientNode {
    Q_OBJECT
public:
    Device3DSonarNode(const DeviceBasePtr& device, rdx::UInt16 nodeID);
    ~Device3DSonarNode() override;

    const DeviceBasePtr& device() const { return m_device; }
    void attach() override;
    void onMessage(rdx::UInt32, rdx::UInt32, rdx::UInt32, const char*) override {}

public slots:
    void onOnline(bool isOnline);
    void onUpdateFirmware(std::string, int) {}
    void onCancelFirmwareUpdate() {}
    void onAttachToNode(rdx::UInt16 nodeID) { attachToNode(nodeID); }

signals:
    void setOnline(bool isOnline);
    void propertyChanged(int key, QVariant value);
    void firmwareUpdateStatus(std::string status, uint percent, int state);

private:
    DeviceBasePtr m_device;
};

} // namespace gui
