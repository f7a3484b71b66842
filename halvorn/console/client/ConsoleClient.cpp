/*
 * Drives one run of the back end for a console program and turns what it publishes into text
 * lines. The caller's thread starts, services and stops the run, while messages arrive through a
 * callback on the back end's threads. That callback only prints, counts and notes state under one
 * mutex; whatever needs a new registration or a new recording is left for the caller's regular
 * service calls. The recorder nodes are registered before a recording or replay begins, because
 * both use the client stored for their node.
 */
#include "client/ConsoleClient.h"

#include "devices/InstallDevices.h"
#include "devices/lumora/VqfTargetImage.h"

#include "common/PingTrace.h"
#include "console/ClientApi.h"
#include "console/ConsoleMessages.h"
#include "console/DeviceController.h"
#include "console/DeviceStatusMessage.h"
#include "console/recorders/EcdLogger.h"
#include "console/recorders/HalvornLogger.h"
#include "console/recorders/RecorderControl.h"
#include "console/recorders/RecorderMessages.h"

#include "devices/lumora/LumoraMessages.h"

#include <boost/property_tree/ptree.hpp>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <sys/statvfs.h>
#include <iomanip>
#include <sstream>

namespace consoleclient {

namespace {

constexpr uint16_t kFirstSonarNode = 100;
constexpr uint16_t kLastSonarNode = 139;
constexpr auto kCloseWaitSlice = std::chrono::milliseconds(20);
// The rate of a node's images is taken over this many of its latest images,
// and shown once there are a few: one interval alone says little.
constexpr size_t kRateWindow = 10;
constexpr size_t kRateMinimumImages = 4;

std::string hexStatus(uint32_t status)
{
    std::ostringstream text;
    text << "0x" << std::hex << status;
    return text.str();
}

// The extension is compared exactly: `run.ecd` goes to the ECD recorder, while `run.cfg`,
// `run.dat` and also `run.ECD` go to the log-set recorder.
uint16_t replayNodeFor(const std::string& path)
{
    return std::filesystem::path(path).extension() == ".ecd" ? console::kEcdRecorderNode : console::kLogSetRecorderNode;
}

// The result is null when the device at the node is not a `Recorder`, so callers test it before
// use.
template <typename Recorder>
std::shared_ptr<Recorder> recorderAt(uint16_t node)
{
    return std::dynamic_pointer_cast<Recorder>(console::DeviceController::instance().nodeTable().at(node));
}

} // namespace

std::string summaryLine(const RunSummary& summary, std::chrono::duration<double> duration)
{
    std::ostringstream line;
    line << "summary: images=" << summary.images << " lost-lines=" << summary.worstLostLinePercent
         << "% recorded=" << summary.recorded << " duration=" << std::fixed << std::setprecision(1)
         << duration.count() << "s";
    return line.str();
}

ConsoleClient::ConsoleClient(LineSink& sink, ClientOptions options) : m_sink(sink), m_options(options) {}

// Stopping may still write lines, so the sink must outlive this object.
ConsoleClient::~ConsoleClient() { stop(); }

// Registering a node twice is harmless: the second call finds the stored client and returns true.
// The mutex is released around `registerClient` because `onMessage` takes it, and a message
// delivered during the registration would otherwise have to wait for this call.
bool ConsoleClient::listen(uint16_t node)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_clients.count(node))
            return true;
    }
    console::IClient* client = nullptr;
    const auto callback = [this](int32_t n, int32_t type, int32_t length, const uint8_t* data) {
        onMessage(n, type, length, data);
    };
    if (console::registerClient(node, callback, &client) != 0)
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_clients[node] = client;
    return true;
}

