#include "devices/altimeter/node/DeviceAltimeterNode.h"

#include "devices/altimeter/model/DeviceAltimeter.h"
#include "devices/altimeter/model/DeviceAuxAltimeter.h"
#include "devices/generic/SensorDataMessage.h"

#include "console/ConsoleMessages.h"

#include <algorithm>
#include <cstring>

namespace gui {

namespace {

constexpr std::int32_t kAltimeterConnectionKind = 3;
constexpr std::int32_t kAltimeterStatusCode = 15;
constexpr std::int32_t kAuxAltimeterStatusCode = 36;

} // namespace

DeviceAltimeterNode::DeviceAltimeterNode(const DeviceBasePtr& device, rdx::UInt16 nodeID)
    : DeviceGenericNode(device, nodeID)
{
    m_connectionKind = kAltimeterConnectionKind;
    m_dataRecordKind = kReadingKind;
    m_statusCode = device && device->typeId() == DeviceAuxAltimeter::kTypeId ? kAuxAltimeterStatusCode
                                                                              : kAltimeterStatusCode;
}

void DeviceAltimeterNode::attach()
{
    connectDevice();
    if (auto* altimeter = dynamic_cast<DeviceAltimeter*>(m_device.get())) {
        connect(this, &DeviceAltimeterNode::processAltimeterRecord, altimeter,
                &DeviceAltimeter::onProcessAltimeterRecord);
        connect(altimeter, &DeviceAltimeter::configureAltimeter, this, &DeviceAltimeterNode::onConfigureAltimeter);
        connect(altimeter, &DeviceAltimeter::setEndRange, this, &DeviceAltimeterNode::onSetEndRange);
    }
    emit nodeConnected();
}

void DeviceAltimeterNode::onConfigureAltimeter(Processor::AltimeterConfig config, QString label)
{
    if (config.name[0] == 0) {
        const QByteArray name = label.toUtf8();
        std::memcpy(config.name, name.constData(), std::min<std::size_t>(name.size(), sizeof config.name - 1));
    }
    GenericRequest request;
    request.code = kConfigureCommand;
    request.nodeLow = static_cast<std::uint8_t>(nodeID() & 0xFF);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&config);
    request.data.assign(bytes, bytes + sizeof config);
    sendRequest(request);
}

void DeviceAltimeterNode::onSetEndRange(uint endRangeMm)
{
    const std::uint32_t value = endRangeMm;
    GenericRequest request;
    request.code = kEndRangeCommand;
    request.nodeLow = static_cast<std::uint8_t>(nodeID() & 0xFF);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&value);
    request.data.assign(bytes, bytes + sizeof value);
    sendRequest(request);
}

void DeviceAltimeterNode::onMessage(rdx::UInt32 node, rdx::UInt32 msgType, rdx::UInt32 size, const char* value)
{
    if (value && msgType == console::MsgV4Data && size >= sizeof(SensorDataMessage)) {
        SensorDataMessage message;
        std::memcpy(&message, value, sizeof message);
        if (message.kind == kReadingKind) {
            // Each reading once: taken here, for the node's own messages only.
            if (node != nodeID() || message.header.length != size || !message.record ||
                message.recordLength < sizeof(VQF::AltimeterDataRecord))
                return;
            VQF::AltimeterDataRecord record;
            std::memcpy(&record, message.record, sizeof record);
            emit processAltimeterRecord(record);
            return;
        }
    }
    DeviceGenericNode::onMessage(node, msgType, size, value);
}

} // namespace gui
