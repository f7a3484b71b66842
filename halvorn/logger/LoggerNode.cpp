/*
 * Turns the recording control's signals into properties sent to one recorder, and the recorder's
 * messages back into signals for the control. Both nodes hear the same control signals; starting a
 * replay, pausing, seeking, closing and stopping a recording pass only while the node's own format
 * is the selected one, whereas folder, speed and repeat pass regardless. In the other direction,
 * sensor and video messages are checked for size before they are read and emitted. The list of
 * opened files is the one state here guarded by a mutex.
 */
#include "logger/LoggerNode.h"

#include "console/recorders/RecorderMessages.h"
#include "console/recorders/video/VideoFrameMessages.h"
#include "logger/LoggerController.h"

#include <QByteArray>

#include <cstdint>

namespace gui {

using namespace console::recorder;

// Makes no connections itself; connectCommon() does that. Both selected formats start as logSets,
// so until a format signal arrives only a node whose own format is logSets passes the format-bound
// commands on.
LoggerNode::LoggerNode(rdx::UInt16 nodeID, EDataFormat ownFormat, std::shared_ptr<LoggerController> controller)
    : ClientNode(nodeID), m_loggerControllerPtr(std::move(controller)), m_ownFormat(ownFormat)
{
}

// To be called once per node: these connections are not unique, so a second call would run every
// slot twice per signal. Without a controller nothing is connected.
void LoggerNode::connectCommon()
{
    LoggerController* controller = m_loggerControllerPtr.get();
    if (!controller)
        return;
    linkModel(controller);
    connect(this, &LoggerNode::recordStatus, controller, &LoggerController::onRecordStatus);
    connect(this, &LoggerNode::setStatusInfo, controller, &LoggerController::onStatusInfo);
    connect(this, &LoggerNode::recordingStoppedOnFullDisk, controller, &LoggerController::onDiskFull);
    connect(controller, &LoggerController::recordLogDirectory, this, &LoggerNode::onSetRecordDirectory);
    // The signal carries a uint and the slot takes a ushort, so the lambda narrows the node ID.
    // Naming this node as context runs the lambda on the node's thread and ends the connection
    // with the node.
    connect(controller, &LoggerController::recordLogStart, this,
            [this](uint nodeID, uint maxFileSize) { onSetRecordStart(static_cast<ushort>(nodeID), maxFileSize); });
    connect(controller, &LoggerController::recordLogStop, this,
            [this](uint nodeID) { onSetRecordStop(static_cast<ushort>(nodeID)); });
    connect(controller, &LoggerController::setDataLoggingFormat, this, &LoggerNode::onSetDataLoggingFormat);
    connect(controller, &LoggerController::setDataLoggingMaxFileSize, this,
            [this](uint maxFileSize) { onSetDataLoggingMaxFileSize(maxFileSize); });

    connect(this, &LoggerNode::replayStatus, controller, &LoggerController::onReplayStatus);
    connect(this, &LoggerNode::replayFileIndex, controller, &LoggerController::onReplayFileIndex);
    connect(this, &LoggerNode::replayFilesOpened, controller, &LoggerController::onReplayFilesOpened);
    connect(this, &LoggerNode::replayFrame, controller, &LoggerController::onReplayFrame);
    connect(this, &LoggerNode::replayAltitudeData, controller, &LoggerController::onReplayAltitudeData);
    connect(this, &LoggerNode::replayAltitudeMk2Data, controller, &LoggerController::onReplayAltitudeMk2Data);
    // Queued to the controller's thread: the record's type must be known by then.
    qRegisterMetaType<VQF::VLBVControlsRecord>("VQF::VLBVControlsRecord");
    connect(this, &LoggerNode::replayVehicleData, controller, &LoggerController::onReplayVehicleData);
    connect(this, &LoggerNode::replayCompassData, controller, &LoggerController::onReplayCompassData);
    connect(this, &LoggerNode::replayGpsData, controller, &LoggerController::onReplayGpsData);
    connect(this, &LoggerNode::replayVideoFrame, controller, &LoggerController::onReplayVideoFrame);
    connect(controller, &LoggerController::replayStop, this, &LoggerNode::onSetReplayStop);
    connect(controller, &LoggerController::replaySpeed, this, &LoggerNode::onSetReplaySpeed);
    connect(controller, &LoggerController::replayRepeat, this, &LoggerNode::onSetReplayRepeat);
    connect(controller, &LoggerController::replayFileIndex, this,
            [this](int index) { onSetFileIndex(static_cast<uint>(index)); });
    connect(controller, &LoggerController::replayFilenames, this, &LoggerNode::onSetPlayStart);
    connect(controller, &LoggerController::replayPaused, this, &LoggerNode::onSetPlayPaused);
    connect(controller, &LoggerController::replayFrame, this,
            [this](int frame) { onSetFrame(static_cast<uint>(frame)); });
}

// Two lengths are checked: the message must have exactly the size of SensorDataMessage, and the
// payload must hold at least the record type its kind selects. A longer payload passes and its
// surplus is ignored; a shorter one, or an unlisted kind, is dropped silently.
void LoggerNode::decodeSensorMessage(rdx::UInt32 size, const char* value)
{
    if (!value || size != sizeof(console::SensorDataMessage))
        return;
    const console::SensorDataMessage message = console::readSensorMessage(reinterpret_cast<const uint8_t*>(value));
    if (!message.record)
        return;
    const uint32_t node = message.header.nodeId;
    const uint32_t device = message.header.deviceId;
    // The record's own length says whether it holds the whole record.
    const auto fits = [&](std::size_t bytes) { return message.payloadLength >= bytes; };
    switch (message.kind) {
    case 1:
        if (fits(sizeof(VQF::GpsDataRecord)))
            emit replayGpsData(node, device, *static_cast<const VQF::GpsDataRecord*>(message.record));
        break;
    case 2:
        if (fits(sizeof(VQF::CompassDataRecord)))
            emit replayCompassData(node, device, *static_cast<const VQF::CompassDataRecord*>(message.record));
        break;
    case 6:
        if (fits(sizeof(VQF::VLBVControlsRecord)))
            emit replayVehicleData(node, device, *static_cast<const VQF::VLBVControlsRecord*>(message.record));
        break;
    case 9:
        if (fits(sizeof(VQF::AltimeterDataRecord)))
            emit replayAltitudeData(node, device, *static_cast<const VQF::AltimeterDataRecord*>(message.record));
        break;
    case 18:
        if (fits(sizeof(VQF::AltimeterDataRecordMk2)))
            emit replayAltitudeMk2Data(node, device, *static_cast<const VQF::AltimeterDataRecordMk2*>(message.record));
        break;
    default:
        break;
    }
}

void LoggerNode::decodeVideoFrame(rdx::UInt32 size, const char* value)
{
    if (!value || size != sizeof(console::ReplayedVideoFrameMessage))
        return;
    const auto* message = reinterpret_cast<const console::ReplayedVideoFrameMessage*>(value);
    if (!message->image.empty())
        emit replayVideoFrame(message->deviceId, message->image);
}

void LoggerNode::onSetRecordDirectory(QString directory)
{
    // The controller ends the folder with a "/", as the .ecd recorder appends
    // the day's folder to its text as it is; the log-set writer joins the day's
    // folder on with a "/" of its own, and would name every file "folder//day/...".
    if (m_ownFormat == app::LoggerDataSettings::logSets)
        while (directory.size() > 1 && directory.endsWith(QLatin1Char('/')))
            directory.chop(1);
    // The size sent is in UTF-8 bytes, not characters, and leaves out the terminating zero: a
    // folder name with one "ü" counts two bytes for it.
    QByteArray text = directory.toUtf8();
    sendOwnProperty(DataFolder, static_cast<rdx::UInt32>(text.size()), text.data());
}

void LoggerNode::onSetRecordStop(ushort nodeID)
{
    if (!ownRecordFormat())
        return;
    uint16_t node = nodeID;
    sendOwnProperty(StopRecording, sizeof node, &node);
}

// Recording and playback formats change independently, and a recording change sends nothing.
// Example: with playback at logSets, selecting another format makes the logSets node close its
// replay, while the other node only notes the new format and starts answering replay commands.
void LoggerNode::onSetDataLoggingFormat(app::LoggerDataSettings::EDataFormat dataFormat, bool playback)
{
    // Tested before m_playbackFormat is overwritten; afterwards ownPlaybackFormat() would be false
    // and this node's replay would stay open, since onSetReplayStop() would then ignore a stop as
    // well.
    if (ownPlaybackFormat() && dataFormat != m_ownFormat && playback) {
        uint8_t stop = 1;
        sendOwnProperty(CloseReplay, sizeof stop, &stop);
        m_playbackFormat = dataFormat;
    } else if (playback) {
        m_playbackFormat = dataFormat;
    } else {
        m_recordFormat = dataFormat;
    }
}

void LoggerNode::onSetReplayStop(bool stop)
{
    if (!ownPlaybackFormat())
        return;
    // Sent as one byte, 1 or 0, so the property's length does not depend on the size of bool.
    uint8_t value = stop ? 1 : 0;
    sendOwnProperty(CloseReplay, sizeof value, &value);
}

void LoggerNode::onSetReplaySpeed(double speed) { sendOwnProperty(Speed, sizeof speed, &speed); }

void LoggerNode::onSetReplayRepeat(bool repeat)
{
    uint8_t value = repeat ? 1 : 0;
    sendOwnProperty(Repeat, sizeof value, &value);
}

void LoggerNode::onSetFileIndex(uint fileIndex)
{
    if (!ownPlaybackFormat())
        return;
    uint32_t index = fileIndex;
    sendOwnProperty(SeekFile, sizeof index, &index);
}

void LoggerNode::onSetPlayStart(std::vector<std::string> fileList)
{
    if (!ownPlaybackFormat())
        return;
    {
        std::lock_guard<std::mutex> lock(m_openedFilesMutex);
        // Forgetting the last list before the request goes out lets reportOpenedFiles() announce
        // the same files again when they are replayed a second time.
        m_openedFiles.clear();
    }
    // The vector object itself is passed, so the size is that of the object, not of the names in
    // it. It lives only until this slot returns.
    sendOwnProperty(ReplayFiles, sizeof fileList, &fileList);
}

void LoggerNode::onSetPlayPaused(bool pause)
{
    if (!ownPlaybackFormat())
        return;
    uint8_t value = pause ? 1 : 0;
    sendOwnProperty(Paused, sizeof value, &value);
}

void LoggerNode::onSetFrame(uint frame)
{
    if (!ownPlaybackFormat())
        return;
    uint32_t index = frame;
    sendOwnProperty(SeekRecord, sizeof index, &index);
}

// Repeated reports of one list emit a single signal. After onSetPlayStart() has cleared the stored
// list, an empty report counts as unchanged and is not announced.
void LoggerNode::reportOpenedFiles(std::vector<std::string> files)
{
    {
        std::lock_guard<std::mutex> lock(m_openedFilesMutex);
        if (files == m_openedFiles)
            return;
        m_openedFiles = files;
    }
    // Emitted after the lock is released, so a directly connected slot may call back into this
    // node without blocking on the mutex.
    emit replayFilesOpened(std::move(files));
}

} // namespace gui
