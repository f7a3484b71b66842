/*
 * Sets the node's three codes at construction; attaching connects the device before nodeConnected
 * tells the listeners.
 */
#include "devices/annotate/node/DeviceAnnotateNode.h"

namespace gui {

DeviceAnnotateNode::DeviceAnnotateNode(const DeviceBasePtr& device, rdx::UInt16 nodeID)
    : DeviceGenericNode(device, nodeID)
{
    m_connectionKind = 6;
    m_dataRecordKind = 0;
    m_statusCode = 41;
}

void DeviceAnnotateNode::attach()
{
    connectDevice();
    emit nodeConnected();
}

} // namespace gui
