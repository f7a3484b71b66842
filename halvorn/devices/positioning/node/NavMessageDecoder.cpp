/*
 * Decodes one bus message into a DecodedNavMessage holding at most one result, named by its kind
 * field. decodeNavMessage first decides whether the sending node and the type concern this node,
 * then picks the decoding for that type. Two types carry a float inside the message itself and the
 * device status is a plain struct; the others hold a SensorDataMessage whose record pointer leads
 * to the actual data. The helpers set kind only after their checks have passed, so a message too
 * short for its type comes back as Nothing. No state is kept between calls.
 */
#include "devices/positioning/node/NavMessageDecoder.h"

#include "framework/generic/SensorDataMessage.h"

#include "console/DeviceStatusMessage.h"

#include <Qt>

#include <cstring>

namespace positioning {

namespace {

// Kinds of a SensorDataMessage, each compared only within its own message type: 3, 4 and 13 in
// MsgReply, 1, 2 and 106 to 109 in MsgSensorRecord, 8 in MsgButtons.
constexpr std::uint8_t kReplyKind = 3;
constexpr std::uint8_t kFixKind = 4;
constexpr std::uint8_t kSoundSpeedKind = 13;
constexpr std::uint8_t kGpsKind = 1;
constexpr std::uint8_t kCompassKind = 2;
constexpr std::uint8_t kFirstTextKind = 106;
constexpr std::uint8_t kLastTextKind = 109;
constexpr std::uint8_t kButtonKind = 8;
constexpr std::uint8_t kButtonReplyId = 11;
constexpr std::size_t kButtonBitsOffset = 12;
// A double inside the record the block points to; the next two offsets count from the start of the
// message itself and lead to a float.
constexpr std::size_t kSoundSpeedRecordOffset = 56;
constexpr std::size_t kSoundSpeedMessageOffset = 36;
constexpr std::size_t kImageSoundSpeedOffset = 84;
constexpr std::uint16_t kF1Bit = 0x400;
constexpr std::uint16_t kF2Bit = 0x200;
// One above MsgAhrsRaw (35), the highest type in NavMessageType. A new type from 36 up needs this
// raised, or it is dropped before the switch.
constexpr rdx::UInt32 kFirstDroppedType = 36;

using Decoded = DecodedNavMessage;

// The data block of a message, when the message holds a whole one and it points at a record.
bool readBlock(rdx::UInt32 size, const char* value, gui::SensorDataMessage& block)
{
    // The size must match exactly, as a message of another length does not hold this struct. The
    // record behind the pointer is not copied here, so callers must take what they need before
    // they return.
    if (size != sizeof(gui::SensorDataMessage))
        return false;
    std::memcpy(&block, value, sizeof(block));
    return block.record != nullptr;
}

const std::uint8_t* recordOf(const gui::SensorDataMessage& block)
{
    return static_cast<const std::uint8_t*>(block.record);
}

template <typename T>
bool copyRecord(const gui::SensorDataMessage& block, T& out)
{
    // A longer record is accepted and its tail ignored; a shorter one leaves out untouched.
    if (block.recordLength < sizeof(T))
        return false;
    std::memcpy(&out, block.record, sizeof(T));
    return true;
}

template <typename R>
bool takeRecord(const gui::SensorDataMessage& block, R& out)
{
    // recordFrom decides whether the bytes form an R. When it gives nothing, out is left alone and
    // the caller leaves kind at Nothing.
    const auto r = recordFrom<R>(recordOf(block), block.recordLength);
    if (r)
        out = *r;
    return r.has_value();
}

void decodeReply(const gui::SensorDataMessage& block, Decoded& out)
{
    const std::uint8_t* reply = recordOf(block);
    const std::size_t length = block.recordLength;
    // This has to come before the type and node bytes are read from the reply.
    if (length < kReplyPrefixSize)
        return;
    switch (reply[kReplyTypeOffset]) {
    case ReplyVersion:
        if (takeRecord(block, out.version))
            out.kind = Decoded::Version;
        return;
    case ReplyUserConfig:
        // The configuration reply is laid out differently for each unit, and the node byte inside
        // the reply selects the layout, not the node that sent the bus message.
        switch (reply[kReplyNodeOffset]) {
        case kAttitudeNode:
            if (takeRecord(block, out.pipit))
                out.kind = Decoded::PipitReply;
            return;
        case kAhrsNode:
            if (const auto m = NavAHRSBBUserMsg::fromWire(reply, length)) {
                out.ahrs = *m;
                out.kind = Decoded::AhrsReply;
            }
            return;
        case kHubNode:
            if (takeRecord(block, out.wayhold))
                out.kind = Decoded::WayholdReply;
            return;
        default:
            return;
        }
    case ReplyFpgaVersion:
        if (takeRecord(block, out.fpgaVersion))
            out.kind = Decoded::FpgaVersion;
        return;
    case ReplyFpgaCalibration:
        if (takeRecord(block, out.calibration))
            out.kind = Decoded::FpgaCalibration;
        return;
    default:
        return;
    }
}

void decodeSensorRecord(rdx::UInt32 size, const char* value, Decoded& out)
{
    gui::SensorDataMessage block;
    // Unlike the reply path, this one also requires the header's own length to agree with the
    // delivered size.
    if (!readBlock(size, value, block) || block.header.length != size)
        return;
    if (block.kind == kCompassKind) {
        if (copyRecord(block, out.compass))
            out.kind = Decoded::Compass;
    } else if (block.kind == kGpsKind) {
        if (copyRecord(block, out.gps))
            out.kind = Decoded::Gps;
    } else if (block.kind >= kFirstTextKind && block.kind <= kLastTextKind) {
        const auto* text = static_cast<const char*>(block.record);
        // strnlen stops at the record's end, so a text that fills the record without a terminating
        // zero is still read within bounds.
        out.text.assign(text, strnlen(text, block.recordLength));
        out.kind = Decoded::OutputText;
    }
}

void decodeProgramming(const gui::SensorDataMessage& block, Decoded& out)
{
    // An exact match, unlike copyRecord: a longer record is refused too.
    if (block.recordLength != sizeof(ProgrammingStatusRecord))
        return;
    ProgrammingStatusRecord record;
    std::memcpy(&record, block.record, sizeof(record));
    out.programming.text.assign(record.text, strnlen(record.text, sizeof(record.text)));
    out.programming.percent = record.percent;
    out.programming.state = record.state;
    out.kind = Decoded::Programming;
}

void decodeButtons(const gui::SensorDataMessage& block, Decoded& out)
{
    const std::uint8_t* reply = recordOf(block);
    if (block.kind != kButtonKind || block.recordLength < kButtonBitsOffset + 2 ||
        reply[kReplyTypeOffset] != kButtonReplyId)
        return;
    // The two bytes at offset 12 are why the check above asks for at least 14. F1 wins if both
    // bits are set, so 0x600 gives F1; 0x100 gives no key and the result stays Nothing.
    const auto bits = getAt<std::uint16_t>(reply, kButtonBitsOffset);
    if (bits & kF1Bit)
        out.key = Qt::Key_F1;
    else if (bits & kF2Bit)
        out.key = Qt::Key_F2;
    if (out.key)
        out.kind = Decoded::Key;
}

void readFloatAt(rdx::UInt32 size, const char* value, std::size_t offset, Decoded& out)
{
    // For the message offset 36 this asks for at least 40 bytes, for the image offset 84 for at
    // least 88.
    if (size < offset + sizeof(float))
        return;
    std::memcpy(&out.soundSpeed, value + offset, sizeof(float));
    out.kind = Decoded::SoundSpeed;
}

} // namespace

DecodedNavMessage decodeNavMessage(rdx::UInt32 node, rdx::UInt32 msgType, rdx::UInt32 size, const char* value,
                                   rdx::UInt16 ownNode)
{
    Decoded out;
    if (!value)
        return out;
    // The own node and kSoundSpeedNode pass here with any type; other nodes get through only with
    // a sound speed, a reply or a sonar image. The reply branch narrows this further by block
    // kind.
    const bool taken = node == ownNode || msgType == MsgSoundSpeed || msgType == MsgReply ||
                       msgType == MsgSonarImage || node == kSoundSpeedNode;
    if (!taken || msgType == 0 || msgType >= kFirstDroppedType)
        return out;
    gui::SensorDataMessage block;
    switch (msgType) {
    case MsgSoundSpeed:
        readFloatAt(size, value, kSoundSpeedMessageOffset, out);
        return out;
    case MsgSonarImage:
        readFloatAt(size, value, kImageSoundSpeedOffset, out);
        return out;
    case MsgDeviceStatus: {
        if (size < sizeof(console::DeviceStatusMessage))
            return out;
        console::DeviceStatusMessage status;
        std::memcpy(&status, value, sizeof(status));
        // For the hub, any state but 1 is reported as not alive, which is a result of its own and
        // not Nothing.
        if (status.deviceType == kHubStatusCode) {
            out.kind = Decoded::Alive;
            out.alive = status.state == 1;
        }
        return out;
    }
    case MsgSensorRecord:
        decodeSensorRecord(size, value, out);
        return out;
    case MsgReply:
        if (!readBlock(size, value, block))
            return out;
        // With own node 12, a kind 3 reply from node 7 ends in these two checks, while a kind 13
        // block from node 7 or 40 goes on to the sound speed branch.
        if (node == kSoundSpeedNode && block.kind != kSoundSpeedKind)
            return out;
        if (node != ownNode && node != kSoundSpeedNode && block.kind != kSoundSpeedKind)
            return out;   // another node's replies and fixes are its own business
        if (block.kind == kReplyKind) {
            decodeReply(block, out);
        } else if (block.kind == kFixKind) {
            if (takeRecord(block, out.fix))
                out.kind = Decoded::Fix;
        } else if (block.kind == kSoundSpeedKind && block.recordLength >= kSoundSpeedRecordOffset + sizeof(double)) {
            // The double at offset 56 needs a record of at least 64 bytes; the value is narrowed
            // to float to fit soundSpeed.
            out.soundSpeed = static_cast<float>(getAt<double>(recordOf(block), kSoundSpeedRecordOffset));
            out.kind = Decoded::SoundSpeed;
        }
        return out;
    case MsgPingNotice:
        if (readBlock(size, value, block) && block.recordLength >= sizeof(std::uint32_t)) {
            out.pingId = getAt<std::uint32_t>(recordOf(block), 0);
            out.kind = Decoded::PingId;
        }
        return out;
    case MsgDiagnostics:
        if (readBlock(size, value, block)) {
            // This QByteArray constructor makes a deep copy, so the result stays valid after the
            // record is gone.
            out.diagnostics.bytes = QByteArray(static_cast<const char*>(block.record), block.recordLength);
            out.kind = Decoded::Diagnostics;
        }
        return out;
    case MsgAliveStatus:
        if (readBlock(size, value, block)) {
            out.aliveStatus.deviceId = block.header.deviceId;
            out.aliveStatus.nodeId = block.header.nodeId;
            out.aliveStatus.kind = block.kind;
            out.aliveStatus.packet = QByteArray(static_cast<const char*>(block.record), block.recordLength);
            out.kind = Decoded::AliveStatus;
        }
        return out;
    case MsgProgramming:
        if (readBlock(size, value, block))
            decodeProgramming(block, out);
        return out;
    case MsgInterrogationStatus:
        if (readBlock(size, value, block) && takeRecord(block, out.status))
            out.kind = Decoded::InterrogationStatus;
        return out;
    case MsgDiverStatus:
        if (readBlock(size, value, block) && takeRecord(block, out.diver))
            out.kind = Decoded::DiverStatus;
        return out;
    case MsgAhrsRaw:
        if (readBlock(size, value, block) && copyRecord(block, out.raw))
            out.kind = Decoded::AhrsRaw;
        return out;
    case MsgButtons:
        if (readBlock(size, value, block))
            decodeButtons(block, out);
        return out;
    default:
        return out;
    }
}

} // namespace positioning
