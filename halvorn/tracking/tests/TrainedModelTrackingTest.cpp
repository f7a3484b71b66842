// The trained-model tracker against the scripted detector library, loaded
// through the detector binding from a model archive made by the zip tool
// (network description and class names behind the archive password, the
// weights plain): confirmation, take-back, expiry, failed loads, frames
// dropped, and the targets recorded in an SQLite target database read back
// with the sqlite3 tool.

#include "OdbcTestSources.h"
#include "SilentServer.h"

#include "support/ScopedEnv.h"

#include "tracking/trackers/TrainedModelTracking.h"

#include <boost/log/attributes/value_extraction.hpp>
#include <boost/log/core/core.hpp>
#include <boost/log/sinks/basic_sink_backend.hpp>
#include <boost/log/sinks/sync_frontend.hpp>
#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;
using tracking::TrainedModelTracking;
using Status = tracking::TargetTracking::TargetTrackingStatus;

const std::string kPassword = "model-archive key 7";
constexpr double kStart = 1.0e9;   // whole seconds of ping time, 2001-09-09 01:46:40 UTC
constexpr double kPeriod = 0.25;

std::string run(const std::string& command)
{
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return out;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe))
        out += buffer;
    ::pclose(pipe);
    return out;
}

class TrainedModel : public ::testing::Test {
protected:
    TrainedModel() : tz("TZ", "UTC"), tmp("TMPDIR", dir.file("tmp"))
    {
        ::tzset();
        fs::create_directories(dir.file("tmp"));
        fs::create_directories(dir.file("members"));
    }
    ~TrainedModel() override { ::tzset(); }

    // A model archive whose network description is `script`.
    std::string model(const std::string& script, const std::string& archive = "model.zip",
                      const std::string& names = "fish\ndiver\n")
    {
        std::ofstream(dir.file("members/model.cfg")) << script << "log " << dir.file("detector.log") << "\n";
        std::ofstream(dir.file("members/model.weights")) << "WEIGHTS";
        std::ofstream(dir.file("members/model.names")) << names;
        const std::string zip = "cd '" + dir.file("members") + "' && zip -q";
        const std::string path = dir.file(archive);
        fs::remove(path);
        EXPECT_EQ(std::system((zip + " -P '" + kPassword + "' '" + path + "' model.cfg model.names").c_str()), 0);
        EXPECT_EQ(std::system((zip + " '" + path + "' model.weights").c_str()), 0);
        return path;
    }

    void make(const std::string& archive, int numFrames = 3, double minDistance = 0.5,
              const std::string& password = kPassword)
    {
        tracker = std::make_unique<TrainedModelTracking>(
            [this](const Status& s) {
                std::lock_guard<std::mutex> lock(mutex);
                statuses.push_back(s);
                sinkThreads.push_back(std::this_thread::get_id());
            },
            password, tracking::libraryDetectorFactory(SCRIPTED_DETECTOR_PATH), [this] { return clock; }, loginTimeout);
        tracker->applicationVersion = "Halvorn 1.2.3.4";
        TrainedModelTracking::Parameters p;
        p.modelFileName = archive;
        p.numFrames = numFrames;
        p.minDistance = minDistance;
        p.useGpu = true;   // never reaches the library
        tracker->setParameters(p);
    }

    // 64 x 48 pixels at 4 pixels a metre, the origin at the bottom left.
    static tracking::TargetTracking::ViewImageFrame frameAt(double time)
    {
        tracking::TargetTracking::ViewImageFrame f;
        f.image = cv::Mat(48, 64, CV_8UC1, cv::Scalar(51));
        f.time = time;
        f.pixelsPerMetre = 4.0;
        return f;
    }

    // Frames k = from .. to at kStart + k * kPeriod, each processed before the next.
    void feed(int from, int to)
    {
        for (int k = from; k <= to; ++k) {
            tracker->post(frameAt(kStart + k * kPeriod));
            tracker->drain();
        }
    }
    std::vector<Status> taken()
    {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<Status> out;
        out.swap(statuses);
        sinkThreads.clear();
        return out;
    }
    // The threads the statuses not yet taken came from.
    std::vector<std::thread::id> reportingThreads()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return sinkThreads;
    }
    std::string detectorLog() const
    {
        std::ifstream in(dir.file("detector.log"));
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    testsupport::TempDir dir;
    testsupport::ScopedEnv tz;
    testsupport::ScopedEnv tmp;
    std::chrono::steady_clock::time_point clock {std::chrono::hours(1)};
    // Longer than the test server holds a connection: one held is let go by the test, never by the tracker.
    std::chrono::seconds loginTimeout {trackingtest::SilentServer::kHoldAtMost + std::chrono::seconds(1)};
    std::mutex mutex;
    std::vector<Status> statuses;
    std::vector<std::thread::id> sinkThreads;
    std::unique_ptr<TrainedModelTracking> tracker;
};

