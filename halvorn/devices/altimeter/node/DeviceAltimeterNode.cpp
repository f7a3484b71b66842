/*
 * Carries one altimeter's traffic between its model and the back end. The constructor picks the
 * connection kind, reading kind and status code from the device type, and attach joins the model's
 * command signals to the slots here. Those slots pack their data and hand it to send. In the other
 * direction onMessage copies readings, reported configurations and firmware progress out of the
 * raw message and emits the copies, so a receiver never holds a pointer into the message buffer.
 */
#include "devices/altimeter/node/DeviceAltimeterNode.h"

#include "devices/altimeter/model/DeviceAltimeter.h"
#include "devices/altimeter/model/DeviceAuxAltimeter.h"
#include "framework/firmware/DeviceFirmware.h"
#include "framework/generic/SensorDataMessage.h"

#include "console/ConsoleMessages.h"
#include "console/devices/generic/V4DataMessage.h"

#include <algorithm>
#include <cstring>

namespace gui {

namespace {

constexpr std::int32_t kAltimeterConnectionKind = 3;
constexpr std::int32_t kMk2ConnectionKind = 9;
constexpr std::int32_t kAltimeterStatusCode = 15;
constexpr std::int32_t kAuxAltimeterStatusCode = 36;
constexpr std::int32_t kMk2StatusCode = 45;

// Copies the object as it lies in memory, padding and byte order included, so the receiver must
// use the same layout. T has to be a plain type without pointers; a 32-bit range gives four bytes.
template <typename T>
std::vector<std::uint8_t> bytesOf(const T& value)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&value);
    return std::vector<std::uint8_t>(bytes, bytes + sizeof value);
}

} // namespace

DeviceAltimeterNode::DeviceAltimeterNode(const DeviceBasePtr& device, rdx::UInt16 nodeID)
    : DeviceGenericNode(device, nodeID)
{
    altimeter::registerAltimeterMetaTypes();
    // A node made without a device counts as type 28 and so takes the first-generation kinds.
    const int type = device ? device->typeId() : DeviceAltimeter::kTypeId;
    m_connectionKind = type == DeviceAltimeter::kMk2TypeId ? kMk2ConnectionKind : kAltimeterConnectionKind;
    m_dataRecordKind = type == DeviceAltimeter::kMk2TypeId ? kMk2ReadingKind : kReadingKind;
    // Type 40 differs from type 28 in this code alone: the two tests above gave it the
    // first-generation connection and reading kinds.
    m_statusCode = type == DeviceAuxAltimeter::kTypeId   ? kAuxAltimeterStatusCode
                   : type == DeviceAltimeter::kMk2TypeId ? kMk2StatusCode
                                                         : kAltimeterStatusCode;
}

void DeviceAltimeterNode::attach()
{
    connectDevice();
    // A device of another model skips this wiring but still gets the base connections and the
    // nodeConnected signal.
    if (auto* altimeter = dynamic_cast<DeviceAltimeter*>(m_device.get())) {
        using Model = DeviceAltimeter;
        using Node = DeviceAltimeterNode;
        connect(this, &Node::processAltimeterRecord, altimeter, &Model::onProcessAltimeterRecord);
        connect(this, &Node::processAltimeterRecordMk2, altimeter, &Model::onProcessAltimeterRecordMk2);
        connect(this, &Node::processAltimeterConfig, altimeter, &Model::onProcessAltimeterCfg);
        connect(altimeter, &Model::configureAltimeter, this, &Node::onConfigureAltimeter);
        connect(altimeter, &Model::rebootMk2, this, &Node::onRebootMk2);
        connect(altimeter, &Model::restoreMk2, this, &Node::onRestoreMk2);
        connect(altimeter, &Model::resetMk2, this, &Node::onResetMk2);
        connect(altimeter, &Model::queryUserCfg, this, &Node::onQueryUserCfg);
        connect(altimeter, &Model::setEndRange, this, &Node::onSetEndRange);
        connect(altimeter, &Model::setPeakDetect, this, &Node::onSetPeakDetect);
        connect(altimeter, &Model::setOnline, this, &Node::onSetOnline);
        DeviceFirmware* firmware = &altimeter->firmware();
        linkModel(firmware);
        connect(firmware, &DeviceFirmware::updateFirmware, this, &Node::onUpdateFirmware);
        connect(firmware, &DeviceFirmware::cancelUpdate, this, &Node::onCancelFirmwareUpdate);
        connect(this, &Node::firmwareUpdateStatus, firmware, &DeviceFirmware::onFirmwareUpdateStatus);
        connect(this, &Node::processAltMk2ProgStatusMsg, altimeter, &Model::onProcessAltMk2ProgStatusMsg);
    }
    emit nodeConnected();
}

