// The tracker's passwords through the program's own path, against a real
// secret service (the test runner's gnome-keyring-daemon with a fresh,
// unlocked keyring): the target database's password opens a MariaDB server
// of the test's own from the store, the model archive's password opens a
// protected archive, a project saved with the database's password holds only
// its reference and opens the database again when read back, and neither the
// settings file nor the project file ever holds a password.

#include "SecretTestTools.h"
#include "application/threading/DiskWork.h"
#include "MariaDbServer.h"
#include "OdbcTestSources.h"

#include "support/Eventually.h"
#include "support/ScopedEnv.h"

#include "application/project/ProjectSettings.h"
#include "tracking/settings/TargetTrackingSettings.h"
#include "application/project/ProjectTree.h"
#include "application/secrets/SecretSettings.h"
#include "mainwindow/startup/ProjectRecordTypes.h"
#include "tracking/model/ModelExtractor.h"
#include "tracking/view/ViewTrackers.h"
#include "tracking/view/ViewTrackingSettings.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QImage>
#include <QSettings>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>

namespace {

using namespace tracking;

struct Statuses {
    std::mutex mutex;
    std::vector<TargetTrackingStatus> all;
    void add(const TargetTrackingStatus& s)
    {
        std::lock_guard<std::mutex> lock(mutex);
        all.push_back(s);
    }
    // Turns this thread's event loop meanwhile: the secret store answers through it.
    bool waitFor(std::size_t count)
    {
        return testsupport::eventually(
            [&] {
                QCoreApplication::processEvents();
                std::lock_guard<std::mutex> lock(mutex);
                return all.size() >= count;
            },
            std::chrono::seconds(120));
    }
    QStringList messages(std::size_t i)
    {
        std::lock_guard<std::mutex> lock(mutex);
        return all.at(i).messages;
    }
};

// Read back by the secret service's own command-line client, once the calls asked before are answered.
std::string serviceSecret(const char* key) { return secretstest::serviceSecret(QString::fromLatin1(key)).toStdString(); }
using secretstest::settingsFileText;

class TrackingSecrets : public ::testing::Test {
protected:
    TrackingSecrets() : config("XDG_CONFIG_HOME", dir.file("config")), tmp("TMPDIR", dir.file("tmp"))
    {
        std::filesystem::create_directories(dir.file("tmp"));
        QCoreApplication::setOrganizationName("halvorn-test");
        QCoreApplication::setApplicationName("tracking-secrets");
        appsecrets::forgetSessionSecrets();
        appsecrets::setSecretPrompt([this](const QString&) -> std::optional<QString> {
            ++asked;
            return std::nullopt;
        });
    }
    ~TrackingSecrets() override { appsecrets::setSecretPrompt({}); }
    void SetUp() override { ASSERT_NE(std::getenv("HALVORN_TEST_KEYRING"), nullptr) << "runs only in its own secret session"; }