// One box a frame moving one pixel right each frame, from x = 10.
// Probability 0.75: a whole percentage in binary.
std::string movingBox(int frames)
{
    std::string script = "network 64 48\n";
    for (int i = 0; i < frames; ++i)
        script += "frame\nbox " + std::to_string(10 + i) + " 10 4 4 0.75 0 7\n";
    return script;
}
const std::string kMovingBox = movingBox(5);

TEST_F(TrainedModel, FrameKeysAreTheLocalSecondsAndRoundedHundredths)
{
    EXPECT_EQ(TrainedModelTracking::frameKey(1718454645.07), "2024061512304507");
    EXPECT_EQ(TrainedModelTracking::frameKey(1718454645.995), "2024061512304500");
    EXPECT_EQ(TrainedModelTracking::frameKey(1718454645.0), "2024061512304500");
}

TEST_F(TrainedModel, ATrackBecomesATargetOncePersistentAndMovedFarEnough)
{
    make(model(kMovingBox));
    feed(0, 0);   // the model loads: no detection, no status
    EXPECT_TRUE(taken().empty());
    feed(1, 5);
    const auto s = taken();
    ASSERT_EQ(s.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        ASSERT_EQ(s[i].targets.size(), 1u) << i;
        EXPECT_EQ(s[i].targets[0].label, "fish");
        EXPECT_DOUBLE_EQ(s[i].time, kStart + double(i + 1) * kPeriod);
    }
    // Counters 0, 1, 2, 3: the fourth sighting has persisted 3 frames and moved 0.75 m > 0.5 m.
    EXPECT_FALSE(s[0].targets[0].confirmed);
    EXPECT_FALSE(s[1].targets[0].confirmed);
    EXPECT_FALSE(s[2].targets[0].confirmed);
    EXPECT_TRUE(s[3].targets[0].confirmed);
    EXPECT_TRUE(s[4].targets[0].confirmed);
    EXPECT_DOUBLE_EQ(s[4].targets[0].position.x, (14 + 2) / 4.0);
    EXPECT_DOUBLE_EQ(s[4].targets[0].position.y, (48 - 12) / 4.0);
    EXPECT_DOUBLE_EQ(s[4].targets[0].width, 1.0);
    const auto known = tracker->knownTargets();
    ASSERT_EQ(known.size(), 1u);
    EXPECT_EQ(known[0].name, TrainedModelTracking::frameKey(kStart + 4 * kPeriod) + "1");
    EXPECT_EQ(known[0].trackId, 7u);
    EXPECT_EQ(known[0].classId, 0);
    // The library is asked with device 0 whatever the GPU option, on frames of the network's size as they are.
    const std::string log = detectorLog();
    EXPECT_NE(log.find("create device 0\n"), std::string::npos) << log;
    EXPECT_NE(log.find("detect 64x48x3 frame 64x48 threshold 0.60 mean 0 first 0.20 0.20 0.20\n"), std::string::npos)
        << log;
    EXPECT_NE(log.find("trackIds 1 1 5 40\n"), std::string::npos) << log;
}

