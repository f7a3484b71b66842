/*
 * Passes the transmit changes of the device's status on as the node's own setOnline signal, once
 * attach() has linked the two.
 */
#include "devices/sonar3d/node/Device3DSonarNode.h"

#include "framework/base/DeviceStatus.h"

namespace gui {

Device3DSonarNode::Device3DSonarNode(const DeviceBasePtr& device, rdx::UInt16 nodeID)
    : ClientNode(nodeID), m_device(device)
{
}

Device3DSonarNode::~Device3DSonarNode() = default;

void Device3DSonarNode::attach()
{
    // Without a device nothing is linked, yet nodeConnected is still emitted.
    if (m_device) {
        linkModel(&m_device->getStatus());
        connect(&m_device->getStatus(), &DeviceStatus::transmitChanged, this, &Device3DSonarNode::onOnline);
    }
    emit nodeConnected();
}

void Device3DSonarNode::onOnline(bool isOnline)
{
    emit setOnline(isOnline);
}

} // namespace gui
