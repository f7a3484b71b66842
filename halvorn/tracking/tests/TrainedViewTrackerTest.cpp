// The project's trained-model settings through the sonar view's tracker
// interface: the record as the views take it, the tracker on its worker
// with the scripted detector library, its targets in the view's world
// coordinates with their class names, and its recording into an SQLite
// target database read back with the sqlite3 tool.

#include "OdbcTestSources.h"
#include "SilentServer.h"

#include "support/Eventually.h"
#include "support/ScopedEnv.h"

#include "tracking/view/ViewTrackers.h"
#include "tracking/view/ViewTrackingSettings.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <thread>

namespace {

using namespace tracking;

const std::string kPassword = "archive password";

struct Statuses {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<TargetTrackingStatus> all;
    std::vector<std::thread::id> threads;   // each status's sender
    void add(const TargetTrackingStatus& s)
    {
        std::lock_guard<std::mutex> lock(mutex);
        all.push_back(s);
        threads.push_back(std::this_thread::get_id());
        changed.notify_all();
    }
    bool waitFor(std::size_t count)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(60), [&] { return all.size() >= count; });
    }
};

std::string run(const std::string& command)
{
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    char buffer[512];
    while (pipe && std::fgets(buffer, sizeof buffer, pipe))
        out += buffer;
    if (pipe)
        ::pclose(pipe);
    return out;
}

// 80 x 60 pixels, bottom row first as the view keeps them; 10 pixels a metre, origin at the bottom centre.
TrackingFrame viewFrame(double time)
{
    TrackingFrame frame;
    frame.grey = QImage(80, 60, QImage::Format_Grayscale8);
    frame.grey.fill(20);
    frame.xOffset = 40;
    frame.yOffset = 0;
    frame.time = time;
    frame.scale = 10.0;
    return frame;
}

TEST(TrainedViewTracker, TheProjectsModelRunsInTheViewAndItsTargetsAreRecorded)
{
    testsupport::TempDir dir;
    testsupport::ScopedEnv tmp("TMPDIR", dir.file("tmp"));
    testsupport::ScopedEnv config("XDG_CONFIG_HOME", dir.file("config"));
    std::filesystem::create_directories(dir.file("tmp"));
    std::filesystem::create_directories(dir.file("m"));
    std::string script = "network 80 60\n";
    for (int i = 0; i < 6; ++i)
        script += "frame\nbox " + std::to_string(20 + 2 * i) + " 30 10 6 0.5 1 3\n";
    std::ofstream(dir.file("m/diver.cfg")) << script;
    std::ofstream(dir.file("m/diver.weights")) << "W";
    std::ofstream(dir.file("m/diver.names")) << "fish\ndiver\n";
    const std::string zip = "cd '" + dir.file("m") + "' && zip -q ";
    ASSERT_EQ(std::system((zip + "-P '" + kPassword + "' ../diver.zip diver.cfg diver.names").c_str()), 0);
    ASSERT_EQ(std::system((zip + "../diver.zip diver.weights").c_str()), 0);
    trackingtest::OdbcTestSources sources("[Targets]\nDriver=SQLite3\n");

    settings::TargetTrackingSettings record;   // the trained model is the default application
    auto& trained = record.trained_model_tracking_settings;
    trained.parameters.modelFileName = dir.file("diver.zip");
    trained.parameters.numFrames = 2;
    trained.parameters.minDistance = 0.3;
    trained.writeToDatabase = true;
    trained.database.dsnName = "Targets";
    trained.database.databaseName = sources.file("targets.db");
    const TargetTrackingSettings view = toViewTrackingSettings(record);
    EXPECT_EQ(view.trackingType, eTrainedModelTracking);
    EXPECT_EQ(view.trainedFrameSize, 1080.0);
    EXPECT_EQ(view.trainedColour, QColor(Qt::red));

    Statuses statuses;
    const auto tracker = makeTrainedModelViewTracker([&](const TargetTrackingStatus& s) { statuses.add(s); },
                                                     libraryDetectorFactory(SCRIPTED_DETECTOR_PATH), kPassword);
    // As the sonar view configures the tracker it starts.
    tracker->setParameters(view.trainedParameters);
    tracker->setShowDetectedTargets(view.showDetectedTargets);
    tracker->setDatabaseOutput(view.writeToDatabase, view.databaseSettings);
    tracker->setSoftwareIdentification(QStringLiteral("Halvorn 1,10,4,4"));
    ASSERT_TRUE(statuses.waitFor(1));   // the connection's report, without messages
    for (int i = 0; i <= 6; ++i)
        ASSERT_TRUE(tracker->post(viewFrame(1.6e9 + 0.1 * i)));   // the first loads the model
    ASSERT_TRUE(statuses.waitFor(7));
    std::lock_guard<std::mutex> lock(statuses.mutex);
    EXPECT_TRUE(statuses.all[0].messages.isEmpty());
    // Counter 2 and 0.4 m moved on the third detection.
    EXPECT_FALSE(statuses.all[2].targets.at(0).tracked);
    const TrackedTarget& t = statuses.all[6].targets.at(0);
    EXPECT_TRUE(t.tracked);
    EXPECT_EQ(t.label, QStringLiteral("diver"));
    // The box's centre, 30 + 5 pixels right and 33 rows below the top of 60, 10 pixels a metre from the origin.
    EXPECT_DOUBLE_EQ(t.x, (30 + 5 - 40) / 10.0);
    EXPECT_DOUBLE_EQ(t.y, (60 - 33) / 10.0);
    EXPECT_DOUBLE_EQ(t.width, 1.0);
    EXPECT_DOUBLE_EQ(t.height, 0.6);

    const std::string db = "sqlite3 '" + sources.file("targets.db") + "' ";
    EXPECT_EQ(run(db + "'SELECT Application, Model, Sensitivity, MinFrames FROM TrackingParameters'"),
              "Halvorn 1,10,4,4|diver.zip|40|2\n");
    EXPECT_EQ(run(db + "'SELECT TypeID, NumFrames FROM Targets'"), "1|4\n");
    EXPECT_EQ(run(db + "'SELECT count(*), min(Probability) FROM TargetDetails'"), "4|50\n");
}