TEST_F(TrainedModel, StillOrBarelyMovedObjectsAreNeverConfirmed)
{
    // Same x, y and width (only the height changes): the counter never grows.
    make(model("network 32 24\n"
               "frame\nbox 10 10 4 4 0.9 0 1\nframe\nbox 10 10 4 5 0.9 0 1\nframe\nbox 10 10 4 4 0.9 0 1\n"
               "frame\nbox 10 10 4 5 0.9 0 1\nframe\nbox 10 10 4 4 0.9 0 1\nframe\nbox 10 10 4 5 0.9 0 1\n"),
         2, 0.1);
    feed(0, 6);
    for (const Status& s : taken())
        for (const auto& t : s.targets)
            EXPECT_FALSE(t.confirmed);
    EXPECT_TRUE(tracker->knownTargets().empty());
    EXPECT_NE(detectorLog().find("detect 32x24x3 frame 64x48"), std::string::npos);   // resized to the network

    // Persistent, but never more than exactly the minimum distance from where it was first seen.
    make(model("network 64 48\n"
               "frame\nbox 10 10 4 4 0.9 0 2\nframe\nbox 11 10 4 4 0.9 0 2\nframe\nbox 10 10 4 4 0.9 0 2\n"
               "frame\nbox 12 10 4 4 0.9 0 2\nframe\nbox 11 10 4 4 0.9 0 2\nframe\nbox 13 10 4 4 0.9 0 2\n"),
         3, 0.5);
    feed(0, 6);
    const auto s = taken();
    ASSERT_EQ(s.size(), 6u);
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_FALSE(s[i].targets.at(0).confirmed) << i;
    EXPECT_TRUE(s[5].targets.at(0).confirmed);   // 0.75 m from the first sighting
}

TEST_F(TrainedModel, AVanishedTargetIsTakenBackByItsClassWithinAMetre)
{
    make(model("network 64 48\n"
               "frame\nbox 10 10 4 4 0.9 0 1\n"
               "frame\nbox 11 10 4 4 0.9 0 1\n"   // confirmed: counter 1, moved 0.25 m
               "frame\n"                          // gone (its counter 1 does not linger)
               "frame\nbox 12 10 4 4 0.8 0 2\nbox 40 10 4 4 0.8 0 3\nbox 12 30 4 4 0.8 1 4\n"
               "frame\nbox 13 10 4 4 0.8 0 2\nbox 41 10 4 4 0.8 0 3\nbox 13 30 4 4 0.8 1 4\n"),
         1, 0.1);
    feed(0, 2);
    const auto first = tracker->knownTargets();
    ASSERT_EQ(first.size(), 1u);
    const std::string name = first[0].name;
    feed(3, 3);
    EXPECT_TRUE(tracker->knownTargets().empty());
    ASSERT_EQ(tracker->lostTargets().size(), 1u);
    feed(4, 5);
    const auto known = tracker->knownTargets();
    ASSERT_EQ(known.size(), 3u);
    // Track 2, 0.5 m from where the lost target was last seen and of its class, takes its name back;
    // track 3 (7.5 m away) and track 4 (another class) are new targets, numbered in the frame.
    const std::string key = TrainedModelTracking::frameKey(kStart + 5 * kPeriod);
    EXPECT_EQ(known[0].trackId, 2u);
    EXPECT_EQ(known[0].name, name);
    EXPECT_EQ(known[1].name, key + "1");
    EXPECT_EQ(known[2].name, key + "2");
    EXPECT_EQ(known[2].classId, 1);
    EXPECT_TRUE(tracker->lostTargets().empty());
    const auto last = taken().back();
    ASSERT_EQ(last.targets.size(), 3u);
    EXPECT_EQ(last.targets[2].label, "diver");
}

TEST_F(TrainedModel, LostTargetsExpireJustAfterAMinuteOfPingTime)
{
    make(model("network 64 48\nframe\nbox 10 10 4 4 0.9 0 1\nframe\nbox 11 10 4 4 0.9 0 1\n"), 1, 0.1);
    feed(0, 3);   // seen last at frame 2, lost at frame 3
    ASSERT_EQ(tracker->lostTargets().size(), 1u);
    const double lastSeen = kStart + 2 * kPeriod;
    EXPECT_DOUBLE_EQ(tracker->lostTargets()[0].lastSeen, lastSeen);
    tracker->post(frameAt(lastSeen + 60.0));
    tracker->drain();
    EXPECT_EQ(tracker->lostTargets().size(), 1u);
    tracker->post(frameAt(lastSeen + 60.25));
    tracker->drain();
    EXPECT_TRUE(tracker->lostTargets().empty());
}

