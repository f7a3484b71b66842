/*
 * Records sonar frames, sensor records and camera frames into ECD data files and replays such
 * files as messages. Property calls store values and set m_state; process carries the request out,
 * one state per pass, and where it moves on by compare-and-exchange a request that came meanwhile
 * is kept. Incoming data takes another path: onMessage finds a writer, and writeRecord converts
 * and writes under m_writerMutex. Statistics and errors gathered there are sent once that lock is
 * released. In replay, showFrame reads through m_reader and sends a frame's sensor records ahead
 * of the frame itself.
 */
#include "console/recorders/EcdLogger.h"

#include "console/recorders/SensorRecordMapping.h"
#include "console/recorders/PropertyValues.h"
#include "console/recorders/SonarImageInput.h"
#include "console/recorders/video/VideoFrameCodec.h"

#include "ECDLogData/EcdInputFileList.h"
#include "ECDLogDataTypes/SensorRecords.h"
#include "logger/Log.h"

#include <cstring>

namespace console {

using namespace recorder;

namespace {

// Packs device number and port into one id. Number 1 and port 4 give 1 * 255 + 4 + 1 = 260, and
// setDeviceNumberAndPort takes that apart again as 260 / 255 = 1 and 260 % 255 - 1 = 4.
uint16_t deviceIdOf(const CSensorInfo& record)
{
    return static_cast<uint16_t>(record.m_deviceNumber * 255u + record.m_port + 1u);
}

// The inverse of deviceIdOf for a device id of 1 or more.
void setDeviceNumberAndPort(CSensorInfo& record, uint16_t deviceId)
{
    record.m_deviceNumber = static_cast<uint16_t>(deviceId / 255);
    // Id 0 is handled apart, since 0 % 255 - 1 is -1, which would become port 255 in eight bits.
    record.m_port = deviceId == 0 ? 0 : static_cast<uint8_t>(deviceId % 255 - 1);
}

// These texts go into the data file as a record's source, and replaySensorRecord knows camera
// frames by them, so a changed text would make frames already recorded unrecognisable. Recording
// writes the compressed type; the other is only recognised in replay.
const CMFC_CString kCompressedFrameType("CompressedOpenCvMat");
const CMFC_CString kUncompressedFrameType("OpenCvMat");

} // namespace

EcdLogger::EcdLogger() : ReplayingRecorder(kEcdRecorderNode, kDeviceType, StepRule::AtInterval) {}

EcdLogger::~EcdLogger()
{
    // Both are ended here, while the members that the reader's and the writers' callbacks reach
    // through this still exist.
    closeReplay();
    stopRecording(kEveryNode);
}

void EcdLogger::setSonarImageInput(std::shared_ptr<const SonarImageInput> input)
{
    // Users copy the pointer under this lock and work with the copy, so an input replaced in the
    // middle of a conversion lives until that conversion is done.
    std::lock_guard<std::mutex> lock(m_inputsMutex);
    m_images = std::move(input);
}

void EcdLogger::setSensorRecordMapping(std::shared_ptr<SensorRecordMapping> mapping)
{
    std::lock_guard<std::mutex> lock(m_inputsMutex);
    m_sensors = std::move(mapping);
}

void EcdLogger::setWallClock(ecd::EcdOutputFile::Clock clock)
{
    // startRecording picks the clock up, so a new one counts from the next recording on.
    std::lock_guard<std::mutex> lock(m_inputsMutex);
    m_wallClock = std::move(clock);
}

// ---- properties -----------------------------------------------------------

uint32_t EcdLogger::setRecorderProperty(uint32_t id, uint32_t size, const void* data)
{
    // Work on files is only noted here and left to process. An id without a case is accepted with
    // 0, whereas getRecorderProperty answers kUnknownId.
    switch (id) {
    case VideoFrame:
        if (size != sizeof(VideoFrameRecord) || !data)
            return kWrongSize;
        // Kept until the next sonar frame is written; later offers meanwhile are dropped.
        m_video.offer(*static_cast<const VideoFrameRecord*>(data));
        return 0;
    case StartRecording: {
        uint16_t node = 0;
        if (!readValue(size, data, node))
            return kWrongSize;
        // The node is stored before the state, so the pass that sees the request also finds its
        // node. A start during a recording is answered with 0 but changes nothing.
        if (m_state.load() != Recording) {
            m_recordNode = node;
            m_state = StartRequested;
        }
        return 0;
    }
    case StopRecording: {
        uint16_t node = 0;
        if (!readValue(size, data, node))
            return kWrongSize;
        m_recordNode = node;
        m_state = StopRequested;
        return 0;
    }
    case ReplayFiles: {
        if (size != sizeof(std::vector<std::string>) || !data)
            return kWrongSize;
        const auto& files = *static_cast<const std::vector<std::string>*>(data);
        {
            std::lock_guard<std::mutex> lock(m_settingsMutex);
            m_replayFiles = files;
        }
        // Idle together with a list of files is what makes the next pass open the replay.
        m_state = Idle;
        return 0;
    }
    case SeekRecord: {
        uint32_t frame = 0;
        if (!readValue(size, data, frame))
            return kWrongSize;
        // The last frame itself is allowed: with 250 frames m_last is 249, so 249 is accepted and
        // 250 refused.
        if (frame > m_last.load())
            return kIndexOutOfRange;
        m_current = frame;
        // Not paused: the replay goes on from this frame.
        m_next = frame;
        // Set last, when the position it relies on is in place. ShowCurrent sends this one frame
        // even though the replay is paused.
        m_state = m_paused.load() ? ShowCurrent : Replaying;
        return 0;
    }
    case Paused: {
        uint8_t paused = 0;
        if (!readValue(size, data, paused))
            return kWrongSize;
        m_paused = paused != 0;
        if (m_state.load() != Idle)
            m_state = paused ? ReplayPaused : Replaying;
        return 0;
    }
    case MaxFileSizeOrApplication: {
        uint32_t mebibytes = 0;
        if (!readValue(size, data, mebibytes))
            return kWrongSize;
        // A limit of 0 would roll over before every frame.
        if (mebibytes == 0)
            return kIndexOutOfRange;
        // Handed to the output file when it is created, so a change counts from the next recording
        // on.
        m_maxFileSizeMiB = mebibytes;
        return 0;
    }
    default:
        return 0;
    }
}

uint32_t EcdLogger::getRecorderProperty(uint32_t id, uint32_t size, void* output)
{
    if (id == MaxFileSizeOrApplication)
        return writeValue(size, output, m_maxFileSizeMiB.load());
    return kUnknownId;
}

// ---- the state machine ----------------------------------------------------

void EcdLogger::process()
{
    // The exchanges below compare against this copy, so each of them does nothing if another
    // request has changed the state since.
    uint32_t state = m_state.load();
    switch (state) {
    case Idle:
        openReplay();
        break;
    case Replaying:
        advanceReplay();
        break;
    case ReplayPaused:
        if (m_reader)
            m_reader->processEvents();
        break;
    case ShowCurrent:
        // Taken before the frame goes out: a seek that comes while it goes
        // out sets this state again, and the frame it set is kept, so the
        // next pass shows it.
        m_state.compare_exchange_strong(state, m_paused.load() ? ReplayPaused : Replaying);
        if (m_reader) {
            uint32_t frame = m_next.load();
            showFrame(frame);
            m_next.compare_exchange_strong(frame, frame + 1);
        }
        break;
    case SeekToFile:
        if (m_reader) {
            const uint32_t file = m_seekIndex.load();
            uint32_t next = m_next.load();
            // A file whose start cannot be found is logged and m_next stays, so the replay goes on
            // from where it was.
            try {
                const uint32_t start = m_reader->fileStartPosition(file);
                showFrame(start);
                m_next.compare_exchange_strong(next, start + 1);
            } catch (const std::exception& e) {
                SYS_LOG(warning) << "Replay cannot seek to file " << file << ": " << e.what();
            }
            if (m_seekIndex.load() != file)
                break;   // another file asked for meanwhile
        }
        m_state.compare_exchange_strong(state, Replaying);
        break;
    case CloseRequested:
        {
            std::lock_guard<std::mutex> lock(m_settingsMutex);
            // With the list still filled, the next pass in Idle would open the same files again.
            m_replayFiles.clear();
        }
        closeReplay();
        break;
    case StartRequested:
        // The state moves on before any file is opened, so a stop asked for during the opening
        // stays in m_state for the next pass.
        if (m_state.compare_exchange_strong(state, Recording)) {
            // A start that came before this pass carried out the stop ahead of
            // it finds that recording's files still open: they end here, and
            // the new recording begins files of its own.
            stopRecording(kEveryNode);
            startRecording(m_recordNode.load());
        }
        break;
    case StopRequested: {
        // The node is taken before the state moves on and is left as it is
        // after: a start may set its own the moment the state has moved.
        const uint16_t node = m_recordNode.load();
        if (m_state.compare_exchange_strong(state, Idle))
            stopRecording(node);
        break;
    }
    default:
        break;
    }
}

// ---- recording ------------------------------------------------------------

void EcdLogger::startRecording(uint16_t node)
{
    std::string folder;
    {
        std::lock_guard<std::mutex> lock(m_settingsMutex);
        folder = m_folder;
    }
    ecd::EcdOutputFile::Clock clock;
    {
        std::lock_guard<std::mutex> lock(m_inputsMutex);
        clock = m_wallClock;
    }
    std::string failure;
    {
        std::lock_guard<std::mutex> lock(m_writerMutex);
        if (m_writers.count(node) == 0) {
            try {
                auto statistics = [this](const ecd::SOutputFileInfo& info) {
                    // This can be called while m_writerMutex is held, so it only queues the
                    // figures; sendPendingStatistics sends them later.
                    std::lock_guard<std::mutex> pending(m_pendingMutex);
                    m_pendingStatistics.push_back(info);
                };
                if (m_writers.empty())
                    restartImageCount();
                // In C++17 the file is created before the map entry, so a constructor that throws
                // leaves no empty writer for onMessage to find.
                m_writers[node] = std::make_unique<ecd::EcdOutputFile>(folder, statistics, true, m_maxFileSizeMiB.load(), clock);
                m_haveWriters = true;
                m_filesOpen = true;
                m_writeFailing = false;
            } catch (const std::exception& e) {
                failure = "Cannot open data file at " + folder + ": " + e.what();
            }
        }
    }
    sendPendingStatistics();
    if (!failure.empty()) {
        // Nothing can be recorded: say so and leave the recording state.
        SYS_LOG(error) << failure;
        uint32_t recording = Recording;
        // Only while the state is still Recording: a stop or a new start that came meanwhile keeps
        // both its state and its node.
        if (m_state.compare_exchange_strong(recording, Idle))
            m_recordNode = kNoRecordNode;
        sendError(failure);
    }
}

// Takes the writers out of the map under the lock, after which onMessage can no longer reach them,
// and closes them without it. m_haveWriters is updated at once, m_filesOpen only when the closing
// is done.
void EcdLogger::stopRecording(uint16_t node)
{
    std::vector<std::unique_ptr<ecd::EcdOutputFile>> finished;
    {
        std::lock_guard<std::mutex> lock(m_writerMutex);
        for (auto it = m_writers.begin(); it != m_writers.end();) {
            if (node == kEveryNode || it->first == node) {
                finished.push_back(std::move(it->second));
                it = m_writers.erase(it);
            } else {
                ++it;
            }
        }
        m_haveWriters = !m_writers.empty();
    }
    // Closing waits for the files to be flushed; no lock is needed for that.
    finished.clear();
    {
        std::lock_guard<std::mutex> lock(m_writerMutex);
        m_filesOpen = !m_writers.empty();
    }
    // Comes after the closing so that anything the files report while they close is sent too.
    sendPendingStatistics();
}

void EcdLogger::onMessage(uint32_t node, uint32_t type, int32_t length, const uint8_t* data)
{
    RecorderDevice::onMessage(node, type, length, data);
    if (type != 1 && type != 9 && type != 32)
        return;
    // Looking at the flag first spares the lock when nothing is being recorded. The map is still
    // searched under the lock, because a stop may come in between.
    if (!m_haveWriters.load() || !data || length <= 0)
        return;
    std::string failure;
    {
        // writeRecord takes m_inputsMutex while this lock is held, and the statistics callback may
        // take m_pendingMutex, so code that holds either of those must not ask for m_writerMutex.
        std::lock_guard<std::mutex> lock(m_writerMutex);
        // A writer for every node goes before one for this node alone, so a message ends up in one
        // file at most.
        auto writer = m_writers.find(kEveryNode);
        if (writer == m_writers.end())
            writer = m_writers.find(static_cast<uint16_t>(node));
        if (writer == m_writers.end())
            return;
        writeRecord(static_cast<uint16_t>(node), type, static_cast<uint32_t>(length), data, *writer->second, failure);
    }
    sendPendingStatistics();
    if (!failure.empty())
        sendError(failure);
}

// Called under m_writerMutex. A failed write is reported once until a write succeeds again.
void EcdLogger::writeRecord(uint16_t node, uint32_t type, uint32_t length, const uint8_t* data,
                            ecd::EcdOutputFile& writer, std::string& failure)
{
    bool written = true;
    bool attempted = false;
    if (type == 1) {
        // The length has to be checked before the bytes are read as a message. A short one is
        // dropped and does not count as a failed write.
        if (length < sizeof(TargetImageMessage))
            return;
        attempted = true;
        const CTgtImg& frame = reinterpret_cast<const TargetImageMessage*>(data)->frame;
        writePendingVideoFrame(writer);
        written = writer.writeSonarFrame(frame);
        m_lastFrameTime = frame.m_header.m_pingTime;
        if (written)
            countRecordedImage();
    } else if (type == 32) {
        std::shared_ptr<const SonarImageInput> images;
        {
            std::lock_guard<std::mutex> lock(m_inputsMutex);
            images = m_images;
        }
        CTgtImg frame;
        if (!images || !images->toFrame(data, length, frame))
            return;
        // A frame without a ping time of its own takes the time the back end stamped on its message.
        if (frame.m_header.m_pingTime == 0.0) {
            CommonInterfaceHeader header;
            copyHeader(header, *reinterpret_cast<const CommonInterfaceHeader*>(data));
            frame.m_header.m_pingTime = header.time;
        }
        attempted = true;
        writePendingVideoFrame(writer);
        written = writer.writeSonarFrame(frame);
        m_lastFrameTime = frame.m_header.m_pingTime;
        if (written)
            countRecordedImage();
    } else if (type == 9) {
        if (length < sizeof(SensorDataMessage))
            return;
        const SensorDataMessage message = readSensorMessage(data);
        std::shared_ptr<SensorRecordMapping> sensors;
        {
            std::lock_guard<std::mutex> lock(m_inputsMutex);
            sensors = m_sensors;
        }
        if (!sensors || !message.record)
            return;
        CommonInterfaceHeader header;
        copyHeader(header, message.header);
        for (auto& record : sensors->toSensorRecords(node, message.kind, message.record, message.payloadLength)) {
            record->m_time = header.time;
            record->m_deviceNumber = static_cast<uint16_t>(header.deviceId / 255);
            record->m_port = header.deviceId == 0 ? 0 : static_cast<uint8_t>(header.deviceId % 255 - 1);
            attempted = true;
            // The write comes first in the expression, so one failed record does not keep the
            // others from being tried, while written stays false to the end.
            written = writer.writeSensorRecord(*record) && written;
        }
    }
    // A message that gave nothing to write says nothing about the disk, so m_writeFailing is left
    // as it is.
    if (!attempted)
        return;
    // Reported only on the change from working to failing: three failed writes in a row give one
    // message, and a failure after the next success gives another.
    if (!written && !m_writeFailing)
        failure = "Failed to log data in " + (writer.currentFileName().empty() ? std::string("(no file)") : writer.currentFileName());
    m_writeFailing = !written;
}

// Called under m_writerMutex, before a sonar frame: the file holds sensor
// records ahead of the frame they belong to.
void EcdLogger::writePendingVideoFrame(ecd::EcdOutputFile& writer)
{
    VideoFrameRecord frame;
    if (!m_video.take(frame))
        return;
    CSensorClientBinaryData record;
    record.m_source = kCompressedFrameType;
    // Still the time of the sonar frame before this one, because writeRecord updates it after this
    // call.
    record.m_time = m_lastFrameTime;
    setDeviceNumberAndPort(record, static_cast<uint16_t>(frame.cameraNode - kCameraNodeBase));
    record.m_data = compressVideoFrame(frame.image, kDefaultVideoCompression);
    // A camera frame that cannot be stored is logged and given up without setting written or
    // m_writeFailing; the sonar frame is written all the same.
    if (record.m_data.empty()) {
        SYS_LOG(warning) << "Camera frame of " << frame.image.cols << " x " << frame.image.rows
                         << " cannot be stored; not recorded";
        return;
    }
    if (!writer.writeSensorRecord(record))
        SYS_LOG(warning) << "Camera frame not recorded in " << writer.currentFileName();
}

void EcdLogger::sendPendingStatistics()
{
    std::vector<ecd::SOutputFileInfo> pending;
    {
        std::lock_guard<std::mutex> lock(m_pendingMutex);
        // Emptied in one step under the lock and sent without it, so writers can queue more while
        // messages go out.
        pending.swap(m_pendingStatistics);
    }
    for (const auto& info : pending) {
        EcdRecordingStatusMessage message;
        message.fileName = info.fileName;
        message.framesWritten = info.framesWritten;
        message.fileSize = info.bytesWritten;
        message.freeBytes = info.freeBytes;
        message.freePercent = info.freePercent;
        message.secondsLeft = info.remainingSeconds;
        sendMessage(*this, message.header, MsgRecordingStatus, sizeof message, reinterpret_cast<const uint8_t*>(&message));
    }
}

// ---- replay ---------------------------------------------------------------

void EcdLogger::openReplay()
{
    std::vector<std::string> files;
    {
        std::lock_guard<std::mutex> lock(m_settingsMutex);
        // Kept: a return to idle (after a recording stops) opens the replay
        // again from its first frame; closing the replay clears the list.
        files = m_replayFiles;
    }
    if (files.empty())
        return;
    closeReplay();
    ecd::EcdInputFileList::Callbacks callbacks;
    callbacks.fileIndexChanged = [this](unsigned index) { sendFileIndex(index); };
    callbacks.listInfo = [this](const ecd::InputFileListInfo& info) { sendFileList(info); };
    callbacks.error = [this](const std::string& text) { sendError(text); };
    // Has to be read here, since the next line moves the list away.
    m_fileCount = static_cast<uint32_t>(files.size());
    m_reader = std::make_unique<ecd::EcdInputFileList>(std::move(files), std::move(callbacks));
    m_replayOpen = true;
    uint32_t idle = Idle;
    // Only from Idle, so a recording asked for while the files were being opened is not
    // overwritten.
    m_state.compare_exchange_strong(idle, Replaying);
}

void EcdLogger::closeReplay()
{
    m_reader.reset();
    m_replayOpen = false;
    uint32_t state = m_state.load();
    // The three recording states are left alone, so that closing a replay does not cancel a
    // recording or a request for one.
    if (state != Recording && state != StartRequested && state != StopRequested)
        m_state = Idle;
    m_next = 0;
    resetReplayPosition();
}

void EcdLogger::advanceReplay()
{
    if (!m_reader)
        return;
    m_reader->processEvents();
    if (replayStepDue())
        stepOnce();
}

void EcdLogger::stepOnce()
{
    if (m_total.load() == 0)
        return;   // nothing indexed yet
    uint32_t next = m_next.load();
    uint32_t frame = next;
    if (next > m_last.load()) {
        // Without repeat the state stays Replaying at the end, so the replay goes on by itself if
        // more frames are indexed or repeat is turned on.
        if (!m_repeat.load())
            return;
        // With m_last at 249 the position is 250 here: frame 0 is shown and m_next goes from 250
        // to 1.
        frame = 0;
    }
    showFrame(frame);
    // A seek (the window's Stop, a step, the slider) may come while this
    // frame goes out: the position moves on only if it did not.
    m_next.compare_exchange_strong(next, frame + 1);
}

void EcdLogger::showFrame(uint32_t frame)
{
    if (!m_reader)
        return;
    m_current = frame;
    // A damaged sensor record ends the loop but not the method: the sonar frame is still read and
    // sent.
    try {
        for (auto record = m_reader->firstSensorRecord(frame); record; record = m_reader->nextSensorRecord())
            replaySensorRecord(*record, frame);
    } catch (const std::exception& e) {
        SYS_LOG(warning) << "Sensor records of replayed frame " << frame << " are damaged: " << e.what();
    }
    ReplayedEcdFrameMessage message;
    uint32_t durationMs = 0;
    bool read = false;
    try {
        read = m_reader->getFrame(frame, message.frame, durationMs);
    } catch (const std::exception& e) {
        SYS_LOG(warning) << "Replayed frame " << frame << " cannot be read: " << e.what();
    }
    // The callers move the position on regardless, so an unreadable frame is stepped over, with
    // m_stepMs as the frame before left it.
    if (!read)
        return;
    message.frameNumber = frame;
    // Durations from 11 to 999 ms are taken as they are, so 66 stays 66; anything else, such as 0
    // or 1000, becomes 100.
    m_stepMs = durationMs > 10 && durationMs < 1000 ? durationMs : 100;
    sendMessage(*this, message.header, MsgReplayedEcdFrame, sizeof message, reinterpret_cast<const uint8_t*>(&message));
}

void EcdLogger::replaySensorRecord(const CSensorInfo& record, uint32_t frame)
{
    // Kind and source are both tested before the cast, which is not checked at run time and relies
    // on such records being CSensorClientBinaryData.
    if (record.m_kind == 19 && (record.m_source == kCompressedFrameType || record.m_source == kUncompressedFrameType)) {
        replayVideoFrame(static_cast<const CSensorClientBinaryData&>(record), frame);
        return;
    }
    std::shared_ptr<SensorRecordMapping> sensors;
    {
        std::lock_guard<std::mutex> lock(m_inputsMutex);
        sensors = m_sensors;
    }
    uint8_t kind = 0;
    uint16_t length = 0;
    const void* data = nullptr;
    // The copy in sensors is held until the message has gone out, so a mapping replaced meanwhile
    // is not destroyed while data may still point into it.
    if (!sensors || !sensors->toDataRecord(record, kind, length, data))
        return;
    SensorDataMessage message;
    message.kind = kind;
    message.payloadLength = length;
    message.record = data;
    message.header.deviceClass = 99;
    message.header.nodeId = 0;
    message.header.deviceId = deviceIdOf(record);
    message.header.time = record.m_time;
    sendMessage(*this, message.header, MsgV4Data, sizeof message, reinterpret_cast<const uint8_t*>(&message));
}

void EcdLogger::replayVideoFrame(const CSensorClientBinaryData& record, uint32_t frame)
{
    ReplayedVideoFrameMessage message;
    const bool compressed = record.m_source == kCompressedFrameType;
    const bool read = compressed ? decompressVideoFrame(record.m_data.data(), record.m_data.size(), message.image)
                                 : readUncompressedVideoFrame(record.m_data.data(), record.m_data.size(), message.image);
    if (!read) {
        SYS_LOG(warning) << "Replayed camera frame at frame " << frame << " is damaged; not shown";
        return;
    }
    message.header.deviceClass = 99;
    message.header.deviceId = deviceIdOf(record);
    message.header.time = record.m_time;
    message.deviceId = message.header.deviceId;
    message.recordIndex = frame;
    sendMessage(*this, message.header, MsgVideoFrame, sizeof message, reinterpret_cast<const uint8_t*>(&message));
}

// ---- reports --------------------------------------------------------------

void EcdLogger::sendError(const std::string& text)
{
    EcdErrorMessage message;
    message.text = text;
    sendMessage(*this, message.header, MsgRecorderError, sizeof message, reinterpret_cast<const uint8_t*>(&message));
}

void EcdLogger::sendFileList(const ecd::InputFileListInfo& info)
{
    EcdFileListMessage message;
    message.totalFrames = info.totalFrames;
    message.progress = info.progress;
    message.fileCount = info.fileCount;
    message.fileNames = info.fileNames;
    sendMessage(*this, message.header, MsgReplayFileList, sizeof message, reinterpret_cast<const uint8_t*>(&message));
    // A report without frames leaves both values alone, as there is no last frame to name. A total
    // of 250 gives a last frame of 249, the bound that seeks and stepOnce check against.
    if (info.totalFrames != 0) {
        m_total = info.totalFrames;
        m_last = info.totalFrames - 1;
    }
    m_fileCount = info.fileCount;
}

} // namespace console