// The window's choices of target database as the sonar view hands them to
// its tracker: each returns while the server named holds the connection,
// the later of two holds, and the reports, the failures' reasons in the
// tracker's own words, come from a thread of the tracker's.
TEST(TrainedViewTracker, AChoiceOfDatabaseReturnsWhileItsServerWaitsAndTheReportsComeFromTheTracker)
{
    testsupport::TempDir dir;
    testsupport::ScopedEnv config("XDG_CONFIG_HOME", dir.file("config"));
    trackingtest::SilentServer server;
    // Named after its port: the settings of a source read once are kept by its name for the process.
    const std::string held = "Held" + std::to_string(server.port());
    trackingtest::OdbcTestSources sources(server.source(held) + "\n[Targets]\nDriver=SQLite3\n");
    auto choice = [](const std::string& dsn, const std::string& database) {
        QVariantMap map;
        map.insert(QLatin1String(viewkeys::kDsnName), QString::fromStdString(dsn));
        map.insert(QLatin1String(viewkeys::kDatabaseName), QString::fromStdString(database));
        map.insert(QLatin1String(viewkeys::kUserName), QStringLiteral("tracker"));
        map.insert(QLatin1String(viewkeys::kPassword), QStringLiteral("not kept"));
        return map;
    };
    Statuses statuses;
    const auto tracker = makeTrainedModelViewTracker([&](const TargetTrackingStatus& s) { statuses.add(s); },
                                                     libraryDetectorFactory(SCRIPTED_DETECTOR_PATH), kPassword);

    tracker->setDatabaseOutput(true, choice(held, "survey targets"));
    ASSERT_TRUE(server.waitForClients(1));
    tracker->setDatabaseOutput(true, choice("Targets", sources.file("targets.db")));
    EXPECT_EQ(server.closed(), 0u) << "the choices waited for the server";
    {
        std::lock_guard<std::mutex> lock(statuses.mutex);
        EXPECT_TRUE(statuses.all.empty());
    }
    EXPECT_FALSE(std::filesystem::exists(sources.file("targets.db")));
    server.release();
    ASSERT_TRUE(statuses.waitFor(1));

    tracker->setDatabaseOutput(true, choice("Nowhere", "survey targets"));
    ASSERT_TRUE(statuses.waitFor(2));
    tracker->setDatabaseOutput(true, choice(held, "survey targets"));
    ASSERT_TRUE(server.waitForClients(2));
    server.release();
    ASSERT_TRUE(statuses.waitFor(3));

    std::lock_guard<std::mutex> lock(statuses.mutex);
    ASSERT_EQ(statuses.all.size(), 3u);
    // The connection held first, overridden, was dropped unreported: the first report is the later choice's.
    EXPECT_TRUE(statuses.all[0].messages.isEmpty()) << statuses.all[0].messages.join('\n').toStdString();
    EXPECT_TRUE(std::filesystem::exists(sources.file("targets.db")));
    EXPECT_EQ(statuses.all[1].messages,
              QStringList {QStringLiteral("Failed to connect to data source  survey targets: Invalid data source Nowhere")});
    ASSERT_EQ(statuses.all[2].messages.size(), 1);
    const QString refused = statuses.all[2].messages[0];
    EXPECT_TRUE(refused.startsWith(QStringLiteral("Failed to connect to data source  survey targets: ")))
        << refused.toStdString();
    EXPECT_TRUE(refused.contains(QStringLiteral("Lost connection to server at 'handshake"))) << refused.toStdString();
    EXPECT_FALSE(refused.contains(QStringLiteral("not kept"))) << "the password is never told";
    for (const std::thread::id& sender : statuses.threads)
        EXPECT_NE(sender, std::this_thread::get_id());
}