TEST_F(TrainedModel, AFailedLoadIsToldOnceAndAnotherModelLoadsAgain)
{
    struct Case {
        std::string archive;
        std::string password;
        std::string message;
    };
    const std::string good = model(kMovingBox, "good.zip");
    const std::string refused = model("fail\n", "refused.zip");
    for (const Case& c : {Case {dir.file("missing.zip"), kPassword, "Unable to extract Model for Target Tracking"},
                          Case {good, "not the password", "Unable to extract Model for Target Tracking"},
                          Case {refused, kPassword, "Unable to create Detector for Target Tracking"}}) {
        make(c.archive, 3, 0.5, c.password);
        feed(0, 4);
        const auto s = taken();
        ASSERT_EQ(s.size(), 1u) << c.archive;
        EXPECT_EQ(s[0].messages, std::vector<std::string> {c.message});
        EXPECT_TRUE(s[0].targets.empty());
        EXPECT_EQ(s[0].time, 0.0);
    }
    // Naming another model loads it on the next frame; detections follow.
    TrainedModelTracking::Parameters p;
    p.modelFileName = good;
    tracker->setParameters(p);
    feed(5, 7);
    const auto s = taken();
    ASSERT_EQ(s.size(), 2u);
    EXPECT_TRUE(s[0].messages.empty());
    EXPECT_EQ(s[0].targets.size(), 1u);
    // Every unpacked model folder is gone.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.file("tmp")), fs::directory_iterator()), 0);
}

TEST_F(TrainedModel, AFrameHandedTwiceIsProcessedOnceAndAFailingDetectorCostsOneFrame)
{
    make(model("network 64 48\nframe\nbox 10 10 4 4 0.9 0 1\nframe\nthrow out of memory\n"
               "frame\nbox 12 10 4 4 0.9 0 1\n"));
    feed(0, 0);
    const double t = kStart + 1.0;
    for (int i = 0; i < 2; ++i) {
        tracker->post(frameAt(t));
        tracker->drain();
    }
    EXPECT_EQ(taken().size(), 1u);
    // Hundredths that round up to the next second make the same key as that second: both are processed.
    tracker->post(frameAt(t + 0.995));
    tracker->drain();
    const auto thrown = taken();
    ASSERT_EQ(thrown.size(), 1u);
    EXPECT_TRUE(thrown[0].targets.empty());   // the detector threw: no boxes this frame
    tracker->post(frameAt(t + 1.0));
    tracker->drain();
    const auto after = taken();
    ASSERT_EQ(after.size(), 1u);
    ASSERT_EQ(after[0].targets.size(), 1u);
}

// The messages the logging facility was given while it lives.
class LoggedMessages {
public:
    LoggedMessages() { boost::log::core::get()->add_sink(m_sink); }
    ~LoggedMessages() { boost::log::core::get()->remove_sink(m_sink); }
    std::vector<std::string> lines() const { return m_sink->locked_backend()->lines(); }

private:
    class Keeper : public boost::log::sinks::basic_sink_backend<boost::log::sinks::synchronized_feeding> {
    public:
        void consume(const boost::log::record_view& record)
        {
            const auto message = boost::log::extract<std::string>("Message", record.attribute_values());
            std::lock_guard<std::mutex> lock(m_mutex);
            m_lines.push_back(message ? *message : std::string());
        }
        std::vector<std::string> lines() const
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            return m_lines;
        }

    private:
        mutable std::mutex m_mutex;
        std::vector<std::string> m_lines;
    };
    boost::shared_ptr<boost::log::sinks::synchronous_sink<Keeper>> m_sink =
        boost::make_shared<boost::log::sinks::synchronous_sink<Keeper>>();
};

TEST_F(TrainedModel, AFailingDetectorIsToldAsADnnCrashWithItsText)
{
    make(model("network 64 48\nframe\nthrow out of memory\nframe\nbox 12 10 4 4 0.9 0 1\n"));
    LoggedMessages log;
    feed(0, 2);
    std::vector<std::string> crashes;
    for (const std::string& line : log.lines())
        if (line.rfind("Dnn crash", 0) == 0)
            crashes.push_back(line);
    EXPECT_EQ(crashes, std::vector<std::string>{"Dnn crash out of memory"});
}

TEST_F(TrainedModel, AVideoThatCannotBeOpenedIsTriedAgainWithEveryFrame)
{
    make(model(movingBox(8)));
    const std::string video = dir.file("later/track.avi");
    TrainedModelTracking::Parameters p;
    p.modelFileName = dir.file("model.zip");
    p.generateVideo = true;
    p.videoFileName = video;
    tracker->setParameters(p);
    LoggedMessages log;
    feed(0, 1);   // its folder is not there yet
    EXPECT_FALSE(fs::exists(video));
    fs::create_directories(dir.file("later"));
    feed(2, 4);
    tracker.reset();   // the video is closed with the tracker
    ASSERT_TRUE(fs::exists(video));
    EXPECT_EQ(run("ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames "
                  "-of default=noprint_wrappers=1:nokey=1 '" + video + "'"),
              "3\n")
        << "the three frames after the folder appeared";
    int told = 0;
    for (const std::string& line : log.lines())
        told += line.rfind("Cannot open the tracker video", 0) == 0;
    EXPECT_EQ(told, 1) << "a failing video is told once";
}

