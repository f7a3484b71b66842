/*
 * Turns each rendered view into tracked targets. A frame's boxes are detected, merged with the
 * previous frame's so that a briefly missed one lingers, then matched by track id to first
 * sightings and known targets, and finally the vanished ones are moved to the lost list. That
 * order matters, because each step reads what the one before left, and the merged boxes become the
 * next frame's previous ones. The detector is loaded by the first frame that finds none, with the
 * processor lock released; a generation count tells whether the result is still wanted.
 * Parameters, target lists and the database pointer are shared with other threads under that lock.
 */
#include "tracking/trackers/TrainedModelTracking.h"

#include "tracking/model/DetectorInput.h"

#include "ECDLogDataTypes/Time80.h"
#include "logger/Log.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

namespace tracking {

namespace {

double distance(const CV3& a, const CV3& b)
{
    const double dx = a.x - b.x;
    const double dy = a.y - b.y;
    const double dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// A name's id is its zero-based line number, so blank lines are kept: dropping one would shift
// every later id away from the detector's class ids. A file that cannot be opened gives an empty
// list.
std::vector<TrainedModelTracking::ClassName> readClassNames(const std::string& path)
{
    std::vector<TrainedModelTracking::ClassName> names;
    if (path.empty())
        return names;
    std::ifstream in(path);
    std::string line;
    for (int id = 0; std::getline(in, line); ++id) {
        // `getline` strips the line feed alone, so a file with Windows line ends read elsewhere
        // would leave a carriage return in each name.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        names.push_back({id, line});
    }
    return names;
}

} // namespace

// Sums and counts are kept instead of averages, so a sighting costs three additions and no
// rounding builds up from re-averaging. The probability count also serves as the recorded number
// of frames.
void TrainedModelTracking::TargetDatabaseInfo::addSighting(double width, double height, double probability)
{
    ++widthCount;
    widthSum += width;
    ++heightCount;
    heightSum += height;
    ++probabilityCount;
    probabilitySum += probability;
}

TrainedModelTracking::TrainedModelTracking(StatusSink statusSink, const std::string& archivePassword,
                                           DetectorFactory detectors, Clock clock, std::chrono::seconds loginTimeout)
    : TargetTracking(std::move(statusSink), false),
      m_detectors(std::move(detectors)),
      m_clock(std::move(clock)),
      m_loginTimeout(loginTimeout),
      m_extractor(archivePassword)
{
    // Started last, as `connectChoices` uses the choice mutex, condition and flags at once, and
    // they must be constructed by then.
    m_connector = std::thread([this] { connectChoices(); });
}

TrainedModelTracking::~TrainedModelTracking()
{
    // A choice not yet taken is never made, and a connection being made
    // is dropped unreported once made; the frame in progress (a model load
    // included) ends, then that connection.
    {
        std::lock_guard<std::mutex> guard(m_choiceMutex);
        // Set under the mutex so that neither the connector nor a caller in `waitForDatabase` can
        // check the flag, miss the notification and sleep on.
        m_connectorStopping = true;
        m_choice.reset();
    }
    m_choiceChanged.notify_all();
    stopProcessing();
    // Joined before the processor lock is taken: `makeChoice` needs that lock to finish, so
    // joining while holding it would deadlock.
    m_connector.join();
    Lock lock(processorLock());
    m_detector.reset();
    m_video.release();
}

std::string TrainedModelTracking::frameKey(double pingTime)
{
    const double seconds = std::floor(pingTime);
    // For 12.34 this is 1234 % 100 = 34. Before the epoch the remainder is negative: -0.25 floors
    // to second -1 and gives -25, which the next step turns into 75, as -1 + 0.75 = -0.25.
    const long long hundredths = static_cast<long long>(std::llround(pingTime * 100.0)) % 100;
    char two[8];
    std::snprintf(two, sizeof two, "%02lld", hundredths < 0 ? hundredths + 100 : hundredths);
    return CTime80(seconds).toLocalString("%Y%m%d%H%M%S") + two;
}

std::chrono::steady_clock::time_point TrainedModelTracking::now() const
{
    // An empty `Clock` falls back to the steady clock, which changes of the system time do not
    // move, so the reconnection interval holds.
    return m_clock ? m_clock() : std::chrono::steady_clock::now();
}

void TrainedModelTracking::setParameters(const ParameterRecord& record)
{
    // A record of another kind is ignored and leaves the parameters in force.
    const auto* p = dynamic_cast<const Parameters*>(&record);
    if (!p)
        return;
    Lock lock(processorLock());
    if (m_video.isOpened() && !p->generateVideo)
        m_video.release();
    // Compared before the new parameters overwrite the old. Dropping the detector and clearing the
    // flag makes the next frame load the model; the raised generation makes a load already running
    // discard its result.
    if (p->modelFileName != m_parameters.modelFileName || m_parameters.useGpu) {
        m_detector.reset();
        m_modelLoadAttempted = false;
        ++m_modelGeneration;
    }
    m_parameters = *p;
    m_parameters.useGpu = false;
    // The next frame that has a detector and a connected database records the new parameters, and
    // the failures below may be reported again.
    m_parametersRecorded = false;
    m_videoFailed = false;
    m_trainingImageFailed = false;
}

std::vector<TrainedModelTracking::Target> TrainedModelTracking::knownTargets()
{
    Lock lock(processorLock());
    return m_known;
}

std::vector<TrainedModelTracking::Target> TrainedModelTracking::lostTargets()
{
    Lock lock(processorLock());
    return m_lost;
}

std::vector<TrainedModelTracking::ClassName> TrainedModelTracking::classNames()
{
    Lock lock(processorLock());
    return m_classNames;
}

bool TrainedModelTracking::recordingToDatabase()
{
    Lock lock(processorLock());
    return m_database->isConnected();
}

// Takes no lock itself: the caller holds the processor lock, which guards the class names.
std::vector<TargetType> TrainedModelTracking::modelTypes() const
{
    std::vector<TargetType> types;
    types.reserve(m_classNames.size());
    for (const ClassName& c : m_classNames)
        types.push_back({c.id, c.name});
    return types;
}

void TrainedModelTracking::processMat(const ViewImageFrame& frame, FrameId id)
{
    Lock lock(processorLock());
    // The same frame handed twice is processed once; frames are told apart
    // by their ping time itself, not by its text to the hundredth.
    const double t = frame.time;
    // The flag keeps a first frame at time 0.0 from passing for a repeat of the initial
    // `m_lastTime`.
    if (m_haveLastTime && t == m_lastTime)
        return;
    m_haveLastTime = true;
    m_lastTime = t;
    m_frameKey = frameKey(t);

    // Both come before the detector check, so images and video are written even when no model can
    // be loaded.
    writeTrainingImage(frame);
    writeVideo(frame);
    if (!m_detector) {
        // A failed load is not repeated with every frame; `setParameters` clears the flag when
        // another model is named. The frame that loads the model is not itself searched for
        // targets.
        if (!m_modelLoadAttempted)
            loadModel(lock);
        return;
    }

    TargetTrackingStatus status;
    status.frameId = id;
    // Comes before the parameters are recorded: a reopening clears `m_parametersRecorded`, so the
    // same frame writes them ahead of its sightings.
    reconnectWhenDue(status);
    if (!m_parametersRecorded && m_database->isConnected()) {
        // Set before the attempt, so that a refused write is not repeated frame after frame.
        m_parametersRecorded = true;
        recordParameters(t);
    }

    std::vector<DetectionBox> current;
    detect(frame, current);
    keepPersistence(current);
    // Runs before `forgetVanished`, so a target whose track ends in this frame can be taken back
    // from the next frame on.
    followBoxes(frame, current, status);
    forgetVanished(current, t);
    m_current = std::move(current);

    status.time = t;
    emitStatus(status);
}

void TrainedModelTracking::writeTrainingImage(const ViewImageFrame& frame)
{
    if (!m_parameters.createTrainingImages || frame.image.empty())
        return;
    // The number goes up whether or not the write succeeds, so a failure leaves a gap: image0.jpg,
    // then image2.jpg if the second failed.
    const std::string path =
        m_parameters.trainingImagesFolder + "/image" + std::to_string(m_trainingImageCount++) + ".jpg";
    bool written = false;
    try {
        // OpenCV can report failure by returning false or by throwing; `written` stays false in
        // both cases.
        written = cv::imwrite(path, frame.image);
    } catch (const cv::Exception& e) {
        SYS_LOG(warning) << "Training image not written: " << e.what();
    }
    if (!written && !m_trainingImageFailed) {
        m_trainingImageFailed = true;   // once until the parameters change
        SYS_LOG(warning) << "Cannot write the training image " << path;
    }
}

void TrainedModelTracking::writeVideo(const ViewImageFrame& frame)
{
    if (frame.image.empty())
        return;
    if (!m_video.isOpened() && m_parameters.generateVideo) {
        // Tried again with every frame (the folder may appear, a disk be mounted);
        // told once until the parameters change.
        std::string failure;
        try {
            // The frame size is fixed by the frame that opens the video, and playback is set to 5
            // frames a second whatever the ping rate.
            m_video.open(m_parameters.videoFileName, cv::VideoWriter::fourcc('M', 'P', '4', '2'), 5.0,
                         cv::Size(frame.image.cols, frame.image.rows), true);
        } catch (const cv::Exception& e) {
            failure = e.what();
        }
        if (!m_video.isOpened()) {
            if (!m_videoFailed)
                SYS_LOG(warning) << "Cannot open the tracker video " << m_parameters.videoFileName
                                 << (failure.empty() ? "" : ": ") << failure;
            m_videoFailed = true;
            return;
        }
    }
    if (!m_video.isOpened())
        return;
    cv::Mat colour;
    // The writer was opened for colour and takes BGR, so grey is spread over three channels and
    // RGB has its red and blue swapped.
    cv::cvtColor(frame.image, colour, frame.image.channels() == 1 ? cv::COLOR_GRAY2BGR : cv::COLOR_RGB2BGR);
    m_video.write(colour);
}

void TrainedModelTracking::loadModel(Lock& lock)
{
    // Set before the lock is released. Set afterwards, it could undo the reset made by a
    // `setParameters` call during the load, and the newly named model would not be loaded.
    m_modelLoadAttempted = true;
    // Copied while the lock is held, because `setParameters` may replace `m_parameters` during the
    // load.
    const std::string archive = m_parameters.modelFileName;
    const bool gpu = m_parameters.useGpu;
    const std::uint64_t generation = m_modelGeneration;
    std::vector<std::string> messages;
    std::vector<ClassName> names;
    DetectorPtr detector;

    // Unpacking and making the network take long: the owner's calls go on meanwhile.
    lock.unlock();
    // The mutex is recursive, and `unlock` gives up one level, so `processMat` must not be entered
    // with the lock already held or the owner's calls would wait after all.
    if (!m_extractor.extract(archive)) {
        messages.push_back("Unable to extract Model for Target Tracking");
    } else {
        std::string cfg, weights, namesPath;
        m_extractor.getModelFiles(cfg, weights, namesPath);
        names = readClassNames(namesPath);
        std::string failure;
        detector = m_detectors ? m_detectors(cfg, weights, gpu, failure) : nullptr;
        if (!detector) {
            messages.push_back("Unable to create Detector for Target Tracking");
            SYS_LOG(warning) << "No detector from " << archive << ": " << failure;
        }
    }
    // Reached on success and failure alike, and not before the names are read and the detector
    // made, since both use the unpacked files.
    m_extractor.cleanup();
    lock.lock();

    if (generation != m_modelGeneration)
        return;   // another model was named meanwhile: the next frame loads that one
    // After a failed load this stores a null detector and no names, so later frames stop at the
    // detector check.
    m_detector = std::move(detector);
    m_classNames = std::move(names);
    // Covers a database connected before the model was ready; `makeChoice` hands over the classes
    // in the opposite order of events.
    if (messages.empty() && m_database->isConnected()) {
        std::string error;
        if (!m_database->syncTargetTypes(modelTypes(), error)) {
            m_database->disconnect();
            messages.push_back("Unable to use database  " + m_databaseSettings.dsnName);
            messages.push_back(error);
        }
    }
    if (!messages.empty()) {
        TargetTrackingStatus status;
        status.messages = std::move(messages);
        emitStatus(status);
    }
}

void TrainedModelTracking::detect(const ViewImageFrame& frame, std::vector<DetectionBox>& current)
{
    ModelDetector& d = *m_detector;
    try {
        // `m_current` still holds the last frame's merged boxes, lingering ones included. They get
        // their track ids here, before the new boxes do, and `keepPersistence` matches the two
        // sets by those ids.
        m_previous = d.trackIds(m_current, true, kHistoryLength, kMaxTrackDistance);
        const int width = d.networkWidth();
        const int height = d.networkHeight();
        const std::shared_ptr<DetectorImage> image = toDetectorImage(frame.image, width, height);
        current = d.detectResized(*image, frame.image.cols, frame.image.rows,
                                  static_cast<float>(m_parameters.confidenceThreshold), false);
        current = d.trackIds(current, true, kHistoryLength, kMaxTrackDistance);
    } catch (const std::exception& e) {
        // A detector failure makes this a frame without detections: the previous boxes linger or
        // run out as usual, and tracking goes on.
        current.clear();
        const char* text = e.what();
        SYS_LOG(warning) << "Dnn crash " << (text && *text ? text : "Unknown exception");
    } catch (...) {
        current.clear();
        SYS_LOG(warning) << "Dnn crash Unknown exception";
    }
}

// With `numFrames` 3, a moving box at counter 2 goes to 3 and stays there, the cap. If it then
// disappears it is carried on at 2 and at 1, and is gone in the third frame. The cap thus also
// limits how long a box lingers.
void TrainedModelTracking::keepPersistence(std::vector<DetectionBox>& current) const
{
    // A negative setting would become a huge unsigned cap without the clamp to 0.
    const std::uint32_t cap = static_cast<std::uint32_t>(std::max(0, m_parameters.numFrames));
    for (DetectionBox p : m_previous) {
        auto q = std::find_if(current.begin(), current.end(), [&p](const DetectionBox& b) {
            return b.trackId == p.trackId && b.classId == p.classId;
        });
        if (q != current.end()) {
            // A box that has not moved at all gains nothing: a still object is never confirmed by repetition.
            if (q->x == p.x && q->y == p.y && q->w == p.w)
                q->framesCounter = p.framesCounter;
            else
                q->framesCounter = std::min(p.framesCounter + 1u, cap);
        } else if (p.framesCounter > 1) {
            // Lingers while its counter lasts.
            p.framesCounter -= 1;
            current.push_back(p);
        }
    }
}

void TrainedModelTracking::followBoxes(const ViewImageFrame& frame, const std::vector<DetectionBox>& current,
                                       TargetTrackingStatus& status)
{
    const double t = frame.time;
    int running = 1;
    for (const DetectionBox& b : current) {
        TargetTracking::Target seen;
        seen.setDimensionsFromBox(frame, cv::Rect2d(b.x, b.y, b.w, b.h));

        // The straight line from the track's first sighting, not the path travelled: an object
        // that circles back to its start has moved 0. It is also 0 at the first sighting itself.
        double moved = 0.0;
        auto first = std::find_if(m_firstSightings.begin(), m_firstSightings.end(),
                                  [&b](const FirstSighting& f) { return f.trackId == b.trackId; });
        if (first == m_firstSightings.end())
            m_firstSightings.push_back({b.trackId, seen.position});
        else
            moved = distance(first->position, seen.position);

        auto known = std::find_if(m_known.begin(), m_known.end(),
                                  [&b](const Target& k) { return k.trackId == b.trackId; });
        // The counter is capped at the same `numFrames`, so it can just reach this limit. The
        // distance must be exceeded: with `minDistance` 2, exactly 2.0 is not enough. A target
        // once known is not tested again, so a falling counter does not unconfirm it.
        if (known == m_known.end() && b.framesCounter >= static_cast<std::uint32_t>(std::max(0, m_parameters.numFrames))
            && moved > m_parameters.minDistance) {
            Target made;
            // A target taken back keeps its name and its database information, so its recording
            // goes on under the same id. Names for new ones are the frame's key plus 1, 2 and so
            // on.
            if (!takeBack(seen.position, static_cast<int>(b.classId), made)) {
                made.name = m_frameKey + std::to_string(running++);
                made.classId = static_cast<int>(b.classId);
            }
            made.trackId = b.trackId;
            m_known.push_back(made);
            // `push_back` may move the vector's storage, so the iterator is taken afresh.
            known = m_known.end() - 1;
        }
        if (known != m_known.end()) {
            // Lingering boxes pass here too: they renew `lastSeen` and are recorded as sightings
            // at their last box.
            known->position = seen.position;
            known->lastSeen = t;
            if (m_database->isConnected())
                recordSighting(*known, seen, b, t, status);
            seen.confirmed = true;
            seen.tracked = true;
        }
        // A names file shorter than the model's class list leaves the label unset instead of
        // reading past the end.
        if (b.classId < m_classNames.size())
            seen.label = m_classNames[b.classId].name;
        status.targets.push_back(seen);
    }
}

void TrainedModelTracking::forgetVanished(const std::vector<DetectionBox>& current, double t)
{
    // Lingering boxes count as present, so a target is lost once its box has run out, not at the
    // first missed detection.
    auto present = [&current](std::uint32_t track) {
        return std::any_of(current.begin(), current.end(), [track](const DetectionBox& b) { return b.trackId == track; });
    };
    // Counting down keeps the indices still to be visited valid after an erase, and the test
    // before the decrement handles an empty list.
    for (std::size_t i = m_known.size(); i-- > 0;) {
        if (!present(m_known[i].trackId)) {
            m_lost.push_back(m_known[i]);
            m_known.erase(m_known.begin() + std::ptrdiff_t(i));
        }
    }
    for (std::size_t i = m_firstSightings.size(); i-- > 0;)
        if (!present(m_firstSightings[i].trackId))
            m_firstSightings.erase(m_firstSightings.begin() + std::ptrdiff_t(i));
    // The absolute difference also drops targets when ping time jumps back, as in a replay. Last
    // seen at 100, a target is kept at 160 and dropped at 160.5 or at 30.
    for (std::size_t i = m_lost.size(); i-- > 0;)
        if (std::fabs(m_lost[i].lastSeen - t) > kLostTargetLifetime)
            m_lost.erase(m_lost.begin() + std::ptrdiff_t(i));
}

// Searches from the latest lost, and the first match wins, not the nearest: one lost last at 0.9 m
// is preferred to an earlier one at 0.2 m. `into` is untouched when nothing matches.
bool TrainedModelTracking::takeBack(const CV3& position, int classId, Target& into)
{
    for (std::size_t i = m_lost.size(); i-- > 0;) {
        if (distance(m_lost[i].position, position) < kTakeBackDistance && m_lost[i].classId == classId) {
            into = m_lost[i];
            // Removed from the list so that a second track cannot take back the same target. The
            // copy still carries its old track id, which `followBoxes` replaces.
            m_lost.erase(m_lost.begin() + std::ptrdiff_t(i));
            return true;
        }
    }
    return false;
}

} // namespace tracking