// The window's calls never wait for the frame the tracker is working on,
// its lock held meanwhile; what they hand over holds from the next frame on.
TEST(TrainedViewTracker, TheWindowsCallsReturnWhileAFrameIsInProgress)
{
    testsupport::TempDir dir;
    testsupport::ScopedEnv tmp("TMPDIR", dir.file("tmp"));
    testsupport::ScopedEnv config("XDG_CONFIG_HOME", dir.file("config"));
    std::filesystem::create_directories(dir.file("tmp"));
    std::filesystem::create_directories(dir.file("m"));
    const std::string hold = dir.file("hold");
    ASSERT_EQ(::mkfifo(hold.c_str(), 0600), 0);
    std::ofstream(dir.file("m/still.cfg")) << "network 80 60\nframe\nhold " << hold << "\n";
    std::ofstream(dir.file("m/still.weights")) << "W";
    std::ofstream(dir.file("m/still.names")) << "fish\n";
    const std::string zip = "cd '" + dir.file("m") + "' && zip -q ";
    ASSERT_EQ(std::system((zip + "-P '" + kPassword + "' ../still.zip still.cfg still.names").c_str()), 0);
    ASSERT_EQ(std::system((zip + "../still.zip still.weights").c_str()), 0);
    trackingtest::OdbcTestSources sources("[Targets]\nDriver=SQLite3\n");
    auto parameters = [&](int numFrames) {
        QVariantMap map;
        map.insert(QLatin1String(viewkeys::kModelFile), QString::fromStdString(dir.file("still.zip")));
        map.insert(QLatin1String(viewkeys::kNumFrames), numFrames);
        return map;
    };
    QVariantMap database;
    database.insert(QLatin1String(viewkeys::kDsnName), QStringLiteral("Targets"));
    database.insert(QLatin1String(viewkeys::kDatabaseName), QString::fromStdString(sources.file("targets.db")));
    database.insert(QLatin1String(viewkeys::kPassword), QString());

    Statuses statuses;
    const auto tracker = makeTrainedModelViewTracker([&](const TargetTrackingStatus& s) { statuses.add(s); },
                                                     libraryDetectorFactory(SCRIPTED_DETECTOR_PATH), kPassword);
    tracker->setParameters(parameters(2));
    ASSERT_TRUE(tracker->post(viewFrame(1.6e9)));         // loads the model
    ASSERT_TRUE(tracker->post(viewFrame(1.6e9 + 0.1)));   // held in its detection
    int writer = -1;
    ASSERT_TRUE(testsupport::eventually([&] {
        writer = ::open(hold.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        return writer >= 0;
    })) << "the frame never reached its detection";

    auto calls = std::async(std::launch::async, [&] {
        tracker->setParameters(parameters(3));
        tracker->setSoftwareIdentification(QStringLiteral("Halvorn 2,0"));
        tracker->setDatabaseOutput(true, database);
    });
    const bool returned = calls.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    ::close(writer);   // the frame goes on
    calls.wait();
    EXPECT_TRUE(returned) << "the calls waited for the frame in progress";

    ASSERT_TRUE(statuses.waitFor(2));   // the held frame's and the connection's
    for (int i = 2; i <= 4; ++i)
        ASSERT_TRUE(tracker->post(viewFrame(1.6e9 + 0.1 * i)));
    ASSERT_TRUE(statuses.waitFor(5));
    {
        std::lock_guard<std::mutex> lock(statuses.mutex);
        for (const TargetTrackingStatus& s : statuses.all)
            EXPECT_TRUE(s.messages.isEmpty()) << s.messages.join('\n').toStdString();
    }
    EXPECT_EQ(run("sqlite3 '" + sources.file("targets.db") + "' 'SELECT Application, MinFrames FROM TrackingParameters'"),
              "Halvorn 2,0|3\n");
}

} // namespace