TEST_F(TrainedModel, TheOwnersCallsNeverWaitForAModelLoadAndAStaleLoadIsDropped)
{
    // A detector that takes as long as the test says: the load runs on the worker meanwhile.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::promise<void> loading;
    std::atomic<int> made {0};
    const auto library = tracking::libraryDetectorFactory(SCRIPTED_DETECTOR_PATH);
    tracker = std::make_unique<TrainedModelTracking>(
        [this](const Status& s) {
            std::lock_guard<std::mutex> lock(mutex);
            statuses.push_back(s);
        },
        kPassword,
        [&](const std::string& cfg, const std::string& weights, bool gpu, std::string& failure) {
            if (made++ == 0) {
                loading.set_value();
                released.wait();
            }
            return library(cfg, weights, gpu, failure);
        });
    TrainedModelTracking::Parameters p;
    p.modelFileName = model(kMovingBox);
    tracker->setParameters(p);
    tracker->post(frameAt(kStart));
    loading.get_future().wait();
    // While the first load is held up: the configuration calls return, and name another model.
    tracker->setDatabase(false, {});
    p.modelFileName = model(kMovingBox, "other.zip");
    tracker->setParameters(p);
    release.set_value();
    tracker->drain();
    EXPECT_EQ(made.load(), 1);
    feed(1, 2);   // the first load was for the model named before: the next frame loads the new one
    EXPECT_EQ(made.load(), 2);
    EXPECT_EQ(taken().size(), 1u);
}

TEST_F(TrainedModel, TrainingImagesAreWrittenIntoTheirFolderInOrder)
{
    make(model(kMovingBox));
    TrainedModelTracking::Parameters p;
    p.modelFileName = dir.file("model.zip");
    p.createTrainingImages = true;
    p.trainingImagesFolder = dir.file("training");
    fs::create_directories(p.trainingImagesFolder);
    tracker->setParameters(p);
    feed(0, 2);
    for (const char* name : {"image0.jpg", "image1.jpg", "image2.jpg"}) {
        const cv::Mat read = cv::imread(dir.file(std::string("training/") + name), cv::IMREAD_GRAYSCALE);
        ASSERT_FALSE(read.empty()) << name;
        EXPECT_EQ(read.cols, 64);
        EXPECT_EQ(read.rows, 48);
    }
    EXPECT_FALSE(fs::exists(dir.file("training/image3.jpg")));
}

// The recording: an SQLite target database through its ODBC driver, and a
// MariaDB data source whose server holds every connection until released.
class TrainedModelRecording : public TrainedModel {
protected:
    TrainedModelRecording() : sources("[Targets]\nDriver=SQLite3\n\n" + server.source(held())) {}
    tracking::odbc::OdbcSettings database(const std::string& file)
    {
        tracking::odbc::OdbcSettings s;
        s.dsnName = "Targets";
        s.databaseName = sources.file(file);
        return s;
    }
    static tracking::odbc::OdbcSettings named(const std::string& dsn)
    {
        tracking::odbc::OdbcSettings s;
        s.dsnName = dsn;
        s.databaseName = "survey targets";
        s.userName = "tracker";
        s.password = "not kept";
        return s;
    }
    static tracking::odbc::OdbcSettings disabled() { return {}; }
    // Named after its port: the settings of a source read once are kept by its name for the process.
    std::string held() const { return "Held" + std::to_string(server.port()); }
    bool exists(const std::string& file) const { return fs::exists(sources.file(file)); }
    trackingtest::SilentServer server;
    std::string sql(const std::string& file, const std::string& query)
    {
        return run("sqlite3 -separator '|' '" + sources.file(file) + "' \"" + query + "\" 2>&1");
    }
    trackingtest::OdbcTestSources sources;
};