bool ConsoleClient::start()
{
    console::installDeviceFamilies();
    // Listening before the start misses nothing; after an earlier stop the
    // status device comes back only with the start.
    const bool listening = listen(console::kStatusNode);
    console::DeviceController::instance().setState(m_options.runState);
    // Set before the remaining steps can fail, so that `stop()` also shuts the back end down after
    // a start that returned false.
    m_started = true;
    if (!listening && !listen(console::kStatusNode)) {
        fail("the back end's status node does not take clients");
        return false;
    }
    // What the recorders report and replay is printed like every other message.
    for (const uint16_t recorder : { console::kEcdRecorderNode, console::kLogSetRecorderNode }) {
        if (!listen(recorder)) {
            fail("no recorder at node " + std::to_string(recorder));
            return false;
        }
    }
    if (!m_options.recordFolder.empty() && !startRecording())
        return false;
    if (!m_options.replayFile.empty() && !startReplay(m_options.replayFile))
        return false;
    return true;
}

// Used for the first recording and for each restart after a full disk. The recorder's node must
// already be registered: `m_clients[node]` would otherwise insert a null client, which `listen`
// would then take for a registration.
bool ConsoleClient::startRecording()
{
    const bool ecd = m_options.recordingFormat == RecordingFormat::Ecd;
    const uint16_t node = ecd ? console::kEcdRecorderNode : console::kLogSetRecorderNode;
    const std::string& folder = m_options.recordFolder;
    std::error_code error;
    // A folder that already exists is no error here, which a restart in the same folder relies on.
    std::filesystem::create_directories(folder, error);
    if (error) {
        fail("cannot create the recording folder " + folder + ": " + error.message());
        return false;
    }
    console::IClient* client = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        client = m_clients[node];
        // Reset before the request, so that the end of an earlier set is not taken for the end of
        // this one.
        m_filesFinished = false;
    }
    const uint32_t status = ecd ? console::recorders::recordEcd(client, folder)
                                : console::recorders::recordLogSet(client, folder, boost::property_tree::ptree {});
    if (status != 0) {
        fail("the recorder refused to record into " + folder + " (status " + hexStatus(status) + ")");
        return false;
    }
    m_recording = true;
    m_sink.writeLine(std::string("recording into ") + folder + (ecd ? " as .ecd files" : " as a log set"));
    return true;
}

bool ConsoleClient::startReplay(const std::string& path)
{
    // A recorder reports a file it cannot open only as an error text, and its replay would never end.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        fail("cannot replay " + path + ": no such file");
        return false;
    }
    const uint16_t node = replayNodeFor(path);
    console::IClient* client = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        client = m_clients[node];
        m_replayTotal = 0;
        m_replayLoaded = false;
        m_lastReplayed = -1;
        m_replayPath = path;   // before the request: the recorder may report at once
    }
    const uint32_t status = console::recorders::replayFile(client, path);
    if (status != 0) {
        {
            // With the path empty again, `stop()` does not try to close a replay that never began.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_replayPath.clear();
        }
        fail("cannot replay " + path + " (status " + hexStatus(status) + ")");
        return false;
    }
    m_sink.writeLine("replaying " + path);
    return true;
}

