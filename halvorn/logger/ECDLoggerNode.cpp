/*
 * Translates between the ECD recorder's messages and Qt signals. Requests leave as properties
 * through sendOwnProperty, which drops them while the node has no usable id. Incoming messages are
 * picked by type in onMessage, then either emitted as signals or handed to a decode function.
 */
#include "logger/ECDLoggerNode.h"

#include "console/ConsoleMessages.h"
#include "console/recorders/RecorderMessages.h"

#include <QString>

namespace gui {

using namespace console::recorder;

ECDLoggerNode::ECDLoggerNode(std::shared_ptr<LoggerController> controller)
    : LoggerNode(console::kEcdRecorderNode, app::LoggerDataSettings::ecdFiles, std::move(controller))
{
}

void ECDLoggerNode::attach() { connectCommon(); }

void ECDLoggerNode::onSetRecordStart(ushort nodeID, uint)
{
    // Without its own record format this node sends no start, whatever node was asked for.
    if (!ownRecordFormat())
        return;
    // The value goes out by address with its size, here two bytes; the local has to live only
    // until the emission returns.
    uint16_t node = nodeID;
    sendOwnProperty(StartRecording, sizeof node, &node);
}

void ECDLoggerNode::onSetDataLoggingMaxFileSize(uint maxFileSize)
{
    uint32_t size = maxFileSize;
    sendOwnProperty(MaxFileSizeOrApplication, sizeof size, &size);
}

// The sending node is ignored, so messages from a further attached node would be handled just like
// the recorder's own.
void ECDLoggerNode::onMessage(rdx::UInt32, rdx::UInt32 msgType, rdx::UInt32 size, const char* value)
{
    // Where messageAs yields null, the message is dropped without a signal.
    switch (msgType) {
    case console::MsgRecordingStatus:
        if (auto* status = messageAs<console::EcdRecordingStatusMessage>(size, value))
            emit recordStatus(QString::fromStdString(status->fileName), status->framesWritten, status->fileSize,
                              static_cast<qlonglong>(status->freeBytes), status->freePercent, status->secondsLeft);
        break;
    case console::MsgReplayFileList:
        if (auto* list = messageAs<console::EcdFileListMessage>(size, value)) {
            // Totals and progress are announced before the opened file names are reported.
            emit replayStatus(list->totalFrames, list->progress, list->fileCount);
            reportOpenedFiles(list->fileNames);
        }
        break;
    case console::MsgReplayFileIndex:
        if (auto* index = messageAs<console::ReplayFileIndexMessage>(size, value))
            emit replayFileIndex(index->fileIndex);
        break;
    case console::MsgRecorderError:
        if (auto* error = messageAs<console::EcdErrorMessage>(size, value))
            emit setStatusInfo(QString::fromStdString(error->text));
        break;
    case console::MsgReplayedEcdFrame:
        // The frame is announced under the recorder's fixed node id, with the ping time taken from
        // the frame's own header.
        if (auto* frame = messageAs<console::ReplayedEcdFrameMessage>(size, value))
            emit replayFrame(static_cast<ushort>(console::kEcdRecorderNode), frame->frameNumber, frame->frame,
                             frame->frame.m_header.m_pingTime);
        break;
    case console::MsgV4Data:
        decodeSensorMessage(size, value);
        break;
    case console::MsgVideoFrame:
        decodeVideoFrame(size, value);
        break;
    default:
        break;
    }
}

} // namespace gui
