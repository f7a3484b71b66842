// The whole suite's evening in the window: the suite's project (the main
// job's scripts/demo/suite.nrp) opened at the start as the README's suite run
// opens it, every family on the simulator program the suite run starts for
// it (the serial ones on pseudo-terminals whose paths the project's ports
// name, the imaging sonar on loopback, the positioning hub on its local
// sockets of the simulator navigation mode), the 3-D sonar's test points and
// the camera's test pattern. Recorded with the Record button, the recording
// is opened with the Open button (its name typed into the dialog, Enter
// pressed) and played to its end: the suite run's own summary finds every
// family recorded and replayed whole. Exit Replay brings the live project
// back, its devices heard again. Taking the live devices down for the replay
// and bringing them back leaves no object destroyed off its thread (the
// window tests' check). Real mouse and key events; screenshots of every step.
#include "OpenButtonSteps.h"
#include "WindowSession.h"

#include "framework/controller/tests/ShellWiring.h"

#include "devices/chart/views/DeviceChartWidget.h"
#include "devices/lumora/render/chart/DeviceLumoraChartRenderer.h"
#include "devices/lumora/render/scene/DeviceLumoraSceneRenderer.h"
#include "devices/scene/render/DeviceSceneRenderer.h"
#include "devices/scene/views/DeviceSceneWidget.h"
#include "devices/vehicle/model/DeviceVehicle.h"
#include "framework/controller/DeviceController.h"
#include "framework/controller/DeviceList.h"
#include "gui/RunState.h"
#include "logger/LoggerController.h"
#include "mainwindow/logging/LoggerControls.h"
#include "mainwindow/logging/ReplayControls.h"

#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QProcess>
#include <QSlider>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace endtoend {
namespace {

using namespace std::chrono_literals;
using devicestest::processUntil;

constexpr int kLifetimeSeconds = 900;   // the simulators outlive the test; they are ended with it
constexpr int kRecordMs = 10000;
// The GPS's track while the suite records, at the simulator's pace, lies well within this.
constexpr double kTrackMetres = 500.0;
constexpr double kSensorDepth = 12.3;   // what the depth sensor's simulator reports

double metresBetween(const app::CLatLong& a, const app::CLatLong& b)
{
    constexpr double kEarthMetres = 6371000.0;
    const double toRadians = M_PI / 180.0;
    const double dLat = (b.latitude() - a.latitude()) * toRadians;
    const double dLon = (b.longitude() - a.longitude()) * toRadians * std::cos(a.latitude() * toRadians);
    return kEarthMetres * std::sqrt(dLat * dLat + dLon * dLon);
}

// A family's device in the suite's project and the simulator the suite run
// gives it: on the project's port COMn for a serial one.
struct SuiteMember {
    const char* what;
    int type;
    std::uint16_t id;
    const char* port;   // the project's port; null for one that is not serial
};

const SuiteMember kMembers[] = {
    {"imaging sonar", 14, 100, nullptr},
    {"GPS", 34, 1, "COM5"},
    {"compass", 33, 1, "COM6"},
    {"depth sensor", 58, 1, "COM7"},
    {"altimeter", 61, 1, "COM8"},
    {"altimeter with attitude", 43, 45, "COM9"},
    {"bathymetric sensor", 32, 40, "COM10"},
    {"scanning sonar", 8, 2, "COM11"},
    {"profiler", 25, 15, "COM12"},
    {"positioning hub", 24, 90, nullptr},
};

class SuiteOpenButtonReplay : public WindowSession {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(logFolder.isValid());
        ASSERT_NO_FATAL_FAILURE(startSimulators());
        ASSERT_NO_FATAL_FAILURE(writeSuiteProject());
        WindowSession::SetUp();
        sessionStarted = true;
    }
    void TearDown() override
    {
        if (sessionStarted)
            WindowSession::TearDown();
        for (auto& simulator : simulators) {
            simulator->closeWriteChannel();   // the serial ones quit when their input closes
            simulator->terminate();
            if (!simulator->waitForFinished(30000))
                simulator->kill();
            simulator->waitForFinished(30000);
        }
        QFile::remove(defaultProject());
    }