// The two formats show their end differently: the ECD recorder is asked directly, and one that is
// absent counts as closed, while a log set is closed once its finished message has arrived. Takes
// the mutex itself, so it must be called without it.
bool ConsoleClient::recordingClosed() const
{
    if (m_options.recordingFormat == RecordingFormat::Ecd) {
        const auto ecd = recorderAt<console::EcdLogger>(console::kEcdRecorderNode);
        return !ecd || !ecd->writing();
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_filesFinished;
}

bool ConsoleClient::finishRecording(std::chrono::milliseconds timeout)
{
    if (!m_recording)
        return true;
    // Cleared before the stop request: a later call, such as the one in `stop()`, returns true at
    // once, and a disk-full report that arrives during the closing no longer asks for a restart.
    m_recording = false;
    const bool ecd = m_options.recordingFormat == RecordingFormat::Ecd;
    const uint16_t node = ecd ? console::kEcdRecorderNode : console::kLogSetRecorderNode;
    console::IClient* client = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        client = m_clients[node];
    }
    // A log-set recording that never got its writer finishes no set.
    bool filesOpen = true;
    if (!ecd) {
        // Asked before the stop request goes out, since stopping may itself end the writing.
        // Without a writer no finished message would come, and the wait below would run to its
        // deadline.
        const auto logSet = recorderAt<console::HalvornLogger>(node);
        filesOpen = logSet && logSet->writing();
    }
    const uint32_t status = ecd ? console::recorders::stopEcd(client) : console::recorders::stopLogSet(client);
    if (status != 0) {
        fail("the recorder refused to stop (status " + hexStatus(status) + ")");
        return false;
    }
    const auto countRecorded = [&] {
        const auto recorder = recorderAt<console::RecorderDevice>(node);
        std::lock_guard<std::mutex> lock(m_mutex);
        // Adds up the whole run: with 30 images before a full disk and 21 after the restart, the
        // summary shows 51.
        m_summary.recorded = m_recordedBefore + (recorder ? recorder->imagesRecorded() : 0);
        m_waitingForRoom = false;
    };
    if (!filesOpen) {
        countRecorded();
        return true;
    }
    // The recorder closes its files on the back end's worker.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!recordingClosed()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            fail("the recording's files were not closed in time");
            return false;
        }
        std::unique_lock<std::mutex> lock(m_mutex);
        // There is no predicate because the loop checks again anyway. The short slice is needed
        // since the ECD recorder's state is polled, and it limits the cost of a missed
        // notification to 20 ms. The lock ends with the loop body, before `recordingClosed` wants
        // it.
        m_changed.wait_for(lock, kCloseWaitSlice);
    }
    countRecorded();
    m_sink.writeLine("recording closed in " + m_options.recordFolder);
    return true;
}

bool ConsoleClient::waitForReplayEnd(std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [this] {
        // Indices count from 0, so 51 records are done when the last index is 50: 51 <= 50 + 1.
        // Before anything is replayed the index is -1, so an empty or refused file ends the wait
        // as soon as it is marked loaded: 0 <= -1 + 1.
        return m_replayLoaded && static_cast<int64_t>(m_replayTotal) <= m_lastReplayed + 1;
    });
}

// The order matters. The recording is finished first, while the worker that closes its files still
// runs; then the replay is closed, the back end stopped and its worker joined, and only then are
// the clients unregistered. A second call does nothing, so the destructor may follow an explicit
// stop.
void ConsoleClient::stop()
{
    if (!m_started)
        return;
    finishRecording(std::chrono::seconds(10));
    std::string replayed;
    console::IClient* replayClient = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Taking the path out first means that an error reported while the replay closes is no
        // longer noted as a failed replay.
        replayed.swap(m_replayPath);
        if (!replayed.empty())
            replayClient = m_clients[replayNodeFor(replayed)];
    }
    if (!replayed.empty())
        console::recorders::closeReplay(replayClient, replayed);
    m_started = false;
    console::DeviceController& controller = console::DeviceController::instance();
    controller.setState(console::runstate::Stop);
    // The worker removes the devices as it ends; the program must not exit under it.
    controller.join();
    std::map<uint16_t, console::IClient*> clients;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The clients are moved out so that they can be unregistered without the mutex, which
        // `onMessage` needs.
        clients.swap(m_clients);
    }
    for (const auto& [node, client] : clients)
        console::unregisterClient(client, node);
}