TEST_F(TrainedModelRecording, ConfirmedTargetsTheirSightingsAndTheParametersAreRecorded)
{
    make(model(kMovingBox));
    tracker->setDatabase(true, database("targets.db"));
    tracker->waitForDatabase();
    auto connected = taken();
    ASSERT_EQ(connected.size(), 1u);
    EXPECT_TRUE(connected[0].messages.empty());
    feed(0, 5);
    ASSERT_TRUE(tracker->recordingToDatabase());
    const std::string id = TrainedModelTracking::frameKey(kStart + 4 * kPeriod) + "11";
    EXPECT_EQ(sql("targets.db", "SELECT TypeID, TypeName FROM TargetTypes"), "0|fish\n1|diver\n");
    EXPECT_EQ(sql("targets.db", "SELECT Application, Model, Sensitivity, MinFrames, MinDistance FROM TrackingParameters"),
              "Halvorn 1.2.3.4|model.zip|40|3|0.5\n");
    EXPECT_EQ(sql("targets.db", "SELECT TargetID, TypeID, NumFrames, startX, endX, avgWidth, avgProbability FROM Targets"),
              id + "|0|2|3.75|4.0|1.0|75.0\n");
    EXPECT_EQ(sql("targets.db", "SELECT TargetID, X, Y, Width, Height, Probability FROM TargetDetails"),
              id + "|3.75|9.0|1.0|1.0|75\n" + id + "|4.0|9.0|1.0|1.0|75\n");

    // Only the host name and the port changed: the connection stays as it is.
    taken();
    auto moved = database("targets.db");
    moved.hostName = "elsewhere";
    moved.port = 3306;
    tracker->setDatabase(true, moved);
    tracker->waitForDatabase();
    EXPECT_TRUE(taken().empty());
}

TEST_F(TrainedModelRecording, AnotherDatabaseGetsTheTargetAnewWithItsOwnAverages)
{
    make(model(kMovingBox));
    tracker->setDatabase(true, database("first.db"));
    tracker->waitForDatabase();
    feed(0, 4);   // confirmed at frame 4
    tracker->setDatabase(true, database("second.db"));
    tracker->waitForDatabase();
    feed(5, 5);
    EXPECT_EQ(sql("first.db", "SELECT NumFrames FROM Targets"), "1\n");
    EXPECT_EQ(sql("second.db", "SELECT NumFrames, startX FROM Targets"), "1|4.0\n");
    EXPECT_EQ(sql("second.db", "SELECT count(*) FROM TrackingParameters"), "1\n");
}

TEST_F(TrainedModelRecording, AWriteFailureReopensTheDatabaseAtOnceAndAFailedReopeningWaitsForTheInterval)
{
    make(model(movingBox(10)));
    tracker->setDatabase(true, database("targets.db"));
    tracker->waitForDatabase();
    feed(0, 4);
    taken();
    // The sightings' table goes: each write of a sighting fails from now on.
    ASSERT_EQ(sql("targets.db", "DROP TABLE TargetDetails"), "");
    feed(5, 5);
    EXPECT_TRUE(tracker->recordingToDatabase());   // closed and reopened at once, no interval waited
    feed(6, 6);
    EXPECT_TRUE(tracker->recordingToDatabase());
    feed(7, 7);
    EXPECT_TRUE(tracker->recordingToDatabase());
    // Inserted at frame 4, updated at 5, 6 and 7: no frame came while it was closed.
    EXPECT_EQ(sql("targets.db", "SELECT NumFrames FROM Targets"), "4\n");
    for (const Status& s : taken()) {
        EXPECT_EQ(s.targets.size(), 1u);   // tracking went on throughout
        EXPECT_TRUE(s.messages.empty());   // no reopening failed
    }

    // Now the database cannot be reopened: told once, then tried again every interval in silence.
    ASSERT_EQ(sql("targets.db", "DROP TABLE TargetTypes"), "");
    clock += TrainedModelTracking::kReconnectInterval;
    feed(8, 8);
    feed(9, 9);
    clock += TrainedModelTracking::kReconnectInterval;
    feed(10, 10);
    std::vector<std::string> messages;
    for (const Status& s : taken())
        messages.insert(messages.end(), s.messages.begin(), s.messages.end());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind("Unable to reopen target database after write error Invalid database ", 0), 0u)
        << messages[0];
    EXPECT_FALSE(tracker->recordingToDatabase());
}

