// The log-set node's side of a replay: the recorder's replayed pings, sonar
// statuses, device records and recorded configurations become the signals the
// logger controller dispatches. Every message is read through the recorder's
// own struct and only when its byte count is that struct's; a record inside
// is read only when it holds the whole record.
#include "logger/HalvornLoggerNode.h"

#include "console/ConsoleMessages.h"
#include "console/recorders/RecorderMessages.h"
#include "console/recorders/TargetImageRecord.h"
#include "console/recorders/video/VideoFrameMessages.h"
#include "logger/LoggerController.h"
#include "logger/RecordConfiguration.h"

#include "devices/positioning/records/NavMetaTypes.h"

#include <cstddef>
#include <cstring>

namespace gui {

namespace {

// Node numbers by which emitSensorRecord accepts or routes a record: the first three admit a GPS
// record, 227 a depth record, and 90 also replaces the device number of a raw AHRS record.
constexpr std::uint32_t kGpsNodeA = 245;
constexpr std::uint32_t kNavigationHubNode = 90;
constexpr std::uint32_t kEcdRecorderNode = 243;
constexpr std::uint32_t kDepthNode = 227;
// The longest text line a replayed record is taken to hold.
constexpr std::size_t kMaxTextBytes = 4096;

// The kind byte of a record, in MsgV4Data and MsgV4Reply messages alike. The numbers are part of
// the data being read, so renumbering would misread it; a byte not listed is dropped by
// emitSensorRecord.
enum RecordKind : std::uint8_t {
    Text = 0,
    Gps = 1,
    Compass = 2,
    RawReply = 3,
    NavigationFix = 4,
    Vehicle = 6,
    Altimeter = 9,
    Depth = 10,
    BathyReading = 13,
    DiverStatus = 16,
    AhrsRaw = 17,
    AltimeterMk2 = 18,
};

// A second-generation reading is stored as its leading fields and then its
// scan, whose byte count the leading fields give.
constexpr std::size_t kMk2LeadingBytes = offsetof(VQF::AltimeterDataRecordMk2, scan);

// Reads a record of variable length: the leading fields must be whole, and the scan must fit both
// AltimeterScanCapacity and the bytes that follow. A scanLength of 500 needs a length of at least
// kMk2LeadingBytes + 500. On false, record is left untouched.
bool readAltimeterMk2(const std::uint8_t* bytes, std::size_t length, VQF::AltimeterDataRecordMk2& record)
{
    if (!bytes || length < kMk2LeadingBytes)
        return false;
    // Copied out rather than read through a cast pointer, since the bytes may lie at any
    // alignment.
    std::uint32_t scanLength = 0;
    std::memcpy(&scanLength, bytes + offsetof(VQF::AltimeterDataRecordMk2, scanLength), sizeof scanLength);
    if (scanLength > VQF::AltimeterScanCapacity || scanLength > length - kMk2LeadingBytes)
        return false;
    // Clears a reused record first, so that the scan places past scanLength hold no values of an
    // earlier reading.
    record = VQF::AltimeterDataRecordMk2();
    std::memcpy(static_cast<void*>(&record), bytes, kMk2LeadingBytes + scanLength);
    return true;
}

// Copies a fixed-size record out of the bytes. Longer input is accepted and its tail ignored;
// shorter input leaves record as it was. T must be trivially copyable, because the object is
// overwritten bytewise.
template <typename T>
bool readRecord(const std::uint8_t* bytes, std::size_t length, T& record)
{
    if (!bytes || length < sizeof(T))
        return false;
    std::memcpy(static_cast<void*>(&record), bytes, sizeof(T));
    return true;
}

} // namespace

// Ties the node's replay signals to the controller's slots, and the controller's
// replayConfiguration back to the node. Without a controller nothing is connected. Call it once
// for a controller: Qt's connect adds a further connection on each call, and a record would then
// be delivered twice.
void HalvornLoggerNode::connectReplay()
{
    LoggerController* controller = m_loggerControllerPtr.get();
    if (!controller)
        return;
    connect(this, &HalvornLoggerNode::replayConfigurationList, controller,
            &LoggerController::onReplayConfigurationList);
    connect(this, &HalvornLoggerNode::replayDepthData, controller, &LoggerController::onReplayDepthData);
    connect(this, &HalvornLoggerNode::replayBathyData, controller, &LoggerController::onReplayBathyData);
    connect(this, &HalvornLoggerNode::replayASCIIString, controller, &LoggerController::onReplayASCIIString);
    connect(this, &HalvornLoggerNode::replayAHRSRawData, controller, &LoggerController::onReplayAHRSRawData);
    // Queued to the controller's thread: the records' types must be known by then.
    positioning::registerNavMetaTypes();
    connect(this, &HalvornLoggerNode::replayNavDataMsg, controller, &LoggerController::onReplayNavDataMsg);
    connect(this, &HalvornLoggerNode::replayDiverStatusRec, controller, &LoggerController::onReplayDiverStatusRec);
    connect(this, &HalvornLoggerNode::replayRawV4Reply, controller, &LoggerController::onReplayRawV4Reply);
    connect(this, &HalvornLoggerNode::replayFrameIndex, controller, &LoggerController::onReplayFrameIndex);
    connect(this, &HalvornLoggerNode::replayFrameTime, controller, &LoggerController::onReplayFrameTime);
    connect(this, &HalvornLoggerNode::replayStatusMessage, controller, &LoggerController::onReplayStatusMessage);
    connect(controller, &LoggerController::replayConfiguration, this, &HalvornLoggerNode::onReplayConfiguration);
}

// Answers the controller's replayConfiguration signal by setting the recorder's Paused property to
// 0. The tree itself is not used here, and a node for which ownPlaybackFormat is false sends
// nothing.
void HalvornLoggerNode::onReplayConfiguration(boost::property_tree::ptree)
{
    if (!ownPlaybackFormat())
        return;
    std::uint8_t paused = 0;
    sendOwnProperty(console::recorder::Paused, sizeof paused, &paused);
}

// Turns one record into the signal of its kind; logged is true for a MsgV4Reply. Text is taken
// only from unlogged records; raw replies, navigation fixes, diver statuses, bathy readings, Mk2
// altimeter and raw AHRS records only from logged ones. A record that is too short, or comes from
// a node not accepted for its kind, is dropped without a signal.
void HalvornLoggerNode::emitSensorRecord(bool logged, std::uint32_t node, std::uint32_t device, std::uint8_t kind,
                                         const std::uint8_t* bytes, std::size_t length)
{
    switch (kind) {
    case Text:
        // strnlen stops at the first zero byte or at the bound, so a text of 5000 bytes without a
        // zero is cut to 4096.
        if (!logged && bytes)
            emit replayASCIIString(node, device,
                                   QString::fromUtf8(reinterpret_cast<const char*>(bytes),
                                                     static_cast<int>(strnlen(reinterpret_cast<const char*>(bytes),
                                                                              std::min(length, kMaxTextBytes)))));
        break;
    case Gps: {
        // Node 243 counts as a GPS source in logged records only.
        const bool fromGpsNode = node == kGpsNodeA || node == kNavigationHubNode || (logged && node == kEcdRecorderNode);
        VQF::GpsDataRecord record;
        if (fromGpsNode && readRecord(bytes, length, record))
            emit replayGpsData(node, device, record);
        break;
    }
    case Compass: {
        VQF::CompassDataRecord record;
        if (readRecord(bytes, length, record))
            emit replayCompassData(node, device, record);
        break;
    }
    case RawReply:
        // The data pointer of an empty payload may be null, and then no reply is emitted. nodeId
        // keeps the low 16 bits of node, while the signal is given the whole number.
        if (logged && bytes) {
            RawV4Reply reply;
            reply.nodeId = static_cast<std::uint16_t>(node);
            reply.bytes.assign(bytes, bytes + length);
            emit replayRawV4Reply(node, reply);
        }
        break;
    case NavigationFix:
        if (logged)
            if (const auto fix = positioning::recordFrom<positioning::ZeRavQXNavDataMsg>(bytes, length))
                emit replayNavDataMsg(*fix);
        break;
    case DiverStatus:
        if (logged)
            if (const auto status = positioning::recordFrom<positioning::USBLDiverStatusRec>(bytes, length))
                emit replayDiverStatusRec(device, *status);
        break;
    case Vehicle: {
        VQF::VLBVControlsRecord record;
        if (readRecord(bytes, length, record))
            emit replayVehicleData(node, device, record);
        break;
    }
    case Altimeter: {
        VQF::AltimeterDataRecord record;
        if (readRecord(bytes, length, record))
            emit replayAltitudeData(node, device, record);
        break;
    }
    case Depth: {
        VQF::DepthDataRecord record;
        if (node == kDepthNode && readRecord(bytes, length, record))
            emit replayDepthData(kDepthNode, device, record);
        break;
    }
    case BathyReading: {
        VQF::DuskfinBathyRec record;
        if (logged && readRecord(bytes, length, record))
            emit replayBathyData(node, device, record);
        break;
    }
    case AltimeterMk2: {
        VQF::AltimeterDataRecordMk2 record;
        if (logged && readAltimeterMk2(bytes, length, record))
            emit replayAltitudeMk2Data(node, device, record);
        break;
    }
    case AhrsRaw: {
        VQF::AHRSRawDataRecord record;
        // The hub's record is passed on under the number 90 whatever its device field says; from
        // another node the device number is kept.
        if (logged && readRecord(bytes, length, record))
            emit replayAHRSRawData(node == kNavigationHubNode ? kNavigationHubNode : device, record);
        break;
    }
    default:
        break;
    }
}

// Entry point for the recorder's messages: each type is checked, then its content goes out as
// replay signals. A null value, a wrong size or an unknown type yields none.
void HalvornLoggerNode::decodeReplayMessage(rdx::UInt32 msgType, rdx::UInt32 size, const char* value)
{
    if (!value)
        return;
    switch (msgType) {
    case console::MsgV4Data: {
        if (size != sizeof(console::SensorDataMessage))
            return;
        const auto message = console::readSensorMessage(reinterpret_cast<const std::uint8_t*>(value));
        if (!message.record)
            return;
        // A text may come with length 0 and is then measured by its ending zero, up to 4096 bytes.
        // Another kind keeps its 0, and readRecord refuses it.
        const std::size_t length = message.kind == Text && message.payloadLength == 0 ? kMaxTextBytes : message.payloadLength;
        emitSensorRecord(false, message.header.nodeId, message.header.deviceId, message.kind,
                         static_cast<const std::uint8_t*>(message.record), length);
        break;
    }
    case console::MsgV4Reply: {
        auto* reply = messageAs<VQF::GLogV4ReplyMessage>(size, value);
        if (!reply)
            return;
        const std::vector<std::uint8_t>& payload = reply->data.payload;
        emitSensorRecord(true, reply->header.nodeId, reply->header.deviceId, reply->data.payloadKind, payload.data(),
                         payload.size());
        // Position and time follow the record and go out even when emitSensorRecord dropped it, so
        // the replay position also moves across records that are not shown.
        emit replayFrameIndex(static_cast<int>(reply->replayWord));
        emit replayFrameTime(reply->header.time);
        break;
    }
    case console::MsgReplayConfiguration:
        if (auto* configuration = messageAs<console::ReplayConfigurationMessage>(size, value)) {
            // Trees and paths pair by position; a tree without its path keeps its settings.
            const auto& paths = configuration->descriptionPaths;
            for (std::size_t i = 0; i < configuration->settings.size() && i < paths.size(); ++i)
                if (configuration->settings[i])
                    recordconfig::relocateAuxFiles(*configuration->settings[i], paths[i]);
            // The whole list goes out, null trees included, because a tree's place in it is the
            // file index under which ReplayConfigurations::add enters it.
            emit replayConfigurationList(configuration->settings);
        }
        break;
    case console::MsgRecordedSonarData: {
        auto* payload = messageAs<console::ReplayedImagePayload>(size, value);
        if (!payload || !payload->image)
            return;
        CTgtImg image;
        if (console::targetImageFromRecord(*payload->image, image))
            emit replayFrame(nodeID(), payload->recordIndex, image, payload->image->header.time);
        break;
    }
    case console::MsgRecordedV4Data:
        if (auto* status = messageAs<VQF::LumoraSonarStatusMessage>(size, value))
            emit replayStatusMessage(nodeID(), status->replayWord, status->status, status->header.time);
        break;
    case console::MsgVideoFrame:
        decodeVideoFrame(size, value);
        // A camera-only log set moves the replay bar by its frames too.
        if (auto* video = messageAs<console::ReplayedVideoFrameMessage>(size, value)) {
            emit replayFrameIndex(static_cast<int>(video->recordIndex));
            emit replayFrameTime(video->header.time);
        }
        break;
    default:
        break;
    }
}

} // namespace gui
