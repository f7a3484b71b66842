/*
 * Joins a compass model to its back-end node through signals running both ways. Incoming messages
 * are filtered by kind, node and length in onMessage, copied into typed records and emitted to the
 * model. In the other direction, the model's configuration becomes a command request and its
 * attach wish becomes a signal carrying this node. The constructor settles the kind and status
 * codes, while attach makes the connections that both paths depend on.
 */
#include "devices/compass/DeviceCompassNode.h"

#include "devices/compass/DeviceAuxCompass.h"
#include "devices/compass/DeviceCompass.h"
#include "devices/generic/SensorDataMessage.h"

#include "application/cmdline/RunModes.h"
#include "console/ConsoleMessages.h"

#include <algorithm>
#include <cstring>

namespace gui {

namespace {

constexpr std::uint8_t kHeadingKind = 2;
// Equal in number to kCompassStatusCode but not interchangeable: this one is compared with a
// message's kind, the other is stored as the node's status code.
constexpr std::uint8_t kRawAttitudeKind = 17;
constexpr std::int32_t kCompassStatusCode = 17;
// The status a compass on another device's port reports under; an imaging
// sonar's integrated sensor on node 111 reports as the sonar's AHRS in the
// diver, surface and untethered programs.
constexpr std::int32_t kAuxCompassStatusCode = 37;
constexpr std::int32_t kSonarAhrsStatusCode = 34;
constexpr rdx::UInt16 kSonarAhrsNode = 111;

template <typename Record>
void copyRecord(const SensorDataMessage& message, Record& out)
{
    // Reads sizeof out bytes whatever the record's real length, so the caller must have compared
    // recordLength with the type's size first.
    std::memcpy(&out, message.record, sizeof out);
}

} // namespace

bool DeviceCompassNode::fromOwnSensor(rdx::UInt32 node) const
{
    // An imaging sonar's own attitude sensor reports under the sonar's nodes
    // 100 and 101 in the diver, surface and untethered programs.
    return node == nodeID() || ((node == kSonarAhrsNodeA || node == kSonarAhrsNodeB) && app::isMinifiedMode());
}

DeviceCompassNode::DeviceCompassNode(const DeviceBasePtr& device, rdx::UInt16 nodeID) : DeviceGenericNode(device, nodeID)
{
    m_connectionKind = 1;
    m_dataRecordKind = kHeadingKind;
    m_statusCode = kCompassStatusCode;
    // An auxiliary compass on node 111 gets 34 in the minified programs and 37 elsewhere; on node
    // 5 it gets 37 in either case. Any other device, or a null one, keeps 17.
    if (device && device->typeId() == DeviceAuxCompass::kTypeId)
        m_statusCode = nodeID == kSonarAhrsNode && app::isMinifiedMode() ? kSonarAhrsStatusCode : kAuxCompassStatusCode;
}

void DeviceCompassNode::attach()
{
    connectDevice();
    if (auto* compass = dynamic_cast<DeviceCompass*>(m_device.get())) {
        connect(this, &DeviceCompassNode::processCompassRecord, compass, &DeviceCompass::onProcessCompassRecord);
        connect(this, &DeviceCompassNode::processNavAHRSRawData, compass, &DeviceCompass::onProcessNavAHRSRawData);
        connect(compass, &DeviceCompass::configureCompass, this, &DeviceCompassNode::onConfigureCompass);
        connect(compass, &DeviceCompass::attachToNode, this, &DeviceCompassNode::onAttachToNode);
    }
    // Emitted after the connections, so that a configuration sent in direct response already has
    // its slot.
    emit nodeConnected();
}

void DeviceCompassNode::onConfigureCompass(Processor::CompassConfig config, QString label, rdx::UInt16 auxNode)
{
    // Fills in the slot's own copy of the block, so the sender's configuration keeps its empty
    // name.
    if (config.name[0] == 0) {
        const QByteArray name = label.toUtf8();
        std::memcpy(config.name, name.constData(), std::min<std::size_t>(name.size(), sizeof config.name - 1));
    }
    GenericRequest request;
    request.code = kConfigureCommand;
    request.nodeLow = static_cast<std::uint8_t>((auxNode != 0 ? auxNode : nodeID()) & 0xFF);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&config);
    // The block travels as its raw memory, so reordering or resizing its members changes what the
    // receiver reads.
    request.data.assign(bytes, bytes + sizeof config);
    sendRequest(request);
}

void DeviceCompassNode::onAttachToNode(rdx::UInt16 nodeID)
{
    // A node still unbound ignores the request. The parameter hides the method of the same name,
    // hence the explicit this.
    if (this->nodeID() != kUnboundNode)
        emit addClientToNode(nodeID, this);
}

void DeviceCompassNode::onMessage(rdx::UInt32 node, rdx::UInt32 msgType, rdx::UInt32 size, const char* value)
{
    if (value && msgType == console::MsgV4Data && size >= sizeof(SensorDataMessage)) {
        SensorDataMessage message;
        std::memcpy(&message, value, sizeof message);
        if (message.kind == kHeadingKind || message.kind == kRawAttitudeKind) {
            // Each record once: taken here, for the node's own messages only.
            if (!fromOwnSensor(node) || message.header.length != size || !message.record)
                return;
            // Longer records are accepted and their extra bytes ignored; shorter ones are dropped
            // without a signal.
            if (message.kind == kHeadingKind && message.recordLength >= sizeof(VQF::CompassDataRecord)) {
                VQF::CompassDataRecord record;
                copyRecord(message, record);
                emit processCompassRecord(record);
            } else if (message.kind == kRawAttitudeKind && message.recordLength >= sizeof(VQF::AHRSRawDataRecord)) {
                VQF::AHRSRawDataRecord record;
                copyRecord(message, record);
                emit processNavAHRSRawData(record);
            }
            // Both kinds end here even when nothing was emitted, so the base class does not see
            // them.
            return;
        }
    }
    DeviceGenericNode::onMessage(node, msgType, size, value);
}

} // namespace gui