void ConsoleClient::onMessage(int32_t node, int32_t type, int32_t length, const uint8_t* data)
{
    ImageCount image;
    VQF::GLogTargetImage scratch;
    if (const VQF::GLogTargetImage* received = imageIn(node, type, length, data, scratch)) {
        pingtrace::mark(pingtrace::Stage::Delivered, received->mainImage.pingValue);
        // Counted before the line is written, because the line carries the image's number and
        // rate.
        image = countImage(node, received->mainImage.pingValue);
    }
    m_sink.writeLine(describeMessage(node, type, length, data, image));
    if (node == console::kEcdRecorderNode || node == console::kLogSetRecorderNode) {
        noteRecorderReport(node, type, length, data);
        // Recorder messages end here, so a replayed sonar status does not change the lost-line
        // figure and a recorder is not queued as a new sonar.
        return;
    }
    if (node == console::kStatusNode && type == console::MsgSonarNetworkUnavailable) {
        fail("the sonar network could not be started (is another program using the sonar port?)");
        return;
    }
    if (type == console::MsgSonarStatus && data &&
        length >= static_cast<int32_t>(sizeof(VQF::LumoraSonarStatusMessage))) {
        const auto* status = reinterpret_cast<const VQF::LumoraSonarStatusMessage*>(data);
        std::lock_guard<std::mutex> lock(m_mutex);
        m_summary.worstLostLinePercent = std::max<int>(m_summary.worstLostLinePercent, status->status.lostLinePercent);
    }
    if (type != console::MsgDeviceStatus || !data || length < static_cast<int32_t>(sizeof(console::DeviceStatusMessage)))
        return;
    console::DeviceStatusMessage status;
    // Copied into a local because the byte buffer promises no alignment for the struct.
    std::memcpy(&status, data, sizeof status);
    // The broadcast names the sender's node.
    const auto sonarNode = static_cast<uint16_t>(node);
    // Nodes 100 to 139 count as sonars; 99 and 140 are ignored, as is a sonar whose state is not
    // 1.
    if (status.state != 1 || sonarNode < kFirstSonarNode || sonarNode > kLastSonarNode)
        return;
    // Registering from inside a publication is not allowed: the main thread does it.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_clients.count(sonarNode) == 0) {
        // A sonar that reports several times before the caller's thread gets to it is queued
        // several times; `serviceNewNodes` skips the repeats.
        m_appeared.push_back(sonarNode);
        m_changed.notify_all();
    }
}

namespace {

// The .ecd reader's report of a file whose last frame is incomplete; the frames before it are kept.
bool keepsWholeFrames(const std::string& errorText)
{
    // With position 0, `rfind` tests only the beginning, so the reader may add details after these
    // words. The test depends on their exact wording.
    return errorText.rfind("Incomplete data read from corrupt file", 0) == 0;
}

} // namespace

