/*
 * Joins a vehicle device to the messages of its own back-end node and of its sources' nodes.
 * Incoming messages go through the vehicle decoder, which calls back into this object, and the
 * records leave as signals that attach() has connected to the vehicle. In the other direction the
 * vehicle's configuration and its requests to listen to a source arrive at slots here. Such
 * requests wait in a set until the node has a number.
 */
#include "devices/vehicle/node/DeviceVehicleNode.h"

#include "devices/vehicle/model/DeviceVehicle.h"

#include <utility>

namespace gui {

DeviceVehicleNode::DeviceVehicleNode(const DeviceBasePtr& device, rdx::UInt16 nodeID, std::function<bool()> liveData)
    : DeviceGenericNode(device, nodeID), m_liveData(std::move(liveData))
{
    m_connectionKind = kConnectionKind;
    m_dataRecordKind = kOwnRecordKind;
    m_statusCode = kStatusCode;
    // Connected in the constructor, not in attach(), so that a number given at any later time
    // releases the waiting sources.
    connect(this, &ClientNode::nodeIDChanged, this, &DeviceVehicleNode::attachWaiting);
}

void DeviceVehicleNode::attach()
{
    connectDevice();
    // A device of another type gets none of these connections, but nodeConnected is still emitted
    // for it.
    if (auto* vehicle = dynamic_cast<DeviceVehicle*>(m_device.get())) {
        connect(this, &DeviceVehicleNode::processSeabotixVlbvRecord, vehicle,
                &DeviceVehicle::onProcessSeabotixVlbvRecord);
        connect(this, &DeviceVehicleNode::processCompassRecord, vehicle, &DeviceVehicle::onProcessCompassRecord);
        connect(this, &DeviceVehicleNode::processGPSRecord, vehicle, &DeviceVehicle::onProcessGPSRecord);
        connect(this, &DeviceVehicleNode::processAltimeterRecord, vehicle, &DeviceVehicle::onProcessAltimeterRecord);
        connect(this, &DeviceVehicleNode::processAltimeterRecordMk2, vehicle,
                &DeviceVehicle::onProcessAltimeterRecordMk2);
        connect(this, &DeviceVehicleNode::processDepthRecord, vehicle, &DeviceVehicle::onProcessDepthRecord);
        connect(this, &DeviceVehicleNode::processBathyRecord, vehicle, &DeviceVehicle::onProcessBathyRecord);
        connect(this, &DeviceVehicleNode::processNavDataMsg, vehicle, &DeviceVehicle::onProcessNavDataMsg);
        connect(this, &DeviceVehicleNode::processLumoraStatus, vehicle, &DeviceVehicle::onProcessLumoraStatus);
        connect(this, &DeviceVehicleNode::processLumoraParams, vehicle, &DeviceVehicle::onProcessLumoraParams);
        connect(vehicle, &DeviceVehicle::configureSeabotixVLBV, this, &DeviceVehicleNode::onConfigureSeabotixVLBV);
        connect(vehicle, &DeviceVehicle::attachToNode, this, &DeviceVehicleNode::onAttachToNode);
    }
    emit nodeConnected();
}

void DeviceVehicleNode::onConfigureSeabotixVLBV(Processor::VLBVConfig config)
{
    // The struct goes out as its raw bytes, so its memory layout is the format the back end
    // receives.
    sendData(sizeof config, reinterpret_cast<const std::uint8_t*>(&config));
}

void DeviceVehicleNode::onAttachToNode(rdx::UInt16 nodeID)
{
    // A project loaded afresh names the sources before the back end has
    // placed the new node: they are listened to once it is, or their
    // records never reach the vehicle.
    if (this->nodeID() == kUnboundNode) {
        // A set, so a source asked for twice while waiting is attached once.
        m_attachWhenPlaced.insert(nodeID);
        return;
    }
    emit addClientToNode(nodeID, this);
}

void DeviceVehicleNode::attachWaiting()
{
    if (nodeID() == kUnboundNode)
        return;
    // The set is emptied before the first signal goes out: a request made during the loop cannot
    // disturb it, and a later change of number does not attach the same sources again.
    for (const rdx::UInt16 source : std::exchange(m_attachWhenPlaced, {}))
        emit addClientToNode(source, this);
}

void DeviceVehicleNode::onMessage(rdx::UInt32 node, rdx::UInt32 msgType, rdx::UInt32 size, const char* value)
{
    vehicle::VehicleMessageContext context;
    context.ownNode = nodeID();
    // Asked anew for each message, so switching between live and replay takes effect at once.
    // Without a callback, data counts as live.
    context.liveData = m_liveData ? m_liveData() : true;
    // True also covers messages the decoder claimed and dropped; those must not reach the generic
    // node.
    if (!vehicle::decodeVehicleMessage(context, node, msgType, size, value, *this))
        DeviceGenericNode::onMessage(node, msgType, size, value);
}

} // namespace gui
