#include "console/recorders/HalvornLogger.h"

#include "console/recorders/PropertyValues.h"
#include "console/recorders/SonarImageInput.h"
#include "console/recorders/TargetImageRecord.h"
#include "console/recorders/video/VideoFrameCodec.h"
#include "console/recorders/WriterCounts.h"

#include "HalvornLogConfig.h"
#include "HalvornSerializer/VqfLoggerCommonInterface.h"
#include "logger/Log.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace console {

using namespace recorder;
namespace fs = std::filesystem;

namespace {

// The bytes of a record that carries a body.
// A sensor record of kind 18: its 96 leading bytes, then the body whose
// 32-bit byte count is at byte 80; stored as it is published.
// A scan-data reply: its 43-byte head (bytes 39..42 the slot that refers to
// the data block), then the block: the samples, whose count is at byte 37,
// and what follows them (zoom data, appended records). A log set keeps the
// first 39 bytes and the block, so a stored scan has its samples from byte
// 39, where replay and export read them; the slot is not stored. The word at
// byte 8 is not taken as the block's size: the heads fill it differently
// (a total length counted from byte 12, or a zoom indicator).
// False when the record is shorter than it states.
struct StoredBody {
    size_t leading = 0;   // bytes kept from the start
    size_t bodyAt = 0;    // where the body starts in the published record
    size_t body = 0;      // the body's byte count
};

constexpr size_t kScanReplyLeading = 39;
constexpr size_t kScanReplyHead = 43;
constexpr size_t kScanSampleCountAt = 37;

bool attachedRecordLength(uint8_t kind, const uint8_t* payload, uint16_t length, StoredBody& stored)
{
    if (kind == 18) {
        if (length < 96)
            return false;
        uint32_t count = 0;
        std::memcpy(&count, payload + 80, sizeof count);
        if (count > length - 96u)
            return false;
        stored = {96, 96, count};
        return true;
    }
    if (length < kScanReplyHead)
        return false;
    uint16_t samples = 0;
    std::memcpy(&samples, payload + kScanSampleCountAt, sizeof samples);
    const size_t block = length - kScanReplyHead;
    if (samples > block)
        return false;
    stored = {kScanReplyLeading, kScanReplyHead, block};
    return true;
}


CommonInterfaceHeader& busHeader(VQF::GCiHeader& header) { return reinterpret_cast<CommonInterfaceHeader&>(header); }

void copyToRecordHeader(VQF::GCiHeader& to, const CommonInterfaceHeader& from)
{
    VQF::copyHeader(to, reinterpret_cast<const VQF::GCiHeader&>(from));
}

// The description beside a data file: "data_" dropped from the name, ".cfg" for the extension.
std::string descriptionPathOf(const std::string& dataPath)
{
    fs::path path(dataPath);
    std::string name = path.stem().string();
    if (name.rfind("data_", 0) == 0)
        name.erase(0, 5);
    return (path.parent_path() / (name + ".cfg")).string();
}

bool hasExtension(const std::string& path, const char* extension) { return fs::path(path).extension() == extension; }

} // namespace

HalvornLogger::HalvornLogger() : ReplayingRecorder(kLogSetRecorderNode, kDeviceType, StepRule::AfterInterval)
{
    closeReplay();
}

HalvornLogger::~HalvornLogger()
{
    closeReplay();
    stopRecording(kEveryNode, true);
}

void HalvornLogger::setSonarImageInput(std::shared_ptr<const SonarImageInput> input)
{
    std::lock_guard<std::mutex> lock(m_settingsMutex);
    m_images = std::move(input);
}

void HalvornLogger::setDescriptionClock(std::function<double()> clock)
{
    std::lock_guard<std::mutex> lock(m_settingsMutex);
    m_descriptionClock = std::move(clock);
}

// ---- properties -----------------------------------------------------------

