#pragma once
// What the two recorders take and send on the bus. Property blocks and
// messages live only inside the process: typed structs with their natural
// layout, checked against sizeof; a receiver copies what it keeps during
// the call.

#include "console/CommonInterfaceHeader.h"

#include "HalvornSerializer/VqfLoggerLumoraSerialize.h"
#include "HalvornSerializer/VqfTypes.h"

#include "ECDLogDataTypes/TgtImg.h"

#include <boost/property_tree/ptree_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace console {

namespace recorder {

// Status words of the recorders' properties.
constexpr uint32_t kWrongSize = 0x40000007;
constexpr uint32_t kIndexOutOfRange = 0x40000008;
constexpr uint32_t kUnknownId = 0x40000003;

constexpr uint16_t kNoRecordNode = 0xFFFF;
constexpr uint16_t kEveryNode = 0;

// Property ids shared by both recorders.
enum Property : uint32_t {
    DataFolder = 0,        // text (the byte count is used; a terminator is not needed)
    StartRecording = 2,    // .ecd: 16-bit node; log set: a settings tree (boost ptree)
    StopRecording = 3,     // 16-bit node
    ReplayFiles = 4,       // std::vector<std::string>
    SeekFile = 5,          // 32-bit file index
    SeekRecord = 6,        // 32-bit frame or record index
    Paused = 7,            // 1 byte
    Speed = 8,             // double
    Repeat = 9,            // 1 byte
    CloseReplay = 10,      // any; get: 1 byte, 1 when no replay is open
    VideoFrame = 11,
    MaxFileSizeOrApplication = 12,   // .ecd: 32-bit MiB; log set: application text
};

// Recorder states.
enum State : uint32_t {
    Idle = 0,
    Replaying = 1,
    ReplayPaused = 2,
    ShowCurrent = 3,
    SeekToFile = 4,
    CloseRequested = 5,
    StartRequested = 6,
    Recording = 7,
    StopRequested = 8,
    StartDuringReplayRequested = 9,
    ReplayingAndRecording = 10,
    StopDuringReplayRequested = 11,
};

} // namespace recorder

// Bus message types the recorders send besides the recordable ones.
enum RecorderMessageType : uint32_t {
    MsgRecordingStatus = 3,
    MsgReplayFileList = 5,
    MsgReplayFileIndex = 6,
    MsgRecorderError = 7,
    MsgFilesFinished = 8,
    MsgReplayConfiguration = 19,
};

// Type 1: a sonar frame.
struct TargetImageMessage {
    CommonInterfaceHeader header;
    CTgtImg frame;
};

// Types 9, 10, 22 and 35: a sensor or device record by pointer, valid during
// delivery. The same 32 bytes as the sensor devices' data block.
#pragma pack(push, 1)
struct SensorDataMessage {
    CommonInterfaceHeader header;
    uint16_t payloadLength = 0;
    uint8_t kind = 0;
    const void* record = nullptr;
};
#pragma pack(pop)
static_assert(sizeof(SensorDataMessage) == 32, "sensor message layout");
static_assert(offsetof(SensorDataMessage, payloadLength) == 21 && offsetof(SensorDataMessage, kind) == 23 &&
                  offsetof(SensorDataMessage, record) == 24,
              "sensor message layout");

// A sensor message read from the bytes a sender handed over, which need not be aligned.
inline SensorDataMessage readSensorMessage(const uint8_t* data)
{
    SensorDataMessage message;
    std::memcpy(&message, data, sizeof message);
    return message;
}

// .ecd recorder, type 3.
struct EcdRecordingStatusMessage {
    CommonInterfaceHeader header;
    std::string fileName;
    uint32_t framesWritten = 0;
    int64_t fileSize = 0;
    uint64_t freeBytes = 0;
    double freePercent = 0.0;
    int64_t secondsLeft = 0;
};

// .ecd recorder, type 4: a replayed frame and its number in the whole replay.
struct ReplayedEcdFrameMessage {
    CommonInterfaceHeader header;
    CTgtImg frame;
    uint32_t frameNumber = 0;
};

// .ecd recorder, type 5.
struct EcdFileListMessage {
    CommonInterfaceHeader header;
    uint32_t totalFrames = 0;
    uint32_t progress = 0;
    uint32_t fileCount = 0;
    std::vector<std::string> fileNames;
};

// Both recorders, type 6.
struct ReplayFileIndexMessage {
    CommonInterfaceHeader header;
    uint32_t fileIndex = 0;
};

// .ecd recorder, type 7.
struct EcdErrorMessage {
    CommonInterfaceHeader header;
    std::string text;
};

// Log-set recorder, type 3.
struct LogSetStatusMessage {
    CommonInterfaceHeader header;
    VQF::SOutputFileInfo info;
};

// Log-set recorder, type 5 (at most ten names).
struct LogSetFileListMessage {
    CommonInterfaceHeader header;
    VQF::SInputFileListInfo info;
};

// Log-set recorder, type 7: the text is cut to 511 characters.
struct LogSetErrorMessage {
    CommonInterfaceHeader header;
    char text[512] = {};
    int32_t kind = 0;
};

// Log-set recorder, type 8: a data file and its description are complete.
struct FilesFinishedMessage {
    CommonInterfaceHeader header;
    std::string descriptionPath;
    std::vector<std::string> paths;
};

// Log-set recorder, type 19: the settings of the descriptions given for a replay.
struct ReplayConfigurationMessage {
    CommonInterfaceHeader header;
    std::vector<std::shared_ptr<boost::property_tree::ptree>> settings;
    std::vector<std::string> descriptionPaths;
};

// Log-set recorder, type 33: the block is this payload only; the header sent
// with it is the record's own.
struct ReplayedImagePayload {
    const VQF::GLogTargetImage* image = nullptr;
    uint32_t recordIndex = 0;
};

} // namespace console
