/*
 * Links one compass model to the back end. attach() connects the device, then wires the model's
 * signals to the command slots here and this node's signals to the model's handlers. Model
 * commands go out as GenericRequest blocks through sendRequest. Incoming messages enter at
 * onMessage, which takes heading and raw attitude records itself, offers the rest to
 * takeSensorReply and leaves what remains to DeviceGenericNode. Both incoming paths filter by
 * fromOwnSensor, and the signals carry records by value.
 */
#include "devices/compass/node/DeviceCompassNode.h"

#include "devices/compass/model/DeviceAuxCompass.h"
#include "devices/compass/model/DeviceCompass.h"
#include "framework/generic/SensorDataMessage.h"
#include "devices/sensorhub/model/HubMessageDecoder.h"

#include "application/cmdline/RunModes.h"
#include "console/ConsoleMessages.h"

#include <algorithm>
#include <cstring>

namespace gui {

namespace {

constexpr std::uint8_t kHeadingKind = 2;
constexpr std::uint8_t kRawAttitudeKind = 17;
// Equal to kRawAttitudeKind by number only: this one is a device status type, that one is compared
// with a message's record kind.
constexpr std::int32_t kCompassStatusCode = 17;
// The status a compass on another device's port reports under; an imaging
// sonar's integrated sensor on node 111 reports as the sonar's AHRS in the
// diver, surface and untethered programs.
constexpr std::int32_t kAuxCompassStatusCode = 37;
constexpr std::int32_t kSonarAhrsStatusCode = 34;
constexpr rdx::UInt16 kSonarAhrsNode = 111;
constexpr std::uint8_t kReplyKind = 3;

// Copies exactly sizeof out bytes and checks nothing, so the caller must first know that
// message.record is not null and that recordLength covers the whole Record.
template <typename Record>
void copyRecord(const SensorDataMessage& message, Record& out)
{
    std::memcpy(&out, message.record, sizeof out);
}

} // namespace

// A compass on node 5 takes node 5 alone. The auxiliary compass on node 111 takes 111, and in
// minified mode 100 and 101 as well.
bool DeviceCompassNode::fromOwnSensor(rdx::UInt32 node) const
{
    // An imaging sonar's own attitude sensor reports under the sonar's nodes
    // 100 and 101 in the diver, surface and untethered programs; only the
    // compass standing for that sensor takes them, not every compass.
    return node == nodeID() ||
           ((node == kSonarAhrsNodeA || node == kSonarAhrsNodeB) && m_sonarOwnAhrs && app::isMinifiedMode());
}

DeviceCompassNode::DeviceCompassNode(const DeviceBasePtr& device, rdx::UInt16 nodeID) : DeviceGenericNode(device, nodeID)
{
    m_connectionKind = 1;
    m_dataRecordKind = kHeadingKind;
    m_statusCode = kCompassStatusCode;
    // Depends on type and node only; the run mode is asked separately in fromOwnSensor for every
    // message.
    m_sonarOwnAhrs = device && device->typeId() == DeviceAuxCompass::kTypeId && nodeID == kSonarAhrsNode;
    // Node 111 in minified mode gets 34 and other auxiliary compasses get 37. Another device type,
    // or no device, keeps the 17 set above.
    if (device && device->typeId() == DeviceAuxCompass::kTypeId)
        m_statusCode = nodeID == kSonarAhrsNode && app::isMinifiedMode() ? kSonarAhrsStatusCode : kAuxCompassStatusCode;
}

void DeviceCompassNode::attach()
{
    connectDevice();
    // A device that is not a DeviceCompass gets no connections here, yet nodeConnected is still
    // emitted for it. The connections are plain ones, so a second attach() on the same pair would
    // deliver every signal twice.
    if (auto* compass = dynamic_cast<DeviceCompass*>(m_device.get())) {
        connect(this, &DeviceCompassNode::processCompassRecord, compass, &DeviceCompass::onProcessCompassRecord);
        connect(this, &DeviceCompassNode::processNavAHRSRawData, compass, &DeviceCompass::onProcessNavAHRSRawData);
        connect(compass, &DeviceCompass::configureCompass, this, &DeviceCompassNode::onConfigureCompass);
        connect(compass, &DeviceCompass::attachToNode, this, &DeviceCompassNode::onAttachToNode);
        connect(this, &DeviceCompassNode::processVersionMsg, compass, &DeviceCompass::onProcessVersionMsg);
        connect(this, &DeviceCompassNode::processBBUserMsg, compass, &DeviceCompass::onProcessBBUserMsg);
        connect(this, &DeviceCompassNode::setV4Status, compass, &DeviceCompass::onSetV4Status);
        connect(compass, &DeviceCompass::scanForAHRSDevice, this, &DeviceCompassNode::onScanForAHRSDevice);
        connect(compass, &DeviceCompass::stopAHRSCalibration, this, &DeviceCompassNode::onStopAHRSCalibration);
        connect(compass, &DeviceCompass::abortAHRSCalibration, this, &DeviceCompassNode::onAbortAHRSCalibration);
        connect(compass, &DeviceCompass::gotoConfigAHRSDevice, this, &DeviceCompassNode::onGotoConfigAHRSDevice);
        connect(compass, &DeviceCompass::writeAHRSResults, this, &DeviceCompassNode::onWriteAHRSResults);
        connect(compass, &DeviceCompass::queryAHRSProductInfo, this, &DeviceCompassNode::onQueryAHRSProductInfo);
        // onResetAHRSOrientation has three overloads, so its address is ambiguous without naming
        // the parameter list.
        connect(compass, &DeviceCompass::resetAHRSOrientation, this,
                qOverload<bool, bool, bool>(&DeviceCompassNode::onResetAHRSOrientation));
        connect(compass, &DeviceCompass::resetAHRSHeading, this, &DeviceCompassNode::onResetAHRSHeading);
        connect(compass, &DeviceCompass::undoResetAHRSOrientation, this,
                &DeviceCompassNode::onUndoResetAHRSOrientation);
        connect(compass, &DeviceCompass::setAHRSNoRotation, this, &DeviceCompassNode::onSetAHRSNoRotation);
        connect(compass, &DeviceCompass::setMountingMode, this, &DeviceCompassNode::onSetMountingMode);
        connect(compass, &DeviceCompass::setCalculateHPRFromRaw, this, &DeviceCompassNode::onSetCalculateHPRFromRaw);
        connect(compass, &DeviceCompass::resetMFMResults, this, &DeviceCompassNode::onResetMFMResults);
        connect(compass, &DeviceCompass::setIsZephalLumoraAHRS, this, &DeviceCompassNode::onSetIsZephalLumoraAHRS);
    }
    emit nodeConnected();
}

void DeviceCompassNode::onConfigureCompass(Processor::CompassConfig config, QString label, rdx::UInt16 auxNode)
{
    // config is this slot's own copy, so filling in the name leaves the model's block as it was. A
    // label longer than the field is cut to leave its last byte untouched.
    if (config.name[0] == 0) {
        const QByteArray name = label.toUtf8();
        std::memcpy(config.name, name.constData(), std::min<std::size_t>(name.size(), sizeof config.name - 1));
    }
    GenericRequest request;
    request.code = kConfigureCommand;
    // Just the low byte of the node fits here: node 300 (0x12C) goes out as 0x2C, which is 44.
    request.nodeLow = static_cast<std::uint8_t>((auxNode != 0 ? auxNode : nodeID()) & 0xFF);
    // The struct travels as its raw bytes, so its field order and padding are part of the command
    // format.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&config);
    request.data.assign(bytes, bytes + sizeof config);
    sendRequest(request);
}

void DeviceCompassNode::onAttachToNode(rdx::UInt16 nodeID)
{
    // The parameter hides the member function of the same name, hence this->. An unbound node has
    // nothing to add as a client, and the request is dropped.
    if (this->nodeID() != kUnboundNode)
        emit addClientToNode(nodeID, this);
}

void DeviceCompassNode::onMessage(rdx::UInt32 node, rdx::UInt32 msgType, rdx::UInt32 size, const char* value)
{
    // The exact size is tested before the copy, and the copy into a local avoids reading the
    // struct through a char pointer that may not be aligned for it.
    if (value && msgType == console::MsgV4Data && size == sizeof(SensorDataMessage)) {
        SensorDataMessage message;
        std::memcpy(&message, value, sizeof message);
        if (message.kind == kHeadingKind || message.kind == kRawAttitudeKind) {
            // Each record once: taken here, for the node's own messages only.
            if (!fromOwnSensor(node) || message.header.length != size || !message.record)
                return;
            // A longer record is accepted and its leading part used; a shorter one is dropped.
            // Either way the return below keeps these two kinds from the base class.
            if (message.kind == kHeadingKind && message.recordLength >= sizeof(VQF::CompassDataRecord)) {
                VQF::CompassDataRecord record;
                copyRecord(message, record);
                emit processCompassRecord(record);
            } else if (message.kind == kRawAttitudeKind && message.recordLength >= sizeof(VQF::AHRSRawDataRecord)) {
                VQF::AHRSRawDataRecord record;
                copyRecord(message, record);
                emit processNavAHRSRawData(record);
            }
            return;
        }
    }
    if (takeSensorReply(node, msgType, size, value))
        return;
    DeviceGenericNode::onMessage(node, msgType, size, value);
}

bool DeviceCompassNode::takeSensorReply(rdx::UInt32 node, rdx::UInt32 msgType, rdx::UInt32 size, const char* value)
{
    // 228 is neither 100 nor 101, so fromOwnSensor lets it through only when this node itself was
    // built with id 228.
    if (!value || node != kSensorReplyNode || !fromOwnSensor(node))
        return false;
    if (msgType != console::MsgV4Reply && msgType != console::MsgDecodedReply)
        return false;
    // Replies and alive statuses name no device: the id only matters to device statuses.
    const sensorhub::DecodedHubMessage decoded =
        sensorhub::decodeHubMessage(node, msgType, size, value, kSensorReplyNode, 0);
    if (decoded.kind == sensorhub::DecodedHubMessage::Version) {
        emit processVersionMsg(decoded.version);
        return true;
    }
    // From here on the result is true even for a reply that is not understood, so the base class
    // never sees this sensor's reply messages.
    if (decoded.kind == sensorhub::DecodedHubMessage::V4Status) {
        emit setV4Status(decoded.status);
        return true;
    }
    // The user-configuration reply is the sensor's own block, not the hub's.
    if (msgType != console::MsgV4Reply || size != sizeof(SensorDataMessage))
        return true;
    SensorDataMessage block;
    std::memcpy(&block, value, sizeof block);
    const auto* reply = static_cast<const std::uint8_t*>(block.record);
    // The order matters: the pointer and the length are checked before the id byte is read out of
    // the reply.
    if (block.header.length != size || block.kind != kReplyKind || !reply ||
        block.recordLength < NavPipitSenBBUserMsg::kSize || reply[sensorhub::kReplyIdOffset] != NavPipitSenBBUserMsg::kId)
        return true;
    NavPipitSenBBUserMsg message;
    std::memcpy(message.bytes.data(), reply, NavPipitSenBBUserMsg::kSize);
    emit processBBUserMsg(message);
    return true;
}

} // namespace gui