    static QString defaultProject()
    {
        return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/default.nrp";
    }

    // Its output goes to `name`.log in the run's folder, as the suite run's
    // does: the summary reads what the simulators counted there.
    void start(const QString& name, const QString& program, const QStringList& arguments)
    {
        simulators.push_back(std::make_unique<QProcess>());
        QProcess& simulator = *simulators.back();
        simulator.setStandardOutputFile(logOf(name));
        simulator.setStandardErrorFile(logOf(name), QIODevice::Append);
        simulator.start(program, arguments);
        EXPECT_TRUE(simulator.waitForStarted(30000)) << program.toStdString();
    }
    QString logOf(const QString& name) const { return QString::fromStdString(run.file(name.toStdString() + ".log")); }

    // A serial simulator names its pseudo-terminal on its first output line.
    void startSerial(const char* port, const QString& name, const QString& program, const QStringList& arguments)
    {
        start(name, program, arguments);
        QString line;
        const bool named = processUntil([&] {
            QFile output(logOf(name));
            if (!output.open(QIODevice::ReadOnly))
                return false;
            const QByteArray text = output.readAll();
            if (!text.contains('\n'))
                return false;
            line = QString::fromLocal8Bit(text.left(text.indexOf('\n'))).trimmed();
            return true;
        }, 60s);
        ASSERT_TRUE(named && line.startsWith("/dev/")) << program.toStdString() << " named no terminal: " << line.toStdString();
        ports[port] = line;
    }

    // As the suite run starts them (scripts/demo/suite-simulators.sh, "demo" pace).
    void startSimulators()
    {
        const QString lifetime = QString::number(kLifetimeSeconds);
        start("sonarsim", QStringLiteral(SONARSIM_PROGRAM),
              {"--ids", "100", "--model", "30", "--interval-ms", "500", "--ping-rate", "5", "--ping-beams", "256",
               "--ping-lines", "500", "--ping-pattern", "checks", "--ping-transducer-bit", "0", "--run-time", lifetime});
        const QString gpsLink = QString::fromStdString(run.file("gps-tty"));
        start("nmeasim", QStringLiteral(NMEASIM_PROGRAM), {"--rate", "1", "--seconds", lifetime, "--link", gpsLink});
        ASSERT_TRUE(processUntil([&] { return QFileInfo(gpsLink).isSymLink(); }, 60s)) << "nmeasim made no terminal";
        ports["COM5"] = QFileInfo(gpsLink).symLinkTarget();
        ASSERT_NO_FATAL_FAILURE(startSerial("COM6", "ahrssim", QStringLiteral(AHRSSIM_PROGRAM), {}));
        ASSERT_NO_FATAL_FAILURE(startSerial("COM7", "depthsim", QStringLiteral(DEPTHSIM_PROGRAM),
                                                {"dbs", QString::number(kSensorDepth), "500"}));
        ASSERT_NO_FATAL_FAILURE(startSerial("COM8", "altimetersim", QStringLiteral(ALTIMETERSIM_PROGRAM), {}));
        ASSERT_NO_FATAL_FAILURE(startSerial("COM9", "kestrelsim", QStringLiteral(KESTRELSIM_PROGRAM), {}));
        ASSERT_NO_FATAL_FAILURE(startSerial("COM10", "bathysim", QStringLiteral(BATHYSIM_PROGRAM), {"40", "7", "1000"}));
        ASSERT_NO_FATAL_FAILURE(startSerial("COM11", "scanhead", QStringLiteral(SCANHEADSIM_PROGRAM), {"2", "250", "sonar"}));
        ASSERT_NO_FATAL_FAILURE(
            startSerial("COM12", "profiler", QStringLiteral(SCANHEADSIM_PROGRAM), {"15", "500", "sbp-digital"}));
        // Where the back end of the simulator navigation mode looks for the hub's sockets.
        start("navhubsim", QStringLiteral(NAVHUBSIM_PROGRAM),
              {"--directory", QString::fromStdString(runtime.path()) + "/halvorn", "--seconds", lifetime});
    }