// Follows the replay to its end and the log-set recording to its last file.
void ConsoleClient::noteRecorderReport(int32_t node, int32_t type, int32_t length, const uint8_t* data)
{
    using namespace console;
    if (!data)
        return;
    // Node, type and exact size must all match before the bytes are read as a struct, since the
    // same type has a different layout at each recorder.
    const auto is = [&](uint32_t t, size_t size) { return type == static_cast<int32_t>(t) && length == int32_t(size); };
    bool listed = false;
    uint32_t total = 0, progress = 0;
    int64_t replayed = -1;
    bool finished = false;
    bool failed = false;
    bool diskFull = false;
    std::string errorText;
    if (node == kEcdRecorderNode && is(MsgReplayFileList, sizeof(EcdFileListMessage))) {
        const auto* m = reinterpret_cast<const EcdFileListMessage*>(data);
        listed = true;
        total = m->totalFrames;
        progress = m->progress;
    } else if (node == kLogSetRecorderNode && is(MsgReplayFileList, sizeof(LogSetFileListMessage))) {
        const auto* m = reinterpret_cast<const LogSetFileListMessage*>(data);
        listed = true;
        total = m->info.totalRecords;
        progress = m->info.progress;
    } else if (node == kEcdRecorderNode && is(MsgReplayedEcdFrame, sizeof(ReplayedEcdFrameMessage))) {
        replayed = reinterpret_cast<const ReplayedEcdFrameMessage*>(data)->frameNumber;
    } else if (node == kLogSetRecorderNode && is(MsgRecordedSonarData, sizeof(ReplayedImagePayload))) {
        replayed = reinterpret_cast<const ReplayedImagePayload*>(data)->recordIndex;
    } else if (node == kLogSetRecorderNode && is(MsgRecordedV4Data, sizeof(VQF::LumoraSonarStatusMessage))) {
        replayed = reinterpret_cast<const VQF::LumoraSonarStatusMessage*>(data)->replayWord;
    } else if (node == kLogSetRecorderNode && is(MsgV4Reply, sizeof(VQF::GLogV4ReplyMessage))) {
        replayed = reinterpret_cast<const VQF::GLogV4ReplyMessage*>(data)->replayWord;
    } else if (node == kLogSetRecorderNode && is(MsgFilesFinished, sizeof(FilesFinishedMessage))) {
        finished = true;
    } else if (node == kEcdRecorderNode && is(MsgRecorderError, sizeof(EcdErrorMessage))) {
        failed = true;
        errorText = reinterpret_cast<const EcdErrorMessage*>(data)->text;
    } else if (node == kLogSetRecorderNode && is(MsgRecorderError, sizeof(LogSetErrorMessage))) {
        const auto* m = reinterpret_cast<const LogSetErrorMessage*>(data);
        failed = true;
        diskFull = m->kind == VQF::ErrorDiskFull;
        // The length is bounded by the array, because a text that fills it has no terminator.
        errorText.assign(m->text, strnlen(m->text, sizeof m->text));
    } else if (type == static_cast<int32_t>(MsgRecorderError)) {
        // An error message of an unexpected size still counts as a failure, only without its text.
        failed = true;
    } else {
        return;
    }
    // Line breaks become blanks and trailing blanks go, so the reason fits on one line. A text of
    // nothing but line breaks ends up empty and gets the fallback wording below.
    for (char& c : errorText)
        if (c == '\n' || c == '\r')
            c = ' ';
    while (!errorText.empty() && errorText.back() == ' ')
        errorText.pop_back();
    std::string failure;
    bool fatal = true;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (listed) {
            m_replayTotal = total;
            // Lists arrive with a progress figure, and the total is final only at 100; until then
            // a replay that has caught up with a partial total is not taken for finished.
            m_replayLoaded = progress >= 100;
            if (m_replayLoaded && total == 0 && !m_replayPath.empty())
                failure = "nothing to replay in " + m_replayPath;
        }
        // Keeps the highest index seen. Messages that carry no index leave `replayed` at -1 and
        // change nothing.
        if (replayed > m_lastReplayed)
            m_lastReplayed = replayed;
        if (finished)
            m_filesFinished = true;
        // The recorder ends the recording and closes its set; the run looks for room.
        if (diskFull && m_recording) {
            // `m_recording` stays true while waiting, which `serviceRecording` requires before it
            // starts again.
            m_waitingForRoom = true;
            m_nextRoomCheck = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        }
        // An error before anything could be indexed (a file that is no recording) ends the replay. A file
        // cut short (its writer killed) keeps its whole frames: the reader says so, and they replay.
        if (failed && !m_replayPath.empty() && m_replayTotal == 0 && !keepsWholeFrames(errorText)) {
            // The total is 0 here, so marking the file as loaded releases `waitForReplayEnd` at
            // once instead of letting it time out.
            m_replayLoaded = true;
            failure = "cannot replay " + m_replayPath + ": " + (errorText.empty() ? "the recorder refused it" : errorText);
        } else if (failed && m_recording) {
            // Records the writer dropped or could not write: the recording goes on, the run reports it at its end.
            failure = "the recording failed: " + (errorText.empty() ? "the recorder reported an error" : errorText);
            fatal = false;
        }
        // Under the same lock as the replay's end, so that whoever sees the end sees the failure too.
        if (!failure.empty())
            failLocked(failure, fatal);
        m_changed.notify_all();
    }
}

void ConsoleClient::fail(const std::string& reason, bool fatal)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    failLocked(reason, fatal);
    m_changed.notify_all();
}

// The first reason is kept, but severity adds up: a recorder error followed by a fatal failure
// leaves the recorder's text in place and still makes `mustEnd()` true.
void ConsoleClient::failLocked(const std::string& reason, bool fatal)
{
    if (m_failure.empty())
        m_failure = reason;
    m_mustEnd = m_mustEnd || fatal;
}

bool ConsoleClient::mustEnd() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_mustEnd;
}

std::string ConsoleClient::failure() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_failure;
}

RunSummary ConsoleClient::summary() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_summary;
}