uint32_t HalvornLogger::setRecorderProperty(uint32_t id, uint32_t size, const void* data)
{
    switch (id) {
    case VideoFrame:
        if (size != sizeof(VideoFrameRecord) || !data)
            return kWrongSize;
        // Only a recording takes frames, and only one at a time.
        if (m_state.load() == Recording)
            m_video.offer(*static_cast<const VideoFrameRecord*>(data));
        return 0;
    case StartRecording: {
        if (size != sizeof(boost::property_tree::ptree) || !data)
            return kWrongSize;
        const uint32_t current = m_state.load();
        if (current == Recording || current == ReplayingAndRecording)
            return 0;
        const auto& tree = *static_cast<const boost::property_tree::ptree*>(data);
        auto node = tree.get_optional<uint32_t>("record_node");
        auto maxSize = tree.get_optional<uint32_t>("max_file_size");
        {
            std::lock_guard<std::mutex> lock(m_settingsMutex);
            m_settings = tree;
        }
        m_recordNode = node && *node <= 0xFFFF ? static_cast<uint16_t>(*node) : kEveryNode;
        if (maxSize && *maxSize > 0)
            m_maxFileSizeMiB = *maxSize;
        m_state = m_state.load() == Replaying ? StartDuringReplayRequested : StartRequested;
        return 0;
    }
    case StopRecording: {
        uint16_t ignored = 0;
        if (!readValue(size, data, ignored))
            return kWrongSize;
        m_state = m_state.load() == ReplayingAndRecording ? StopDuringReplayRequested : StopRequested;
        return 0;
    }
    case ReplayFiles: {
        if (size != sizeof(std::vector<std::string>) || !data)
            return kWrongSize;
        // The worker opens the files at its next pass; the speed and repeat
        // the window sends right after the list are the new replay's.
        resetPace();
        std::lock_guard<std::mutex> lock(m_settingsMutex);
        m_replayRequest = *static_cast<const std::vector<std::string>*>(data);
        m_replayRequested = true;
        return 0;
    }
    case SeekRecord: {
        uint32_t index = 0;
        if (!readValue(size, data, index))
            return kWrongSize;
        if (index > m_last.load())
            return kIndexOutOfRange;
        m_current = index;
        m_state = m_paused.load() ? ShowCurrent : replayingState();
        return 0;
    }
    case Paused: {
        uint8_t paused = 0;
        if (!readValue(size, data, paused))
            return kWrongSize;
        m_paused = paused != 0;
        // Without a replay there is nothing to pause, and a recording keeps its state.
        if (m_replayOpen.load())
            m_state = paused ? ReplayPaused : replayingState();
        return 0;
    }
    case MaxFileSizeOrApplication: {
        std::lock_guard<std::mutex> lock(m_settingsMutex);
        m_application = textOf(size, data);
        return 0;
    }
    default:
        return 0;
    }
}

// ---- the state machine ----------------------------------------------------

