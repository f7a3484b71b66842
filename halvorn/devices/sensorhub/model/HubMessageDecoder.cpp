#include "devices/sensorhub/model/HubMessageDecoder.h"

#include "framework/generic/SensorDataMessage.h"

#include "console/ConsoleMessages.h"
#include "console/DeviceStatusMessage.h"

#include "logger/Log.h"

#include <Qt>

#include <algorithm>
#include <cstring>

namespace gui {
namespace sensorhub {

namespace {

constexpr rdx::UInt32 kKeyReport = 31;
constexpr std::uint8_t kReplyKind = 3;
constexpr std::uint8_t kKeyKind = 8;
constexpr std::uint8_t kKeyReplyId = 11;
constexpr std::size_t kKeyBitsOffset = 12;
constexpr std::uint16_t kF1Bit = 0x400;
constexpr std::uint16_t kF2Bit = 0x200;

// The data block of types 10, 15, 17 and 31, when the message holds a whole one.
bool readBlock(rdx::UInt32 size, const char* value, SensorDataMessage& block)
{
    if (size != sizeof(SensorDataMessage))
        return false;
    std::memcpy(&block, value, sizeof(block));
    return block.header.length == size;
}

const std::uint8_t* recordOf(const SensorDataMessage& block)
{
    return static_cast<const std::uint8_t*>(block.record);
}

template <typename Record>
bool copyReply(const SensorDataMessage& block, Record& out)
{
    if (block.recordLength < Record::kSize) {
        SYS_LOG(debug) << "Sensor hub reply " << int(recordOf(block)[kReplyIdOffset]) << " of "
                       << block.recordLength << " bytes refused";
        return false;
    }
    std::copy_n(recordOf(block), Record::kSize, out.bytes.begin());
    return true;
}

void decodeReply(const SensorDataMessage& block, DecodedHubMessage& out)
{
    if (block.kind != kReplyKind || !block.record || block.recordLength < kReplyPrefixSize)
        return;
    const std::uint8_t* reply = recordOf(block);
    switch (reply[kReplyIdOffset]) {
    case VersionMsg::kId:
        if (copyReply(block, out.version))
            out.kind = DecodedHubMessage::Version;
        return;
    case TidewellBBUserMsg::kId:
        if (reply[kReplyNodeOffset] == kHubNodeAddress && copyReply(block, out.userConfig))
            out.kind = DecodedHubMessage::UserConfig;
        return;
    case FpgaVersionMsg::kId:
        if (copyReply(block, out.fpgaVersion))
            out.kind = DecodedHubMessage::FpgaVersion;
        return;
    case FpgaCalibrationMsg::kId:
        out.calibration.bytes = QByteArray(reinterpret_cast<const char*>(reply), block.recordLength);
        out.kind = DecodedHubMessage::FpgaCalibration;
        return;
    default:
        return;
    }
}

void decodeProgramming(const SensorDataMessage& block, DecodedHubMessage& out)
{
    if (!block.record)
        return;
    if (block.recordLength != sizeof(ProgrammingStatusRecord)) {
        SYS_LOG(debug) << "Sensor hub programming status of " << block.recordLength << " bytes refused";
        return;
    }
    ProgrammingStatusRecord record;
    std::memcpy(&record, block.record, sizeof(record));
    out.programming.text.assign(record.text, strnlen(record.text, sizeof(record.text)));
    out.programming.percent = record.percent;
    out.programming.state = record.state;
    out.kind = DecodedHubMessage::Programming;
}

void decodeKey(const SensorDataMessage& block, DecodedHubMessage& out)
{
    if (block.kind != kKeyKind || !block.record || block.recordLength < kKeyBitsOffset + 2)
        return;
    const std::uint8_t* reply = recordOf(block);
    if (reply[kReplyIdOffset] != kKeyReplyId)
        return;
    const auto bits = static_cast<std::uint16_t>(reply[kKeyBitsOffset] | (reply[kKeyBitsOffset + 1] << 8));
    if (bits & kF1Bit)
        out.key = Qt::Key_F1;
    else if (bits & kF2Bit)
        out.key = Qt::Key_F2;
    if (out.key)
        out.kind = DecodedHubMessage::Key;
}

} // namespace

DecodedHubMessage decodeHubMessage(rdx::UInt32 node, rdx::UInt32 msgType, rdx::UInt32 size, const char* value,
                                   rdx::UInt16 ownNode, std::uint16_t deviceId)
{
    DecodedHubMessage out;
    if (!value || node != ownNode)
        return out;
    if (msgType == console::MsgDeviceStatus) {
        if (size < sizeof(console::DeviceStatusMessage))
            return out;
        console::DeviceStatusMessage status;
        std::memcpy(&status, value, sizeof(status));
        if (status.deviceType == kHubStatusCode && status.header.deviceId == deviceId) {
            out.kind = DecodedHubMessage::Alive;
            out.alive = status.state == 1;
        }
        return out;
    }
    SensorDataMessage block;
    switch (msgType) {
    case console::MsgV4Reply:
        if (readBlock(size, value, block))
            decodeReply(block, out);
        return out;
    case console::MsgDecodedReply:
        if (!readBlock(size, value, block))
            return out;
        out.status.deviceId = block.header.deviceId;
        out.status.nodeId = block.header.nodeId;
        out.status.kind = block.kind;
        if (block.record)
            out.status.packet = QByteArray(static_cast<const char*>(block.record), block.recordLength);
        out.kind = DecodedHubMessage::V4Status;
        return out;
    case console::MsgFirmwareStatus:
        if (readBlock(size, value, block))
            decodeProgramming(block, out);
        return out;
    case kKeyReport:
        if (readBlock(size, value, block))
            decodeKey(block, out);
        return out;
    default:
        return out;
    }
}

} // namespace sensorhub
} // namespace gui