    testsupport::TempDir dir;
    testsupport::ScopedEnv config;
    testsupport::ScopedEnv tmp;
    int argc = 1;
    char name[5] = "test";
    char* argv[2] = {name, nullptr};
    QCoreApplication app{argc, argv};
    int asked = 0;
};

// The project's database choice without a password, as the sonar view hands it to its tracker.
QVariantMap targetDatabase()
{
    QVariantMap map;
    map.insert(QLatin1String(viewkeys::kDsnName), QStringLiteral("Targets"));
    map.insert(QLatin1String(viewkeys::kDatabaseName), QStringLiteral("survey targets"));
    map.insert(QLatin1String(viewkeys::kUserName), QStringLiteral("tracker"));
    return map;
}

// A trained-model tracker whose reports go to `statuses`.
std::unique_ptr<TargetTracker> trackerReportingTo(Statuses& statuses)
{
    return makeTrainedModelViewTracker([&statuses](const TargetTrackingStatus& s) { statuses.add(s); },
                                       libraryDetectorFactory(SCRIPTED_DETECTOR_PATH), "");
}

// Connects a trained-model tracker to the database; the messages of its connection report.
QStringList connectTracker(const QVariantMap& database = targetDatabase())
{
    Statuses statuses;
    const auto tracker = trackerReportingTo(statuses);
    tracker->setDatabaseOutput(true, database);
    if (!statuses.waitFor(1))
        return {QStringLiteral("no connection report")};
    return statuses.messages(0);
}

TEST_F(TrackingSecrets, TheDatabasePasswordLeavesTheSettingsFileAndStillOpensTheDatabase)
{
    const std::string password = "pw-db-" + std::to_string(::getpid());
    trackingtest::MariaDbServer server("tracker", password);
    trackingtest::OdbcTestSources sources("[Targets]\nDriver=MariaDB Unicode\nServer=127.0.0.1\nPort="
                                          + std::to_string(server.port()) + "\n");
    // As an older version left it: in the clear.
    QSettings().setValue("tracking/databasePassword", QString::fromStdString(password));
    QSettings().sync();

    EXPECT_TRUE(connectTracker().isEmpty()) << connectTracker().join('\n').toStdString();
    const QString file = settingsFileText();
    EXPECT_FALSE(file.contains(QString::fromStdString(password))) << file.toStdString();
    EXPECT_EQ(serviceSecret("tracking/databasePassword"), password);

    // The next run finds only the reference in the file and the password in
    // the store. The store is asked off the GUI thread: with its service
    // stopped the tracker's choice of database returns at once and the event
    // loop turns; the connection is made from the store's answer once the
    // service goes on.
    appsecrets::forgetSessionSecrets();
    const pid_t service = secretstest::secretServiceProcess();
    ASSERT_GT(service, 0);
    {
        Statuses statuses;
        const auto tracker = trackerReportingTo(statuses);
        {
            secretstest::StoppedSecretService stopped(service);
            const auto before = std::chrono::steady_clock::now();
            tracker->setDatabaseOutput(true, targetDatabase());
            EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5)) << "waited for the service";
            ASSERT_TRUE(secretstest::eventLoopTurns(20));
            std::lock_guard<std::mutex> lock(statuses.mutex);
            EXPECT_TRUE(statuses.all.empty()) << "connected without the store's answer";
        }
        ASSERT_TRUE(statuses.waitFor(1));
        EXPECT_TRUE(statuses.messages(0).isEmpty()) << statuses.messages(0).join('\n').toStdString();
    }
    EXPECT_EQ(asked, 0);

    // A wrong password in the store is the one used: the server refuses it.
    ASSERT_EQ(std::system("printf wrong | secret-tool store --label=x setting tracking/databasePassword "
                          "xdg:schema com.vellmora.Halvorn.Setting"),
              0);
    appsecrets::forgetSessionSecrets();
    const QStringList refused = connectTracker();
    ASSERT_EQ(refused.size(), 1);
    EXPECT_TRUE(refused[0].contains(QStringLiteral("Access denied"))) << refused[0].toStdString();
}

TEST_F(TrackingSecrets, AProjectKeepsTheDatabasePasswordAsAReferenceThatOpensTheDatabaseAgain)
{
    const std::string password = "pw-project-" + std::to_string(::getpid());
    trackingtest::MariaDbServer server("tracker", password);
    trackingtest::OdbcTestSources sources("[Targets]\nDriver=MariaDB Unicode\nServer=127.0.0.1\nPort="
                                          + std::to_string(server.port()) + "\n");
    app::registerProjectRecordTypes();
    app::ProjectSettings saved;
    auto& database = saved.record<tracking::settings::TargetTrackingSettings>().trained_model_tracking_settings.database;
    database.dsnName = "Targets";
    database.databaseName = "survey targets";
    database.userName = "tracker";
    database.password = password;
    saved.record<tracking::settings::TargetTrackingSettings>().trained_model_tracking_settings.writeToDatabase = true;
    boost::property_tree::ptree tree = app::newProjectTree();
    saved.save(app::getProjectNode(tree));
    const std::string file = dir.file("survey.nrp");
    ASSERT_TRUE(app::writeProjectFile(tree, file));

    std::ifstream in(file);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(text.find(password), std::string::npos);
    EXPECT_NE(text.find("secret-service:"), std::string::npos);
    EXPECT_EQ(serviceSecret("tracking/odbc/Targets/survey targets/tracker"), password);

    // The next run reads the project back: the password comes from the store.
    appsecrets::forgetSessionSecrets();
    const app::ProjectFileData data = app::readProjectFile(file);
    const boost::property_tree::ptree* project = app::findProjectNode(data.tree);
    ASSERT_NE(project, nullptr);
    app::ProjectSettings loaded;
    loaded.load(*project);
    // Reading the project asks the store nothing: the reference stays until the connection is made.
    EXPECT_EQ(loaded.record<tracking::settings::TargetTrackingSettings>().trained_model_tracking_settings.database.password,
              "secret-service:tracking/odbc/Targets/survey targets/tracker");
    const TargetTrackingSettings view = toViewTrackingSettings(loaded.record<tracking::settings::TargetTrackingSettings>());
    const QStringList messages = connectTracker(view.databaseSettings);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    EXPECT_EQ(asked, 0);
}

