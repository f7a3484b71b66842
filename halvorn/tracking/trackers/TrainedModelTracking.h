#pragma once
// The trained-model tracker: a detector made from a trained model (a
// protected archive unpacked only while the detector is made) runs on every
// rendered view it is handed; its boxes become targets once their track
// has persisted for `numFrames` frames and moved more than `minDistance`;
// a target whose track vanishes can be taken back by a new track of its
// class within a metre for a minute of ping time. Confirmed targets, their
// sightings and the parameters in force are recorded in the target
// database while recording is switched on.
//
// Frames run on the tracker's worker under its lock, except the model
// load, which runs on the worker with the lock released so that the
// owner's calls never wait for it. The target database is connected on a
// thread of the tracker's own, the connector: a server may take seconds to
// answer or time out, and neither the owner nor the frames wait for that.
// Every connection gives up once the login timeout has passed, so that the
// tracker's destruction, which waits for the connector, is bounded too.
// A write that fails is reopened on the frame's worker as before, no more
// often than the reconnection interval.
//
// Locks: the processor lock guards the database in use; the choice mutex
// guards the choice waiting for the connector. The two are never held
// together, and nothing is called while the choice mutex is held.

#include "tracking/framework/TargetTracking.h"
#include "tracking/model/DetectorLibrary.h"
#include "tracking/model/ModelExtractor.h"
#include "tracking/settings/TrainedModelParameters.h"

#include <opencv2/videoio.hpp>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tracking {

class TrainedModelTracking : public TargetTracking {
public:
    static constexpr int kHistoryLength = 5;
    static constexpr int kMaxTrackDistance = 40;       // pixels
    static constexpr double kTakeBackDistance = 1.0;   // metres
    static constexpr double kLostTargetLifetime = 60.0;   // seconds of ping time
    // A database that failed is tried again no sooner than this.
    static constexpr std::chrono::seconds kReconnectInterval {10};

    class Parameters : public ParameterRecord, public TrainedModelParameters {
    public:
        Parameters() = default;
        explicit Parameters(const TrainedModelParameters& p) : TrainedModelParameters(p) {}
    };

    // Shared by a target and its copies in the known and lost lists.
    struct TargetDatabaseInfo {
        std::string targetId;
        std::uint32_t widthCount = 0;
        double widthSum = 0.0;
        std::uint32_t heightCount = 0;
        double heightSum = 0.0;
        std::uint32_t probabilityCount = 0;
        double probabilitySum = 0.0;

        void addSighting(double width, double height, double probability);
        double averageWidth() const { return widthCount ? widthSum / widthCount : 0.0; }
        double averageHeight() const { return heightCount ? heightSum / heightCount : 0.0; }
        double averageProbability() const { return probabilityCount ? probabilitySum / probabilityCount : 0.0; }
    };

    struct Target {
        std::string name;
        std::uint32_t trackId = 0;
        CV3 position;
        double lastSeen = 0.0;
        int classId = 0;
        std::shared_ptr<TargetDatabaseInfo> databaseInfo;
    };

    struct FirstSighting {
        std::uint32_t trackId = 0;
        CV3 position;
    };

    struct ClassName {
        int id = 0;
        std::string name;
    };

    // Called from the worker and from the connector.
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // `archivePassword` opens the protected members of model archives;
    // `loginTimeout` bounds each connection of the target database.
    TrainedModelTracking(StatusSink statusSink, const std::string& archivePassword,
                         DetectorFactory detectors = libraryDetectorFactory(), Clock clock = {},
                         std::chrono::seconds loginTimeout = odbc::OdbcDatabase::kLoginTimeout);
    ~TrainedModelTracking() override;

    void reset() override {}
    void setParameters(const ParameterRecord& parameters) override;
    void selectTarget(const CTgtImg&, const CV3&) override {}
    // Hands the choice to the connector and returns at once; frames go on
    // meanwhile, recording nothing until the connection is made. Of the
    // choices given before the connector reaches them only the last is
    // made, and a connection still being made for an earlier one is
    // dropped unused. Its report (a status, with the failure's message
    // when it failed) comes through the status sink from the connector.
    void setDatabase(bool enable, const odbc::OdbcSettings& settings) override;
    void processMat(const ViewImageFrame& frame, FrameId id) override;
    void processImage(const CTgtImg&, FrameId) override {}