void HalvornLogger::process()
{
    std::vector<std::string> replay;
    bool replayRequested = false;
    {
        std::lock_guard<std::mutex> lock(m_settingsMutex);
        if (m_replayRequested) {
            replay.swap(m_replayRequest);
            m_replayRequested = false;
            replayRequested = true;
        }
    }
    if (replayRequested)
        openReplay(std::move(replay));
    endRecordingStoppedByFullDisk();

    uint32_t state = m_state.load();
    switch (state) {
    case Idle:
        if (m_reader)
            m_state.compare_exchange_strong(state, m_paused.load() ? ReplayPaused : replayingState());
        break;
    case ReplayingAndRecording:
        // A resume that read the recording as running just before it ended.
        if (!m_haveWriters.load() && m_state.compare_exchange_strong(state, Replaying))
            state = Replaying;
        advanceReplay();
        break;
    case Replaying:
        advanceReplay();
        break;
    case ShowCurrent:
        // Taken before the record goes out: a seek that comes while it goes
        // out (a step, the Stop's return to the first record) sets this state
        // again, and the position it set is kept, so the next pass shows it.
        m_state.compare_exchange_strong(state, m_paused.load() ? ReplayPaused : replayingState());
        stepOnce();
        break;
    case SeekToFile: {
        uint32_t position = 0;
        if (m_reader && m_seekIndex.load() < m_fileCount.load() &&
            VQF::GetFileStartPosition(m_reader, m_seekIndex.load(), position) == VQF::kOk)
            showRecord(position);
        m_state.compare_exchange_strong(state, replayingState());
        break;
    }
    case CloseRequested:
        closeReplay();
        break;
    case StartRequested:
        if (m_state.compare_exchange_strong(state, Recording)) {
            // A start that came before this pass carried out the stop ahead of
            // it finds that set still open: it ends here, and the new
            // recording begins a set of its own.
            stopRecording(kEveryNode, true);
            startRecording(m_recordNode.load());
        }
        break;
    case Recording:
        writePendingVideoFrame();
        break;
    case StartDuringReplayRequested:
        if (m_state.compare_exchange_strong(state, ReplayingAndRecording)) {
            stopRecording(kEveryNode, true);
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
    case StopDuringReplayRequested: {
        // As at a stop without a replay.
        const uint16_t node = m_recordNode.load();
        if (m_state.compare_exchange_strong(state, Replaying))
            stopRecording(node);
        break;
    }
    default:
        break;
    }
}

// ---- recording ------------------------------------------------------------

// A replay that goes on after a pause or a seek is still recorded when a
// recording runs: the state says both, so that its records are written again.
uint32_t HalvornLogger::replayingState() const
{
    return m_haveWriters.load() ? ReplayingAndRecording : Replaying;
}

void HalvornLogger::leaveRecordingState()
{
    uint32_t state = Recording;
    if (!m_state.compare_exchange_strong(state, Idle)) {
        state = ReplayingAndRecording;
        m_state.compare_exchange_strong(state, Replaying);
    }
    m_recordNode = kNoRecordNode;
}

void HalvornLogger::startRecording(uint16_t node)
{
    {
        std::lock_guard<std::mutex> lock(m_writerMutex);
        if (m_writers.count(node))
            return;
        if (!m_writers.empty()) {
            // The library keeps one writer: a second would end the first one's file unnoticed.
            leaveRecordingState();
            sendError(VQF::ErrorGeneral, "A recording is already running");
            return;
        }
    }
    std::string folder;
    {
        std::lock_guard<std::mutex> lock(m_settingsMutex);
        folder = m_folder;
    }
    void* writer = nullptr;
    const char* firstFile = nullptr;
    m_writerStopped = false;
    const uint64_t generation = ++m_writersMade;
    // The library tells why its first file cannot be opened; what it has told
    // is not told twice.
    auto told = std::make_shared<std::atomic<bool>>(false);
    const uint32_t status = VQF::CreateLogFileWriter(
        &writer, folder.c_str(), [this](const VQF::SOutputFileInfo* info) { if (info) onOutputFile(*info); },
        [this, generation, told](VQF::ErrorType kind, const char* text) {
            *told = true;
            if (kind == VQF::ErrorDiskFull)
                writerStoppedForFullDisk(generation);
            sendError(kind, text ? text : "");
        },
        m_maxFileSizeMiB.load(), &firstFile);
    if (status != VQF::kOk || !writer || !firstFile) {
        // Nothing can be recorded: say so and leave the recording state.
        SYS_LOG(error) << "Log set not started in " << folder << " (status 0x" << std::hex << status << ")";
        leaveRecordingState();
        if (!told->load())
            sendError(VQF::ErrorOpeningFile, "Cannot open data file at " + folder);
        return;
    }
    // The description exists before any record can reach the writer, so that
    // the first rollover always finds it; on disk from the start, it opens
    // the set also when the recording never ends as it should.
    std::shared_ptr<HalvornLogConfig> opened;
    {
        std::lock_guard<std::mutex> lock(m_descriptionMutex);
        opened = createRecordingDescriptionLocked(firstFile);
    }
    if (opened)
        opened->saveOpen();
    std::lock_guard<std::mutex> lock(m_writerMutex);
    if (m_writers.empty())
        restartImageCount();
    m_writers[node] = writer;
    m_activeWriter = generation;
    m_haveWriters = true;
    m_logFailing = false;
}

// Called under m_descriptionMutex.
std::shared_ptr<HalvornLogConfig> HalvornLogger::createRecordingDescriptionLocked(const std::string& dataPath)
{
    if (m_description)
        return nullptr;
    boost::property_tree::ptree settings;
    std::string application;
    std::function<double()> clock;
    {
        std::lock_guard<std::mutex> lock(m_settingsMutex);
        settings = m_settings;
        application = m_application;
        clock = m_descriptionClock;
    }
    const uint16_t node = m_recordNode.load();
    m_description = std::make_shared<HalvornLogConfig>(descriptionPathOf(dataPath), settings, application, clock);
    m_description->addDeviceDataRecord(node == kNoRecordNode ? kEveryNode : node, fs::path(dataPath).filename().string());
    return m_description;
}

void HalvornLogger::writerStoppedForFullDisk(uint64_t generation)
{
    m_writerStopped = true;
    // Ended on the worker's next pass, whatever the state is then: a paused
    // replay or a seek being shown must not keep a stopped writer open.
    m_fullDiskWriter = generation;
}

void HalvornLogger::endRecordingStoppedByFullDisk()
{
    uint64_t stopped = m_fullDiskWriter.load();
    if (stopped == 0 || !m_fullDiskWriter.compare_exchange_strong(stopped, 0))
        return;
    if (stopped != m_activeWriter.load())
        return;   // that writer has been closed already
    SYS_LOG(warning) << "Log-set recording stopped: its disk is full";
    stopRecording(kEveryNode, true);
    // The recording's part of the state ends as at a stop; a paused replay,
    // a seek or a requested start or stop keeps its state.
    uint32_t state = Recording;
    if (!m_state.compare_exchange_strong(state, Idle)) {
        state = ReplayingAndRecording;
        m_state.compare_exchange_strong(state, Replaying);
    }
}

void HalvornLogger::stopRecording(uint16_t node, bool everyNode)
{
    std::vector<std::pair<void*, std::string>> closing;
    {
        std::lock_guard<std::mutex> lock(m_writerMutex);
        for (auto it = m_writers.begin(); it != m_writers.end();) {
            if (everyNode || it->first == node) {
                char name[256] = {};
                VQF::GetLogFilename(it->second, name, sizeof name);
                closing.emplace_back(it->second, name);
                it = m_writers.erase(it);
            } else {
                ++it;
            }
        }
        m_haveWriters = !m_writers.empty();
        if (m_writers.empty())
            m_activeWriter = 0;
    }
    if (closing.empty())
        return;
    std::vector<std::string> finished;
    VQF::SWriterRecordCounts counts;
    for (auto& entry : closing) {
        // Both wait for the library's writer thread, which may be reporting to us.
        VQF::SWriterRecordCounts one;
        if (VQF::GetLogWriterCounts(entry.first, one) == VQF::kOk)
            addCounts(counts, one);
        VQF::CloseLogFileHandler(entry.first);
        finished.push_back(entry.second);
    }
    addRecordedImages(counts.imagesWritten);
    const std::string told = recordCountsText(counts, finished);
    if (counts.behind + counts.diskFull + counts.failed > 0)
        SYS_LOG(warning) << told;
    else
        SYS_LOG(info) << told;
    std::shared_ptr<HalvornLogConfig> description;
    {
        std::lock_guard<std::mutex> lock(m_descriptionMutex);
        description = std::move(m_description);
    }
    std::string descriptionPath;
    if (description) {
        descriptionPath = description->path();
        finished.push_back(descriptionPath);
        description->save();   // the .cfg file, whole, before the set is announced
    }
    sendFinished(descriptionPath, finished);
}

// On the library's writer thread.
void HalvornLogger::onOutputFile(const VQF::SOutputFileInfo& info)
{
    LogSetStatusMessage status;
    status.info = info;
    status.info.fileName[sizeof status.info.fileName - 1] = '\0';
    // A new file's report has neither reports nor bytes yet. Its disk figures
    // are 0 on a disk that has just filled up: then its name tells it.
    const bool opened0 = info.reportCount == 0 && info.fileSize == 0;
    const bool measured = info.diskAvailable != 0 && info.diskAvailablePercent != 0.0;
    std::shared_ptr<HalvornLogConfig> finishedDescription, opened;
    std::vector<std::string> finished;
    {
        std::lock_guard<std::mutex> lock(m_descriptionMutex);
        std::vector<std::string> names;
        if (m_description && opened0)
            m_description->getDataFileNames(names, false);
        const bool otherName =
            !names.empty() && names.front() != fs::path(status.info.fileName).filename().string();
        if (m_description && opened0 && (measured || otherName)) {
            const fs::path folder = fs::path(m_description->path()).parent_path();
            if (!names.empty())
                finished.push_back((folder / names.front()).string());
            finished.push_back(m_description->path());
            finishedDescription = std::move(m_description);
            opened = createRecordingDescriptionLocked(status.info.fileName);
        }
    }
    if (finishedDescription) {
        finishedDescription->save();   // the .cfg file, whole
        if (opened)
            opened->saveOpen();
        sendFinished(finishedDescription->path(), finished);
    }
    sendMessage(*this, status.header, MsgRecordingStatus, sizeof status, reinterpret_cast<const uint8_t*>(&status));
}

void HalvornLogger::onMessage(uint32_t node, uint32_t type, int32_t length, const uint8_t* data)
{
    RecorderDevice::onMessage(node, type, length, data);
    switch (type) {
    case 0: case 4: case 9: case 10: case 22: case 32: case 33: case 35:
        break;
    default:
        return;
    }
    // What this recorder replays comes back through the router; only its images
    // are taken from there, the rest is written by the replay itself.
    if (node == kLogSetRecorderNode && type != MsgRecordedSonarData)
        return;
    if (!m_haveWriters.load() || !data || length <= 0)
        return;
    std::lock_guard<std::mutex> lock(m_writerMutex);
    auto writer = m_writers.find(kEveryNode);
    if (writer == m_writers.end())
        writer = m_writers.find(static_cast<uint16_t>(node));
    if (writer == m_writers.end())
        return;
    logRecord(type, static_cast<uint32_t>(length), data, writer->second);
}

// A frame goes only into a recording of every node. Compressed before the
// writer lock is taken, so other senders do not wait for it.
void HalvornLogger::writePendingVideoFrame()
{
    VideoFrameRecord frame;
    if (!m_video.take(frame) || !m_haveWriters.load())
        return;
    {
        std::lock_guard<std::mutex> lock(m_writerMutex);
        if (m_writers.count(kEveryNode) == 0)
            return;
    }
    VQF::GLogCompressRecord record;
    const int level = kVideoCompression;
    record.frame.bytes = compressVideoFrame(frame.image, level);
    if (record.frame.bytes.empty()) {
        SYS_LOG(warning) << "Camera frame of " << frame.image.cols << " x " << frame.image.rows
                         << " cannot be stored; not recorded";
        return;
    }
    record.frame.frameWord = static_cast<uint32_t>(level);
    record.header.type = VQF::kTypeCompressedVideo;
    record.header.length = 0;
    record.header.time =
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    record.header.nodeId = static_cast<uint16_t>(frame.cameraNode);
    record.header.deviceId = static_cast<uint16_t>(frame.cameraNode - kCameraNodeBase);
    std::lock_guard<std::mutex> lock(m_writerMutex);
    auto writer = m_writers.find(kEveryNode);
    if (writer != m_writers.end())
        VQF::LogVideoData(writer->second, record);
}

// Called under m_writerMutex.
void HalvornLogger::logRecord(uint32_t type, uint32_t length, const uint8_t* data, void* writer)
{
    uint32_t status = VQF::kOk;
    switch (type) {
    case MsgSonarStatus: {
        if (length < sizeof(VQF::LumoraSonarStatusMessage))
            return;
        VQF::LumoraSonarStatusMessage record(*reinterpret_cast<const VQF::LumoraSonarStatusMessage*>(data));
        record.header.type = VQF::kTypeSonarStatus;
        status = VQF::LogLumoraStatus(writer, record);
        break;
    }
    case MsgReplayedEcdFrame: {
        if (length < sizeof(ReplayedEcdFrameMessage))
            return;
        const auto* message = reinterpret_cast<const ReplayedEcdFrameMessage*>(data);
        VQF::GLogTargetImage record;
        copyToRecordHeader(record.header, message->header);
        record.header.deviceId = pingRecordFromTargetImage(message->frame, record);
        record.header.type = VQF::kTypeTargetImage;
        status = VQF::LogLumoraData(writer, record);
        break;
    }
    case MsgSonarImage: {
        std::shared_ptr<const SonarImageInput> images;
        {
            std::lock_guard<std::mutex> settings(m_settingsMutex);
            images = m_images;
        }
        VQF::GLogTargetImage record;
        if (!images || !images->toRecord(data, length, record))
            return;
        record.header.type = VQF::kTypeTargetImage;
        status = VQF::LogLumoraData(writer, record);
        break;
    }
    case MsgRecordedSonarData: {
        if (length < sizeof(ReplayedImagePayload))
            return;
        const auto* payload = reinterpret_cast<const ReplayedImagePayload*>(data);
        if (!payload->image)
            return;
        status = VQF::LogLumoraData(writer, *payload->image);
        break;
    }
    default: {   // 9, 10, 22, 35: a record by pointer
        if (length < sizeof(SensorDataMessage))
            return;
        const SensorDataMessage message = readSensorMessage(data);
        if (!message.record)
            return;
        const auto* payload = static_cast<const uint8_t*>(message.record);
        const uint8_t kind = message.kind;
        bool plain = false;
        bool attached = false;   // a record that carries its body by address
        if (type == MsgV4Data || type == MsgNavigationRecord) {
            attached = kind == 18;
            plain = !attached;
        } else if (type == MsgV4Reply) {
            attached = kind == 3 && message.payloadLength > 5 && payload[5] == 2;
            plain = (kind == 3 && !attached) || kind == 4 || kind == 13;
        } else if (type == MsgNavigationReply) {
            plain = kind == 16;
        }
        if (!attached && !plain)
            return;
        // In this process a record's body follows its leading fields in the
        // same block, and the block's length covers it; the stored record is
        // the leading fields and the body.
        StoredBody stored{message.payloadLength, message.payloadLength, 0};
        if (attached && !attachedRecordLength(kind, payload, message.payloadLength, stored)) {
            if (!m_unsupportedNoted.exchange(true)) {
                SYS_LOG(warning) << "A record of kind " << unsigned(kind)
                                 << " states a body longer than it carries; such records are not recorded";
            }
            return;
        }
        VQF::GLogV4ReplyMessage record;
        copyToRecordHeader(record.header, message.header);
        // The type byte tells a reader how to decode the record: it must name a device record.
        if (record.header.type != VQF::kTypeV4Reply && record.header.type != VQF::kTypeV4ReplyAlt98 &&
            record.header.type != VQF::kTypeV4ReplyAlt99)
            record.header.type = VQF::kTypeV4Reply;
        record.data.payloadLength = static_cast<uint16_t>(stored.leading + stored.body);
        record.data.payloadKind = kind;
        record.data.payload.assign(payload, payload + stored.leading);
        record.data.payload.insert(record.data.payload.end(), payload + stored.bodyAt,
                                   payload + stored.bodyAt + stored.body);
        status = VQF::LogV4Data(writer, record);
        break;
    }
    }
    // A refused record is logged once until one is taken again; the library
    // reports lost files and a full disk itself. Images count once written.
    if (status == VQF::kOk)
        m_logFailing = false;
    else if (!m_writerStopped.load() && !m_logFailing.exchange(true)) {
        SYS_LOG(warning) << "The log-set writer refused a record of type " << type << " (status 0x" << std::hex << status
                         << ")";
    }
}

// ---- replay ---------------------------------------------------------------

void HalvornLogger::openReplay(std::vector<std::string> paths)
{
    closeReplay(Pace::Keep);
    if (paths.size() > kMaxReplayFiles)
        paths.resize(kMaxReplayFiles);
    ReplayConfigurationMessage configuration;
    uint32_t dataFiles = 0;
    for (const auto& path : paths) {
        if (hasExtension(path, ".dat")) {
            ++dataFiles;
        } else if (hasExtension(path, ".cfg")) {
            auto settings = std::make_shared<boost::property_tree::ptree>();
            HalvornLogConfig description;
            if (description.load(path))
                description.getSettings(*settings);
            configuration.settings.push_back(settings);
            configuration.descriptionPaths.push_back(path);
        }
    }
    if (!configuration.descriptionPaths.empty())
        sendMessage(*this, configuration.header, MsgReplayConfiguration, sizeof configuration,
                    reinterpret_cast<const uint8_t*>(&configuration));
    std::vector<const char*> names;
    for (const auto& path : paths)
        names.push_back(path.c_str());
    void* reader = nullptr;
    const uint32_t status = VQF::CreateLogFileReader(
        &reader, names.data(), static_cast<uint32_t>(names.size()), [this](unsigned index) { sendFileIndex(index); },
        [this](VQF::SInputFileListInfo info) { sendFileList(info); },
        [this](VQF::ErrorType kind, const char* text) { sendError(kind, text ? text : ""); }, true);
    if (status != VQF::kOk || !reader) {
        SYS_LOG(warning) << "Log-set replay not opened (status 0x" << std::hex << status << ")";
        return;
    }
    m_reader = reader;
    m_fileCount = dataFiles;
    m_replayOpen = true;
    m_lastStep = monotonicNow();
    // Recording goes on over the new replay.
    uint32_t recording = Recording;
    m_state.compare_exchange_strong(recording, ReplayingAndRecording);
}

void HalvornLogger::resetPace()
{
    m_speed = 1.0;
    m_repeat = false;
    m_paused = false;
}

void HalvornLogger::closeReplay(Pace pace)
{
    if (m_reader)
        VQF::CloseLogFileHandler(m_reader);
    reportReplayed();
    m_indexed = false;
    m_reader = nullptr;
    m_replayOpen = false;
    // Leaving a replay that was being recorded (the close takes the place of
    // the replaying-and-recording state) leaves the recording running: its
    // writer is still open and the camera's frames are still wanted.
    uint32_t state = m_state.load();
    if (state == ReplayingAndRecording || (state == CloseRequested && m_haveWriters.load()))
        m_state.compare_exchange_strong(state, Recording);
    else if (state != Recording && state != StartRequested && state != StopRequested)
        m_state.compare_exchange_strong(state, Idle);
    resetReplayPosition();
    if (pace == Pace::Reset)
        resetPace();
}

void HalvornLogger::advanceReplay()
{
    if (!m_reader)
        return;
    if (replayStepDue())
        stepOnce();
}

void HalvornLogger::stepOnce()
{
    if (m_total.load() == 0)
        return;   // nothing indexed yet
    uint32_t current = m_current.load();
    if (current <= m_last.load()) {
        // A record that cannot be read is passed over.
        if (!showRecord(current))
            m_current.compare_exchange_strong(current, current + 1);
        // The last record of a fully indexed set: the replay reached its end
        // (the window pauses there, so nothing steps past it).
        if (current == m_last.load() && m_current.load() > current && m_indexed.load())
            reportReplayed();
    } else if (m_repeat.load()) {
        showRecord(0);
    }
}

void HalvornLogger::reportReplayed()
{
    if (m_replayed.empty())
        return;
    SYS_LOG(info) << "Replayed from the log set: " << m_replayed.summary();
    m_replayed.clear();
}

// False when the record could not be fetched for good; a record still loading holds the position.
bool HalvornLogger::showRecord(uint32_t index)
{
    if (!m_reader)
        return true;
    // A seek (the window's Stop, a step, the slider) may set the position
    // while this record goes out: the position moves on only if it did not.
    uint32_t position = m_current.load();
    VQF::VqfRecord record;
    const uint32_t status = VQF::GetRecord(m_reader, index, record);
    if (status == VQF::kNotYetAvailable)
        return true;
    if (status != VQF::kOk || !record.record)
        return false;
    replayRecord(record, index);
    m_current.compare_exchange_strong(position, index + 1);
    m_stepMs = record.intervalMs < 1000 ? record.intervalMs : 100;
    return true;
}

void HalvornLogger::replayRecord(const VQF::VqfRecord& record, uint32_t index)
{
    const uint8_t type = record.header()->type;
    if (type == VQF::kTypeTargetImage) {
        auto* image = static_cast<VQF::GLogTargetImage*>(record.record);
        uint16_t& word = image->mainImage.pingFlags;
        if (image->mainImage.imageVersion == 1 && (word & 1))
            word = static_cast<uint16_t>((((word & 7) << 8) | word) & 0xFFF8);
        m_replayed.image(image->header.nodeId);
        ReplayedImagePayload payload { image, index };
        sendMessage(*this, busHeader(image->header), MsgRecordedSonarData, sizeof payload,
                    reinterpret_cast<const uint8_t*>(&payload));
    } else if (type == VQF::kTypeSonarStatus) {
        auto* status = static_cast<VQF::LumoraSonarStatusMessage*>(record.record);
        status->replayWord = index;
        m_replayed.status(status->header.nodeId);
        sendMessage(*this, busHeader(status->header), MsgRecordedV4Data, status->size(),
                    reinterpret_cast<const uint8_t*>(status));
    } else if (type == VQF::kTypeV4Reply || type == VQF::kTypeV4ReplyAlt98 || type == VQF::kTypeV4ReplyAlt99) {
        auto* reply = static_cast<VQF::GLogV4ReplyMessage*>(record.record);
        reply->replayWord = index;
        if (m_state.load() == ReplayingAndRecording && type != VQF::kTypeV4ReplyAlt98) {
            std::lock_guard<std::mutex> lock(m_writerMutex);
            auto writer = m_writers.find(kEveryNode);
            if (writer != m_writers.end())
                VQF::LogV4Data(writer->second, *reply);
        }
        m_replayed.deviceRecord(reply->header.nodeId, reply->data.payloadKind);
        sendMessage(*this, busHeader(reply->header), MsgV4Reply, sizeof *reply, reinterpret_cast<const uint8_t*>(reply));
    } else if (type == VQF::kTypeCompressedVideo) {
        auto* video = static_cast<VQF::GLogCompressRecord*>(record.record);
        if (m_state.load() == ReplayingAndRecording) {
            std::lock_guard<std::mutex> lock(m_writerMutex);
            auto writer = m_writers.find(kEveryNode);
            if (writer != m_writers.end())
                VQF::LogVideoData(writer->second, *video);
        }
        ReplayedVideoFrameMessage message;
        copyHeader(message.header, busHeader(video->header));
        message.deviceId = video->header.deviceId;
        message.recordIndex = index;
        if (!decompressVideoFrame(video->frame.bytes.data(), video->frame.bytes.size(), message.image)) {
            SYS_LOG(warning) << "Replayed camera frame " << index << " is damaged; not shown";
            return;
        }
        m_replayed.videoFrame(video->header.deviceId);
        sendMessage(*this, message.header, MsgVideoFrame, sizeof message, reinterpret_cast<const uint8_t*>(&message));
    }
}

// ---- reports --------------------------------------------------------------

void HalvornLogger::sendError(int kind, const std::string& text)
{
    LogSetErrorMessage message;
    std::snprintf(message.text, sizeof message.text, "%s", text.c_str());
    message.kind = kind;
    sendMessage(*this, message.header, MsgRecorderError, sizeof message, reinterpret_cast<const uint8_t*>(&message));
}

void HalvornLogger::sendFileList(const VQF::SInputFileListInfo& info)
{
    LogSetFileListMessage message;
    message.info = info;
    sendMessage(*this, message.header, MsgReplayFileList, sizeof message, reinterpret_cast<const uint8_t*>(&message));
    if (info.totalRecords != 0) {
        m_total = info.totalRecords;
        m_last = info.totalRecords - 1;
    }
    if (info.progress >= 100)
        m_indexed = true;
    m_fileCount = info.fileCount;
}

void HalvornLogger::sendFinished(const std::string& descriptionPath, const std::vector<std::string>& paths)
{
    FilesFinishedMessage message;
    message.descriptionPath = descriptionPath;
    message.paths = paths;
    sendMessage(*this, message.header, MsgFilesFinished, sizeof message, reinterpret_cast<const uint8_t*>(&message));
}

} // namespace console