TEST_F(TrackingSecrets, TheModelArchivePasswordLeavesTheSettingsFileAndStillOpensTheArchive)
{
    const std::string password = "zip-pw-" + std::to_string(::getpid());
    std::filesystem::create_directories(dir.file("m"));
    std::ofstream(dir.file("m/diver.cfg")) << "[net]\n";
    std::ofstream(dir.file("m/diver.weights")) << "W";
    const std::string zip = "cd '" + dir.file("m") + "' && zip -q ";
    ASSERT_EQ(std::system((zip + "-P '" + password + "' ../diver.zip diver.cfg").c_str()), 0);
    ASSERT_EQ(std::system((zip + "../diver.zip diver.weights").c_str()), 0);
    QSettings().setValue("tracking/modelArchivePassword", QString::fromStdString(password));
    QSettings().sync();

    for (int run = 0; run < 2; ++run) {   // the second as the next run: from the store
        appsecrets::forgetSessionSecrets();
        std::optional<std::string> answered;
        QObject receiver;
        readModelArchivePasswordLater(&receiver, [&](const std::string& given) { answered = given; });
        ASSERT_TRUE(testsupport::eventually([&] {
            QCoreApplication::processEvents();
            return answered.has_value();
        }));
        ModelExtractor extractor(*answered);
        ASSERT_TRUE(extractor.extract(dir.file("diver.zip"))) << "run " << run;
        std::string cfg, weights, names;
        ASSERT_TRUE(extractor.getModelFiles(cfg, weights, names));
        std::ifstream in(cfg);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "[net]\n");
        extractor.cleanup();
        const QString file = settingsFileText();
        EXPECT_FALSE(file.contains(QString::fromStdString(password))) << file.toStdString();
    }
    EXPECT_EQ(serviceSecret("tracking/modelArchivePassword"), password);
    EXPECT_EQ(asked, 0);
}

// The sonar view's trained-model tracker asks the store for the archive
// password off the GUI thread: with the service stopped it is made at once
// and tracks nothing; its engine is made from the store's answer once the
// service goes on.
TEST_F(TrackingSecrets, TheTrainedTrackerIsMadeAtOnceAndTracksFromTheStoresAnswer)
{
    ASSERT_EQ(std::system("printf zip-pw-later | secret-tool store --label=x setting tracking/modelArchivePassword "
                          "xdg:schema com.vellmora.Halvorn.Setting"),
              0);
    QSettings().setValue("tracking/modelArchivePassword", appsecrets::secretReference("tracking/modelArchivePassword"));
    QSettings().sync();
    const pid_t service = secretstest::secretServiceProcess();
    ASSERT_GT(service, 0);
    TrackingFrame frame;
    frame.grey = QImage(16, 16, QImage::Format_Grayscale8);
    frame.grey.fill(0);
    std::unique_ptr<TargetTracker> tracker;
    {
        secretstest::StoppedSecretService stopped(service);
        const auto before = std::chrono::steady_clock::now();
        tracker = makeViewTracker(eTrainedModelTracking, {});
        ASSERT_NE(tracker, nullptr);
        EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5)) << "waited for the service";
        ASSERT_TRUE(secretstest::eventLoopTurns(20));
        EXPECT_FALSE(tracker->post(frame)) << "tracked without the archive password";
    }
    EXPECT_TRUE(testsupport::eventually([&] {
        QCoreApplication::processEvents();
        return tracker->post(frame);
    }, std::chrono::seconds(60)));
    EXPECT_EQ(asked, 0);
}

} // namespace
