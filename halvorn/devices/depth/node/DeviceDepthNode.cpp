/*
 * Carries configuration blocks from the model to the back end and depth readings the other way.
 * attach() links node and model; after that onMessage() picks the depth readings out of the
 * incoming data messages and leaves the rest to DeviceGenericNode.
 */
#include "devices/depth/node/DeviceDepthNode.h"

#include "devices/depth/model/DeviceDepth.h"
#include "framework/generic/SensorDataMessage.h"

#include "console/ConsoleMessages.h"

#include <cstring>

namespace gui {

DeviceDepthNode::DeviceDepthNode(const DeviceBasePtr& device, rdx::UInt16 nodeID) : DeviceGenericNode(device, nodeID)
{
    qRegisterMetaType<VQF::DepthDataRecord>("VQF::DepthDataRecord");
    qRegisterMetaType<Processor::DepthConfig>("Processor::DepthConfig");
    m_connectionKind = kConnectionKind;
    m_dataRecordKind = kReadingKind;
    m_statusCode = kStatusCode;
}

void DeviceDepthNode::attach()
{
    connectDevice();
    if (auto* depth = dynamic_cast<DeviceDepth*>(m_device.get())) {
        connect(this, &DeviceDepthNode::processDepthRecord, depth, &DeviceDepth::onProcessDepthRecord);
        connect(depth, &DeviceDepth::configureDepth, this, &DeviceDepthNode::onConfigureDepth);
    }
    // Comes last, so that a listener that answers by sending its configuration finds
    // configureDepth already linked.
    emit nodeConnected();
}

void DeviceDepthNode::onConfigureDepth(Processor::DepthConfig depthConfig)
{
    sendData(sizeof depthConfig, reinterpret_cast<const std::uint8_t*>(&depthConfig));
}

void DeviceDepthNode::onMessage(rdx::UInt32 node, rdx::UInt32 msgType, rdx::UInt32 size, const char* value)
{
    // The size must match exactly before the copy; value is a plain char pointer, so memcpy is
    // used to assume no alignment.
    if (value && msgType == console::MsgV4Data && size == sizeof(SensorDataMessage)) {
        SensorDataMessage message;
        std::memcpy(&message, value, sizeof message);
        if (message.kind == kReadingKind) {
            // Whole records only; the record is the sender's until the call returns.
            if (message.header.length == size && message.record &&
                message.recordLength >= sizeof(VQF::DepthDataRecord)) {
                VQF::DepthDataRecord record;
                std::memcpy(&record, message.record, sizeof record);
                emit processDepthRecord(record);
            }
            // A depth reading that fails the checks is dropped here as well and does not reach the
            // base class.
            return;
        }
    }
    DeviceGenericNode::onMessage(node, msgType, size, value);
}

} // namespace gui
