/*
 * Carries traffic between a DeviceCamera and the message bus in both directions. Once attach has
 * wired the model's signals, captured frames leave through onSendFrame as stack-held records, one
 * emit per recorder. Sensor messages come in through onMessage, are checked and copied, and are
 * then posted to the camera object, where the passive state is tested at the moment of delivery.
 */
#include "devices/camera/node/DeviceCameraNode.h"

#include "devices/camera/model/DeviceCamera.h"
#include "devices/camera/node/VehicleHeading.h"

#include "application/cmdline/RunModes.h"
#include "framework/generic/SensorDataMessage.h"

#include "console/ConsoleMessages.h"
#include "console/recorders/video/VideoFrameMessages.h"

#include <QMetaObject>

#include <cstring>

namespace gui {

// The cast gives null for a device that is not a camera; attach and onMessage test for that and do
// nothing.
DeviceCameraNode::DeviceCameraNode(const DeviceBasePtr& device, rdx::UInt16 nodeID)
    : ClientNode(nodeID), m_camera(std::dynamic_pointer_cast<DeviceCamera>(device))
{
}

void DeviceCameraNode::attach()
{
    if (!m_camera)
        return;
    linkModel(m_camera.get());
    connect(m_camera.get(), &DeviceCamera::setCurrentImage, this, &DeviceCameraNode::onSendFrame);
    connect(m_camera.get(), &DeviceCamera::attachToNode, this, &DeviceCameraNode::onAttachToNode);
    emit nodeConnected();
    // Device ID 3, for example, takes node id 152.
    setNodeID(static_cast<rdx::UInt16>(kFirstCameraNode + m_camera->getDeviceID()));
}

void DeviceCameraNode::onAttachToNode(rdx::UInt16 nodeID)
{
    // Without an id of its own this node cannot be added as another node's client, so the request
    // is dropped.
    if (this->nodeID() != kUnboundNode)
        emit addClientToNode(nodeID, this);
}

void DeviceCameraNode::onSendFrame(cv::Mat frame)
{
    if (frame.empty())
        return;
    // The recorders take their own reference while they handle the property;
    // this record's reference goes when it does.
    console::VideoFrameRecord record;
    record.cameraNode = nodeID();
    // The move leaves frame empty; from here on only record.image refers to the picture.
    record.image = std::move(frame);
    // The receiver gets the address of a local variable, so it must finish with the pointer before
    // the emit returns.
    emit setProperty(kLogSetRecorderNode, kVideoFrameProperty, sizeof record, &record);
    emit setProperty(kEcdRecorderNode, kVideoFrameProperty, sizeof record, &record);
}

void DeviceCameraNode::onMessage(rdx::UInt32, rdx::UInt32 msgType, rdx::UInt32 size, const char* value)
{
    // The size must match exactly because the whole struct is copied out below. memcpy is used
    // since a char pointer promises no alignment.
    if (!m_camera || !value || msgType != console::MsgV4Data || size != sizeof(SensorDataMessage))
        return;
    SensorDataMessage message;
    std::memcpy(&message, value, sizeof message);
    if (message.header.length != size || !message.record)
        return;
    // Copies, taken now while the sender's record is valid, filtered on the
    // GUI thread, which alone reads and writes the heading source.
    DeviceCamera* camera = m_camera.get();
    if (message.kind == kGpsKind && message.recordLength >= sizeof(VQF::GpsDataRecord)) {
        VQF::GpsDataRecord record;
        std::memcpy(&record, message.record, sizeof record);
        // With the camera as context, the lambda runs on the camera's thread, and a call still
        // queued when the camera is destroyed is dropped with it.
        QMetaObject::invokeMethod(camera, [camera, record] {
            if (!camera->isPassive())
                camera->onSetGPSRecord(record);
        });
    } else if (message.kind == kCompassKind && message.recordLength >= sizeof(VQF::CompassDataRecord)) {
        VQF::CompassDataRecord record;
        std::memcpy(&record, message.record, sizeof record);
        QMetaObject::invokeMethod(camera, [camera, record] {
            if (!camera->isPassive())
                camera->onSetCompassRecord(record);
        });
    } else if (message.kind == kVehicleKind && message.recordLength >= sizeof(VQF::VLBVControlsRecord)) {
        // A vehicle record is turned into a compass record first, so the camera takes both through
        // the same slot.
        VQF::VLBVControlsRecord vehicle;
        std::memcpy(&vehicle, message.record, sizeof vehicle);
        VQF::CompassDataRecord record;
        if (!compassFromVehicle(vehicle, app::getOutlandMode(), record))
            return;
        QMetaObject::invokeMethod(camera, [camera, record] {
            if (!camera->isPassive())
                camera->onSetCompassRecord(record);
        });
    }
}

} // namespace gui