    // What the tracker holds now, for its owner's display and for tests.
    std::vector<Target> knownTargets();
    std::vector<Target> lostTargets();
    std::vector<ClassName> classNames();
    bool recordingToDatabase();
    // Returns once the database choices given before the call have been
    // made, or dropped for a later one. Never called from the status sink.
    void waitForDatabase();

    // The text a frame's targets are named after: the ping time's whole
    // seconds as local "%Y%m%d%H%M%S" and its hundredths, two digits.
    static std::string frameKey(double pingTime);

private:
    using Lock = std::unique_lock<std::recursive_mutex>;

    void loadModel(Lock& lock);
    void writeTrainingImage(const ViewImageFrame& frame);
    void writeVideo(const ViewImageFrame& frame);
    void detect(const ViewImageFrame& frame, std::vector<DetectionBox>& current);
    void keepPersistence(std::vector<DetectionBox>& current) const;
    void followBoxes(const ViewImageFrame& frame, const std::vector<DetectionBox>& current,
                     TargetTrackingStatus& status);
    void forgetVanished(const std::vector<DetectionBox>& current, double time);
    bool takeBack(const CV3& position, int classId, Target& into);
    std::vector<TargetType> modelTypes() const;

    // Recording (the target database), under the lock.
    void recordParameters(double time);
    void recordSighting(Target& target, const TargetTracking::Target& seen, const DetectionBox& box, double time,
                        TargetTrackingStatus& status);
    void writeFailed(const char* writeMessage, const char* reconnectMessage, TargetTrackingStatus& status);
    void reconnectWhenDue(TargetTrackingStatus& status);
    void dropDatabaseInfo();
    std::unique_ptr<TargetTrackingDatabase> newDatabase() const;
    std::chrono::steady_clock::time_point now() const;

    // The connector's.
    struct DatabaseChoice {
        bool enable = false;
        odbc::OdbcSettings settings;
    };
    void connectChoices();
    void makeChoice(const DatabaseChoice& choice);
    bool choiceOverridden();

    Parameters m_parameters;
    const DetectorFactory m_detectors;
    const Clock m_clock;
    const std::chrono::seconds m_loginTimeout;
    DetectorPtr m_detector;
    std::uint64_t m_modelGeneration = 0;   // counts the models named
    bool m_modelLoadAttempted = false;
    ModelExtractor m_extractor;            // the worker's alone
    std::vector<ClassName> m_classNames;

    std::vector<DetectionBox> m_current;
    std::vector<DetectionBox> m_previous;
    std::vector<Target> m_known;
    std::vector<Target> m_lost;
    std::vector<FirstSighting> m_firstSightings;

    bool m_haveLastTime = false;
    double m_lastTime = 0.0;
    std::string m_frameKey;
    std::uint32_t m_trainingImageCount = 0;
    bool m_trainingImageFailed = false;
    cv::VideoWriter m_video;
    bool m_videoFailed = false;

    // Under the lock; never null. Replaced whole by the connector, which
    // connects a database of its own with no lock held.
    std::unique_ptr<TargetTrackingDatabase> m_database = newDatabase();
    odbc::OdbcSettings m_databaseSettings;
    bool m_databaseEnabled = false;
    bool m_parametersRecorded = false;
    bool m_reconnectPending = false;
    bool m_reconnectReported = false;
    std::chrono::steady_clock::time_point m_lastReconnect {};

    // Under the choice mutex.
    std::mutex m_choiceMutex;
    std::condition_variable m_choiceChanged;
    std::optional<DatabaseChoice> m_choice;   // the latest the connector has not taken
    std::uint64_t m_choicesGiven = 0;
    std::uint64_t m_choicesMade = 0;   // every choice up to this one made or dropped
    bool m_connectorStopping = false;
    std::thread m_connector;   // started by the constructor's body, joined by the destructor's
};

} // namespace tracking