// Each node has its own number and its own window. Clearing the window restarts the rate only; the
// image number goes on.
ImageCount ConsoleClient::countImage(int32_t node, double pingTime)
{
    // The rate is the sonar's: from the receive times of its latest pings.
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_summary.images;
    ImageClock& clock = m_imageClocks[node];
    ImageCount count;
    count.number = ++clock.count;
    // A ping time that goes back (a replay that starts over) starts the window anew.
    if (!clock.recentPingTimes.empty() && pingTime < clock.recentPingTimes.back())
        clock.recentPingTimes.clear();
    clock.recentPingTimes.push_back(pingTime);
    if (clock.recentPingTimes.size() > kRateWindow)
        clock.recentPingTimes.pop_front();
    const double span = clock.recentPingTimes.back() - clock.recentPingTimes.front();
    // n ping times span n - 1 intervals: ten pings 0.1 s apart span 0.9 s, which gives 9 / 0.9 =
    // 10 per second. The test for a positive span avoids dividing by zero when the times are
    // equal.
    if (clock.recentPingTimes.size() >= kRateMinimumImages && span > 0.0)
        count.ratePerSecond = static_cast<double>(clock.recentPingTimes.size() - 1) / span;
    return count;
}

// Meant to be called regularly from the caller's thread. It goes on only after the stopped set has
// been closed, so the new recording does not overlap the old one.
void ConsoleClient::serviceRecording()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto now = std::chrono::steady_clock::now();
        if (!m_waitingForRoom || !m_filesFinished || !m_recording || now < m_nextRoomCheck)
            return;
        // Moved on before the disk is looked at, so a failed query or too little room simply leads
        // to another try a second later.
        m_nextRoomCheck = now + std::chrono::seconds(1);
    }
    const std::string& folder = m_options.recordFolder;
    struct statvfs volume {};
    if (::statvfs(folder.c_str(), &volume) != 0)
        return;
    // Widened to 64 bits before multiplying. 1024 free blocks of 4096 bytes make 4194304 bytes,
    // exactly the 4 MiB required, and recording resumes.
    const uint64_t room = uint64_t(volume.f_bavail) * volume.f_frsize;
    if (room < kRoomToRecordAgain)
        return;
    const auto recorder = recorderAt<console::RecorderDevice>(console::kLogSetRecorderNode);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The finished recording's images are added before the restart, while the recorder still
        // holds their count.
        m_recordedBefore += recorder ? recorder->imagesRecorded() : 0;
        // Cleared before the new recording is requested; if the disk fills again at once, that
        // report sets the flag anew and is not overwritten here.
        m_waitingForRoom = false;
    }
    std::ostringstream line;
    line << "recording again in " << folder << ": " << std::fixed << std::setprecision(1)
         << double(room) / double(1 << 20) << " MiB free";
    m_sink.writeLine(line.str());
    startRecording();
}

void ConsoleClient::serviceNewNodes(std::chrono::milliseconds timeout)
{
    std::vector<uint16_t> appeared;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // Other events notify the same condition; the predicate sends the thread back to waiting
        // until a sonar is queued or the time is up.
        m_changed.wait_for(lock, timeout, [this] { return !m_appeared.empty(); });
        appeared.swap(m_appeared);
    }
    for (const uint16_t node : appeared) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_clients.count(node))
                continue;
        }
        // A refused node is dropped from this batch but not lost: it is still missing from
        // `m_clients`, so its next active status queues it again.
        if (!listen(node))
            continue;
        console::IClient* client = nullptr;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            client = m_clients[node];
        }
        // Values outside 0 to 3, such as the default -1, leave the sonar's own level alone. The
        // level is sent ahead of the request to come online.
        if (m_options.performanceLevel >= 0 && m_options.performanceLevel <= 3) {
            const uint8_t level = static_cast<uint8_t>(m_options.performanceLevel);
            console::setProperty(client, node, 34, 1, &level);
        }
        if (m_options.bringOnline) {
            const uint8_t online = 1;
            console::setProperty(client, node, 0, 1, &online);
        }
        m_sink.writeLine("listening to node " + std::to_string(node));
    }
}

// Returns a copy taken under the mutex. It includes the status and recorder nodes as well as the
// sonars.
std::set<uint16_t> ConsoleClient::listenedNodes() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::set<uint16_t> nodes;
    for (const auto& [node, client] : m_clients)
        nodes.insert(node);
    return nodes;
}

} // namespace consoleclient
