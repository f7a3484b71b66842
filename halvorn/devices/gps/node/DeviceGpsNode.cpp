/*
 * Carries GPS traffic between the model and the back end. Model signals come in through the links
 * made in attach, and the configuration leaves as raw bytes; messages go the other way through
 * onMessage, which checks and copies each record before emitting it to the model.
 */
#include "devices/gps/node/DeviceGpsNode.h"

#include "framework/generic/SensorDataMessage.h"
#include "devices/gps/model/DeviceGps.h"

#include "console/ConsoleMessages.h"

#include <cstring>

namespace gui {

namespace {

constexpr std::uint8_t kGpsKind = 1;
constexpr std::uint8_t kHeadingKind = 2;

// A record of `kind` carried by a data message whose length field is its size.
template <typename Record>
bool recordOf(const SensorDataMessage& message, rdx::UInt32 size, std::uint8_t kind, Record& out)
{
    // The recordLength test keeps the copy below from reading past the end of a short record.
    if (message.kind != kind || message.header.length != size || !message.record ||
        message.recordLength < sizeof(Record))
        return false;
    std::memcpy(&out, message.record, sizeof out);
    return true;
}

} // namespace

DeviceGpsNode::DeviceGpsNode(const DeviceBasePtr& device, rdx::UInt16 nodeID) : DeviceGenericNode(device, nodeID)
{
    m_connectionKind = 0;
    m_dataRecordKind = kGpsKind;
    m_statusCode = 25;
}

void DeviceGpsNode::attach()
{
    connectDevice();
    if (auto* gps = dynamic_cast<DeviceGps*>(m_device.get())) {
        connect(this, &DeviceGpsNode::processGpsRecord, gps, &DeviceGps::onProcessGpsRecord);
        connect(this, &DeviceGpsNode::processCompassRecord, gps, &DeviceGps::onProcessCompassRecord);
        connect(gps, &DeviceGps::configureGps, this, &DeviceGpsNode::onConfigureGps);
        connect(gps, &DeviceGps::attachToNode, this, &DeviceGpsNode::onAttachToNode);
    }
    // Emitted after the links are made, so a configureGps sent in answer to it already reaches
    // onConfigureGps.
    emit nodeConnected();
}

void DeviceGpsNode::onConfigureGps(Processor::GpsConfig gpsConfig)
{
    sendData(sizeof gpsConfig, reinterpret_cast<const std::uint8_t*>(&gpsConfig));
}

void DeviceGpsNode::onAttachToNode(rdx::UInt16 nodeID)
{
    // A node that is itself still unbound ignores the request.
    if (this->nodeID() != kUnboundNode)
        emit addClientToNode(nodeID, this);
}

void DeviceGpsNode::onMessage(rdx::UInt32 node, rdx::UInt32 msgType, rdx::UInt32 size, const char* value)
{
    if (value && msgType == console::MsgV4Data && size == sizeof(SensorDataMessage)) {
        SensorDataMessage message;
        std::memcpy(&message, value, sizeof message);
        // Both kinds end here even when recordOf refuses the record: a malformed one is dropped
        // and does not reach the base class.
        if (message.kind == kGpsKind || message.kind == kHeadingKind) {
            VQF::GpsDataRecord gps;
            VQF::CompassDataRecord heading;
            if (recordOf(message, size, kGpsKind, gps))
                emit processGpsRecord(gps);
            else if (recordOf(message, size, kHeadingKind, heading))
                emit processCompassRecord(heading);
            return;
        }
    }
    DeviceGenericNode::onMessage(node, msgType, size, value);
}

} // namespace gui