TEST_F(TrainedModelRecording, ATargetWhoseRowCannotBeWrittenGetsNoSightings)
{
    make(model(kMovingBox));
    tracker->setDatabase(true, database("targets.db"));
    tracker->waitForDatabase();
    taken();
    ASSERT_EQ(sql("targets.db", "DROP TABLE Targets"), "");
    feed(0, 5);
    std::vector<std::string> messages;
    for (const Status& s : taken())
        messages.insert(messages.end(), s.messages.begin(), s.messages.end());
    // Confirmed at frame 4: the insert fails there and, the database reopened at once, again at frame 5.
    EXPECT_EQ(messages, std::vector<std::string>(2, "Unable to write target to database "));
    EXPECT_EQ(sql("targets.db", "SELECT count(*) FROM TargetDetails"), "0\n");
}

TEST_F(TrainedModelRecording, AChoiceOfDatabaseReturnsAtOnceAndFramesAreTrackedWhileItConnects)
{
    make(model(movingBox(10)));
    feed(0, 0);   // the model loads
    tracker->setDatabase(true, named(held()));
    ASSERT_TRUE(server.waitForClients(1));   // the connector waits in the server's handshake
    tracker->setDatabase(true, database("targets.db"));
    feed(1, 5);   // frames are not held up meanwhile
    auto s = taken();
    ASSERT_EQ(s.size(), 5u);
    EXPECT_TRUE(s[3].targets.at(0).confirmed);
    for (const Status& status : s)
        EXPECT_TRUE(status.messages.empty());
    EXPECT_FALSE(tracker->recordingToDatabase());
    EXPECT_FALSE(exists("targets.db")) << "connected before the connection held was let go";
    EXPECT_EQ(server.closed(), 0u);

    server.release();
    tracker->waitForDatabase();
    // The held connection, overridden, is dropped unreported: one report, from the connector.
    const auto threads = reportingThreads();
    s = taken();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_TRUE(s[0].messages.empty()) << s[0].messages.at(0);
    ASSERT_EQ(threads.size(), 1u);
    EXPECT_NE(threads[0], std::this_thread::get_id());
    ASSERT_TRUE(tracker->recordingToDatabase());
    feed(6, 7);
    // The target confirmed before the connection is recorded from its next sighting on, with the model's classes.
    EXPECT_EQ(sql("targets.db", "SELECT TypeID, TypeName FROM TargetTypes"), "0|fish\n1|diver\n");
    EXPECT_EQ(sql("targets.db", "SELECT NumFrames, startX FROM Targets"), "2|4.25\n");
    EXPECT_EQ(sql("targets.db", "SELECT count(*) FROM TargetDetails"), "2\n");
}

TEST_F(TrainedModelRecording, AConnectionThatFailsIsReportedWithItsReasonFromTheConnector)
{
    ASSERT_EQ(sql("other.db", "CREATE TABLE Other (x INTEGER)"), "");
    struct Case {
        tracking::odbc::OdbcSettings settings;
        std::string message;   // the whole message, or its start when `reason` is given
        std::string reason;
        bool held = false;
    };
    const Case cases[] = {
        {named("Nowhere"), "Failed to connect to data source  survey targets: Invalid data source Nowhere", "", false},
        {database("other.db"),
         "Failed to connect to data source  " + sources.file("other.db") + ": Invalid database " + sources.file("other.db"),
         "", false},
        // The server closes the connection in its handshake.
        {named(held()), "Failed to connect to data source  survey targets: ",
         "Lost connection to server at 'handshake", true},
    };
    for (const Case& c : cases) {
        make(model(kMovingBox));
        tracker->setDatabase(true, c.settings);
        if (c.held) {
            ASSERT_TRUE(server.waitForClients(1));
            EXPECT_TRUE(taken().empty());
            server.release();
        }
        tracker->waitForDatabase();
        const auto threads = reportingThreads();
        const auto s = taken();
        ASSERT_EQ(s.size(), 1u) << c.message;
        ASSERT_EQ(s[0].messages.size(), 1u) << c.message;
        const std::string& told = s[0].messages[0];
        if (c.reason.empty()) {
            EXPECT_EQ(told, c.message);
        } else {
            EXPECT_EQ(told.rfind(c.message, 0), 0u) << told;
            EXPECT_NE(told.find(c.reason, c.message.size()), std::string::npos) << told;
        }
        EXPECT_EQ(told.find("not kept"), std::string::npos) << "the password is never told";
        ASSERT_EQ(threads.size(), 1u);
        EXPECT_NE(threads[0], std::this_thread::get_id());
        EXPECT_FALSE(tracker->recordingToDatabase());
    }
}