void DeviceAltimeterNode::send(std::uint8_t code, std::vector<std::uint8_t> data, std::uint16_t lengthWithoutData)
{
    // The request owns its copy of the data until the back end has taken it.
    GenericRequest request;
    request.code = code;
    // Just the low byte of the node id travels: 0x0123 goes out as 0x23.
    request.nodeLow = static_cast<std::uint8_t>(nodeID() & 0xFF);
    request.length = lengthWithoutData;
    request.data = std::move(data);
    sendRequest(request);
}

void DeviceAltimeterNode::onConfigureAltimeter(Processor::AltimeterConfig config, QString label)
{
    if (config.name[0] == 0) {
        const QByteArray name = label.toUtf8();
        // Copies at most one byte less than the field holds, so a long label is cut and the
        // field's last byte is left as it came.
        std::memcpy(config.name, name.constData(), std::min<std::size_t>(name.size(), sizeof config.name - 1));
    }
    send(Configure, bytesOf(config));
}

void DeviceAltimeterNode::onRebootMk2() { send(Reboot, {}); }

void DeviceAltimeterNode::onUpdateFirmware(std::string filename, int firmwareType)
{
    // The file name's bytes, then the firmware type in the last byte.
    std::vector<std::uint8_t> data(filename.begin(), filename.end());
    data.push_back(static_cast<std::uint8_t>(firmwareType));
    send(UpdateFirmware, std::move(data));
}

void DeviceAltimeterNode::onCancelFirmwareUpdate() { send(CancelFirmwareUpdate, {}, 8); }

void DeviceAltimeterNode::onSetOnline(bool en) { send(en ? Online : Offline, {}); }

void DeviceAltimeterNode::onQueryUserCfg() { send(QueryUserConfig, {}); }

void DeviceAltimeterNode::onRestoreMk2() { send(Restore, {}); }

void DeviceAltimeterNode::onResetMk2() { send(Reset, {}); }

void DeviceAltimeterNode::onSetEndRange(uint endRangeMm) { send(EndRange, bytesOf(static_cast<std::uint32_t>(endRangeMm))); }

void DeviceAltimeterNode::onSetPeakDetect(bool peakDetect)
{
    send(PeakDetect, {static_cast<std::uint8_t>(peakDetect ? 1 : 0)});
}

// Takes only a message of exactly the block's size and drops one that does not decode. A good
// status goes out twice: whole for the model and its panel, and as text, percent and state for the
// firmware object.
void DeviceAltimeterNode::onProgrammingStatus(rdx::UInt32 size, const char* value)
{
    if (size != sizeof(console::V4DataMessage))
        return;
    console::V4DataMessage block;
    std::memcpy(&block, value, sizeof block);
    const auto status = altimeter::FirmwareUpgradeStatus::decode(block.data, block.dataLength);
    if (!status)
        return;
    emit processAltMk2ProgStatusMsg(*status);
    emit firmwareUpdateStatus(status->text, status->percent, status->state);
}

void DeviceAltimeterNode::onMessage(rdx::UInt32 node, rdx::UInt32 msgType, rdx::UInt32 size, const char* value)
{
    if (value && node == nodeID() && msgType == console::MsgFirmwareStatus) {
        onProgrammingStatus(size, value);
        return;
    }
    if (value && msgType == console::MsgV4Data && size == sizeof(SensorDataMessage)) {
        SensorDataMessage message;
        std::memcpy(&message, value, sizeof message);
        const bool reading = message.kind == m_dataRecordKind;
        const bool configuration = message.kind == kConfigurationKind;
        if (reading || configuration) {
            // Each record once: taken here, for the node's own messages only, when whole.
            if (node != nodeID() || message.header.length != size || !message.record)
                return;
            // A longer record than expected is accepted and its tail ignored; a shorter one
            // matches no branch and is dropped. So is a configuration that arrives for a
            // first-generation unit.
            if (reading && !isMk2() && message.recordLength >= sizeof(VQF::AltimeterDataRecord)) {
                VQF::AltimeterDataRecord record;
                std::memcpy(&record, message.record, sizeof record);
                emit processAltimeterRecord(record);
            } else if (reading && isMk2() && message.recordLength >= sizeof(VQF::AltimeterDataRecordMk2)) {
                VQF::AltimeterDataRecordMk2 record;
                std::memcpy(&record, message.record, sizeof record);
                emit processAltimeterRecordMk2(record);
            } else if (configuration && isMk2() && message.recordLength >= sizeof(Processor::AltimeterConfig)) {
                Processor::AltimeterConfig config;
                std::memcpy(&config, message.record, sizeof config);
                emit processAltimeterConfig(config);
            }
            // Returns even when no branch took the record, so the base never handles an altimeter
            // reading or configuration a second time. Other kinds of data fall through to the base
            // below.
            return;
        }
    }
    DeviceGenericNode::onMessage(node, msgType, size, value);
}

} // namespace gui