    // The suite's project as the suite run readies it (scripts/demo/suite-folder.sh),
    // each port naming its simulator's terminal, as the start's project.
    void writeSuiteProject()
    {
        QFile suite(QStringLiteral(HALVORN_SUITE_PROJECT));
        ASSERT_TRUE(suite.open(QIODevice::ReadOnly));
        QString project = QString::fromUtf8(suite.readAll());
        QImage chart(800, 800, QImage::Format_RGB32);
        QPainter painter(&chart);
        QLinearGradient ground(0, 0, 800, 800);
        ground.setColorAt(0, Qt::darkBlue);
        ground.setColorAt(1, Qt::cyan);
        painter.fillRect(chart.rect(), ground);
        painter.end();
        const QString chartFile = QString::fromStdString(run.file("survey-chart.png"));
        ASSERT_TRUE(chart.save(chartFile));
        project.replace(QStringLiteral("@CHART@"), chartFile);
        for (const auto& [port, path] : ports) {
            const QString named = QStringLiteral("<port>%1</port>").arg(port);
            ASSERT_TRUE(project.contains(named)) << port.toStdString();
            project.replace(named, QStringLiteral("<port>%1</port>").arg(path));
        }
        ASSERT_TRUE(QDir().mkpath(QFileInfo(defaultProject()).absolutePath()));
        QFile start(defaultProject());
        ASSERT_TRUE(start.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(start.write(project.toUtf8()), project.toUtf8().size());
    }

    gui::DeviceBasePtr member(const SuiteMember& m) const
    {
        return window->deviceController()->findDevice(m.type, m.id);
    }

    // The members not heard now, for a failure's message; empty when all are.
    std::string unheard() const
    {
        std::string names;
        for (const SuiteMember& m : kMembers) {
            const gui::DeviceBasePtr device = member(m);
            if (!device || !device->getStatus().isAlive())
                names += std::string(names.empty() ? "" : ", ") + m.what + (device ? "" : " (not there)");
        }
        return names;
    }

    // The images of the imaging sonar the chart's and the scene's views have
    // painted, and those of them they drew inside the view, by view.
    struct FanDrawn {
        std::string where;
        std::uint64_t painted = 0;
        std::uint64_t inView = 0;
    };
    std::vector<FanDrawn> fansDrawn() const
    {
        const gui::DeviceBasePtr sonar = member(kMembers[0]);
        std::vector<FanDrawn> fans;
        if (!sonar)
            return fans;
        for (auto* chart : window->findChildren<views::DeviceChartWidget*>())
            for (opengl::GLRendererBase* renderer : chart->renderersOf(sonar))
                if (auto* fan = qobject_cast<opengl::DeviceLumoraChartRenderer*>(renderer))
                    fans.push_back({"on the chart", fan->drawnImages().paintedCount(), fan->drawnImages().inViewCount()});
        for (auto* scene : window->findChildren<views::DeviceSceneWidget*>())
            if (scene->renderer())
                for (const auto& drawn : scene->renderer()->layer(0))
                    if (auto* fan = dynamic_cast<opengl::DeviceLumoraSceneRenderer*>(drawn.get()))
                        fans.push_back({"in the scene", fan->drawnImages().paintedCount(), fan->drawnImages().inViewCount()});
        return fans;
    }

    // The suite run's summary of the recording and its replay; its verdict.
    bool summary(const QString& archive, const std::string& recorded, const std::string& replayed)
    {
        QProcess summary;
        summary.setProcessChannelMode(QProcess::MergedChannels);
        summary.start(QStringLiteral("python3"),
                      {QStringLiteral(HALVORN_SUITE_SUMMARY), "--seconds", QString::number(kRecordMs / 1000), "--run",
                       QString::fromStdString(run.path()), "--recorded", QString::fromStdString(recorded),
                       "--replayed", QString::fromStdString(replayed), "--archive", archive});
        const bool ended = summary.waitForFinished(60000);
        const QString text = QString::fromLocal8Bit(summary.readAll());
        std::cout << text.toStdString();
        return ended && summary.exitStatus() == QProcess::NormalExit && summary.exitCode() == 0;
    }

    QTemporaryDir logFolder;
    testsupport::TempDir run;   // the simulators' logs, the GPS's terminal link and the chart's picture
    // Set before the console thread starts: the back end finds the hub's sockets there.
    testsupport::TempDir runtime;
    testsupport::ScopedEnv runtimeDir{"XDG_RUNTIME_DIR", runtime.path()};
    testsupport::ScopedEnv cameraPattern{"HALVORN_CAMERA_TEST_PATTERN", "ball"};
    testsupport::ScopedEnv sonar3dPoints{"HALVORN_SONAR3D_TEST_POINTS", "1"};
    std::map<QString, QString> ports;
    std::vector<std::unique_ptr<QProcess>> simulators;
    bool sessionStarted = false;
};

TEST_F(SuiteOpenButtonReplay, TheSuiteProjectIsRecordedOpenedReplayedToItsEndAndLeftWithEveryFamilyLiveAgain)
{
    ProgramLog log;
    window->getAppSettings()->dataFolders.logging.logFolder = logFolder.path().toStdString();
    window->getAppSettings()->dataFolders.logging.dataFormat = app::LoggerDataSettings::logSets;
    window->resize(1600, 1000);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // As main does with the suite run's command line (--PH2).
    client->setRunMode(gui::runstate::SimulatorNavigation);
    client->resumeLiveData();
    ASSERT_TRUE(processUntil([&] { return unheard().empty(); }, 180s)) << "not heard: " << unheard();
    screenshot("suite-01-every-family-heard");

    auto* controls = window->findChild<LoggerControls*>();
    ASSERT_NE(controls, nullptr);
    QToolButton* record = toolButtonOf(controls, "actionRecord");
    ASSERT_TRUE(record && record->isVisible());
    auto logger = std::dynamic_pointer_cast<LoggerController>(window->loggerController());
    ASSERT_NE(logger, nullptr);
    std::vector<std::string> archives;
    QObject::connect(logger.get(), &LoggerControllerInterface::archiveComplete, window.get(),
                     [&](std::string name, bool success) {
                         if (success)
                             archives.push_back(name);
                     });
    ASSERT_TRUE(processUntil([&] { return record->isEnabled(); }));
    QTest::mouseClick(record, Qt::LeftButton);
    ASSERT_TRUE(processUntil([&] { return logger->recordingInProgress(); }));
    QElapsedTimer recording;
    recording.start();
    ASSERT_TRUE(processUntil([&] { return recording.elapsed() >= kRecordMs && unheard().empty(); }, 120s))
        << "not heard: " << unheard();
    screenshot("suite-02-recording");
    QTest::mouseClick(record, Qt::LeftButton);
    ASSERT_TRUE(processUntil([&] { return !archives.empty(); }, 120s));
    const QString archive = QString::fromStdString(archives.front());
    const std::string recorded = recordedCounts(archive);
    ASSERT_FALSE(recorded.empty());
    std::cout << "recorded " << archive.toStdString() << ": " << recorded << std::endl;
    screenshot("suite-03-recorded");

    // The live devices are taken down as the replay opens; nothing here holds one.
    std::vector<std::weak_ptr<gui::DeviceBase>> live;
    for (const SuiteMember& m : kMembers)
        live.push_back(member(m));
    // Where the replay's vehicle, which carries the sonar, is put.
    std::vector<app::CLatLong> vehicleAt;
    QObject scope;
    QObject::connect(&window->deviceController()->deviceList(), &gui::DeviceList::DeviceAdded, &scope,
                     [&](gui::DeviceBasePtr device) {
                         if (auto* vehicle = qobject_cast<gui::DeviceVehicle*>(device.get()))
                             QObject::connect(vehicle, &gui::DeviceVehicle::processSRCGps, &scope,
                                              [&](app::CLatLong at) { vehicleAt.push_back(at); });
                     });
    const auto shot = [&](const QString& what) { screenshot("suite-04-" + what); };
    ReplayControls* replay = openWithTheOpenButton(*window, archive, artefacts() + "/suite-04-open-dialog.png", shot);
    ASSERT_NE(replay, nullptr);
    QSlider* slider = framesSlider(replay);
    ASSERT_NE(slider, nullptr);
    // Played as it opens, at the recorded pace, to its last record.
    const bool ended = processUntil([&] { return !log.lastReplayedCounts().empty(); }, 600s);
    screenshot("suite-05-replayed");
    ASSERT_TRUE(ended) << "the replay did not reach its end: at frame " << slider->value() << " of "
                       << slider->maximum();
    EXPECT_TRUE(processUntil([&] { return slider->value() >= slider->maximum(); }))
        << slider->value() << " of " << slider->maximum();
    const std::string replayed = log.lastReplayedCounts();
    std::cout << "replayed: " << replayed << std::endl;
    EXPECT_TRUE(summary(archive, recorded, replayed)) << "recorded " << recorded << "\nreplayed " << replayed;
    EXPECT_EQ(replayed, recorded) << "the replay handed on other records than the file holds";
    for (std::size_t n = 0; n < live.size(); ++n)
        EXPECT_TRUE(live[n].expired()) << "the live " << kMembers[n].what << " outlived the replay's start";
    // The replayed fan stays where the charts show it, which follow the GPS
    // that carries the sonar: every image they painted, they drew in view.
    // The scene's camera stays put and the vehicle sails through its view;
    // the vehicle, carrying the fan there, follows that GPS alone.
    ASSERT_FALSE(vehicleAt.empty()) << "the replay's vehicle never took a position";
    double farthest = 0.0;
    for (const app::CLatLong& at : vehicleAt)
        farthest = std::max(farthest, metresBetween(vehicleAt.front(), at));
    EXPECT_LT(farthest, kTrackMetres) << "the replayed vehicle jumped " << farthest << " m from where it started";
    const std::vector<FanDrawn> fans = fansDrawn();
    const auto shownBy = [&](const char* where) {
        return std::count_if(fans.begin(), fans.end(), [&](const FanDrawn& fan) { return fan.where == where; });
    };
    EXPECT_GE(shownBy("on the chart"), 1) << "the suite shows the sonar on its charts";
    EXPECT_GE(shownBy("in the scene"), 1) << "the suite shows the sonar in its scene";
    for (const FanDrawn& fan : fans) {
        std::cout << "replayed images " << fan.where << ": " << fan.painted << " painted, " << fan.inView
                  << " of them in view" << std::endl;
        EXPECT_GT(fan.painted, 0u) << fan.where;
        if (fan.where == "on the chart") {
            EXPECT_EQ(fan.inView, fan.painted) << "the fan left the chart's view";
        }
    }

    ASSERT_TRUE(exitReplay(*window, replay));
    screenshot("suite-06-replay-left");
    EXPECT_TRUE(processUntil([&] { return unheard().empty(); }, 180s)) << "not heard again: " << unheard();
    // The live vehicle, made afresh with the project, follows its sensors
    // again: the depth sensor's readings reach it, and its depth gauge shows
    // them (12.3 m, as the simulator reports it), not the 0.0 m of a gauge
    // that nothing tells.
    auto vehicle = std::dynamic_pointer_cast<gui::DeviceVehicle>(window->deviceController()->findDevice(52, 1));
    ASSERT_NE(vehicle, nullptr);
    int depthsTaken = 0;
    QObject counting;   // the count's connection ends with the test's body
    QObject::connect(vehicle.get(), &gui::DeviceVehicle::processSRCDepth, &counting, [&](float) { ++depthsTaken; });
    EXPECT_TRUE(processUntil([&] { return depthsTaken >= 3; }, 120s))
        << "the live vehicle took " << depthsTaken << " of the depth sensor's readings";
    const auto gaugeReads = [&] {
        QStringList shown;
        for (QWidget* gauge : window->findChildren<QWidget*>(QStringLiteral("DepthGauge")))
            if (gauge->isVisible())
                if (auto* value = gauge->findChild<QLabel*>(QStringLiteral("label_DepthVal")))
                    shown << value->text();
        return shown;
    };
    EXPECT_TRUE(processUntil([&] { return gaugeReads().contains(QStringLiteral("12.3m")); }, 60s))
        << "the depth gauges read: " << gaugeReads().join(", ").toStdString();
    screenshot("suite-07-live-again");
}

} // namespace
} // namespace endtoend
