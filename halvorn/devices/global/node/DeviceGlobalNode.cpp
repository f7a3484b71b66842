/*
 * Forwards each cursor record of the global device as a generic request carrying the encoded
 * bytes.
 */
#include "devices/global/node/DeviceGlobalNode.h"

#include "devices/global/model/DeviceGlobal.h"

namespace gui {

DeviceGlobalNode::DeviceGlobalNode(const DeviceBasePtr& device, rdx::UInt16 nodeID) : DeviceGenericNode(device, nodeID)
{
    m_connectionKind = 8;
    m_dataRecordKind = 0;
    m_statusCode = 24;
}

void DeviceGlobalNode::attach()
{
    connectDevice();
    if (auto* global = dynamic_cast<DeviceGlobal*>(m_device.get()))
        connect(global, &DeviceGlobal::sendCursorCoordinateOutput, this, &DeviceGlobalNode::onSendCursorCoordinateOutput);
    // Emitted last, so a listener that reacts at once finds the cursor signal already connected.
    emit nodeConnected();
}

void DeviceGlobalNode::onSendCursorCoordinateOutput(GenericCursorRec cursorRec)
{
    const auto bytes = cursorRec.encode();
    GenericRequest request;
    request.code = kCursorRequest;
    // Only the low byte fits this field: node 0x0123 is sent as 0x23.
    request.nodeLow = static_cast<std::uint8_t>(nodeID() & 0xFF);
    request.data.assign(bytes.begin(), bytes.end());
    sendRequest(request);
}

} // namespace gui