TEST_F(TrainedModelRecording, OfTheChoicesGivenWhileAConnectionIsMadeTheLastHolds)
{
    struct Choice {
        bool enable;
        std::string file;
    };
    struct Case {
        std::vector<Choice> later;
        std::string recordedIn;   // none when empty
    };
    const Case cases[] = {
        {{{true, "first.db"}, {true, "second.db"}}, "second.db"},
        {{{true, "first.db"}, {false, ""}}, ""},
        {{{false, ""}, {true, "first.db"}}, "first.db"},
        {{{true, "first.db"}, {false, ""}, {true, "second.db"}}, "second.db"},
    };
    std::size_t connections = 0;
    for (const Case& c : cases) {
        for (const char* file : {"first.db", "second.db"})
            fs::remove(sources.file(file));
        make(model(kMovingBox));
        tracker->setDatabase(true, named(held()));
        ASSERT_TRUE(server.waitForClients(++connections));
        for (const Choice& choice : c.later)
            tracker->setDatabase(choice.enable, choice.enable ? database(choice.file) : disabled());
        server.release();
        tracker->waitForDatabase();
        feed(0, 5);
        EXPECT_EQ(tracker->recordingToDatabase(), !c.recordedIn.empty()) << c.recordedIn;
        for (const char* file : {"first.db", "second.db"})
            EXPECT_EQ(exists(file), c.recordedIn == file) << file << " recorded into " << c.recordedIn;
        if (!c.recordedIn.empty()) {
            EXPECT_EQ(sql(c.recordedIn, "SELECT NumFrames FROM Targets"), "2\n");
        }
        for (const Status& s : taken())
            EXPECT_TRUE(s.messages.empty()) << s.messages.at(0);
    }
}

TEST_F(TrainedModelRecording, ATrackerDestroyedWhileConnectingEndsWithoutMakingTheChoicesWaiting)
{
    make(model(kMovingBox));
    tracker->setDatabase(true, named(held()));
    ASSERT_TRUE(server.waitForClients(1));
    tracker->setDatabase(true, database("targets.db"));
    // The server lets the connection go only once the tracker has begun to stop.
    TrainedModelTracking* stopping = tracker.get();
    std::thread releaser([&] {
        while (stopping->queueCall([] {}))
            std::this_thread::yield();
        server.release();
    });
    tracker.reset();
    releaser.join();
    EXPECT_EQ(server.closed(), 1u);
    EXPECT_TRUE(taken().empty()) << "reported while it was destroyed";
    EXPECT_FALSE(exists("targets.db"));
}

// A server that takes the connection and never answers: the connection
// fails once the login timeout has passed, and is reported as any other
// failure, while the server still holds its end.
TEST_F(TrainedModelRecording, AConnectionTheServerNeverAnswersFailsOnceTheLoginTimeoutHasPassed)
{
    loginTimeout = std::chrono::seconds(1);
    make(model(kMovingBox));
    tracker->setDatabase(true, named(held()));
    ASSERT_TRUE(server.waitForClients(1));
    tracker->waitForDatabase();
    const auto s = taken();
    ASSERT_EQ(s.size(), 1u);
    ASSERT_EQ(s[0].messages.size(), 1u);
    const std::string& told = s[0].messages[0];
    const std::string failed = "Failed to connect to data source  survey targets: ";
    EXPECT_EQ(told.rfind(failed, 0), 0u) << told;
    EXPECT_NE(told.find("handshake", failed.size()), std::string::npos) << told;
    EXPECT_EQ(server.closed(), 0u) << "ended by the server, not by the timeout";
    EXPECT_FALSE(tracker->recordingToDatabase());
    // Frames go on, recording nothing.
    feed(0, 5);
    EXPECT_EQ(taken().size(), 5u);
}

TEST_F(TrainedModelRecording, ATrackerDestroyedWhileTheServerNeverAnswersEndsOnceTheLoginTimeoutHasPassed)
{
    loginTimeout = std::chrono::seconds(1);
    make(model(kMovingBox));
    tracker->setDatabase(true, named(held()));
    ASSERT_TRUE(server.waitForClients(1));
    tracker.reset();
    EXPECT_EQ(server.closed(), 0u) << "ended by the server, not by the timeout";
    EXPECT_TRUE(taken().empty()) << "reported while it was destroyed";
}

} // namespace
