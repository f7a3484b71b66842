// The real program started as a user starts it, on the test's private X
// server: its window and title per run mode, the box of a second instance,
// the OpenGL requirement box, and the crash warning after a run that did not
// end cleanly, the stop signals that close it as its close box does
// while it records a simulated sonar and while a question waits for its
// answer, a recording named on its command line replayed, and the log each run
// keeps for the next start's crash notice.
// Each run has a settings store and home folder of its own.
#include "ProgramSandbox.h"
#include "XWindows.h"

#include "support/Eventually.h"

#include "ECDLogData/EcdInputFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <optional>

namespace {

using namespace std::chrono_literals;
using namespace programtest;

struct TitleCase {
    const char* what;
    QStringList arguments;
    bool uncertified;
    QString title;
};

class ProgramTitles : public ::testing::TestWithParam<TitleCase> {};

TEST_P(ProgramTitles, TheWindowShowsTheTitleOfItsRunModeAndClosesCleanly)
{
    const TitleCase& c = GetParam();
    Sandbox sandbox;
    if (c.uncertified) {
        QSettings machine(sandbox.machineStore(), QSettings::IniFormat);
        machine.setValue("Data/Certified", "False");
    }
    Program program(sandbox, c.arguments);
    const auto window = waitForWindow(c.title, kMainWindowWidth);
    ASSERT_TRUE(window) << c.what << ": " << program.errorOutput().toStdString();
    ASSERT_TRUE(closeUntilGone(window->id));
    const auto code = program.exitCode();
    const QString log = program.errorOutput();
    ASSERT_TRUE(code) << c.what << log.toStdString();
    EXPECT_EQ(*code, 0) << log.toStdString();
    EXPECT_TRUE(log.contains("Application exit")) << log.toStdString();
    // The back end stopped within the close: main had nothing left to wait for.
    EXPECT_FALSE(log.contains("Waiting for console thread")) << log.toStdString();
    // A clean exit clears the crash marker.
    QSettings user(sandbox.userStore(), QSettings::IniFormat);
    EXPECT_TRUE(user.value("application_has_run").toBool());
    EXPECT_FALSE(user.value("application_open", true).toBool());
}

INSTANTIATE_TEST_SUITE_P(
    RunModes, ProgramTitles,
    ::testing::Values(
        TitleCase {"standard", {}, false, "Halvorn"},
        TitleCase {"untethered", {"--untethered"}, false, " ( RZD-U )"},
        TitleCase {"surface", {"--surface"}, false, " ( RZD-T )"},
        TitleCase {"uncertified", {}, true, "Halvorn *** Uncertified software for Vellmora internal use only ***"}),
    [](const ::testing::TestParamInfo<TitleCase>& info) { return std::string(info.param.what); });

TEST(ProgramInstances, ASecondInstanceShowsItsBoxAndExits)
{
    Sandbox sandbox;
    Program first(sandbox, {});
    const auto window = waitForWindow("Halvorn", kMainWindowWidth);
    ASSERT_TRUE(window) << first.errorOutput().toStdString();

    Program second(sandbox, {});
    const auto box = waitForWindow("Halvorn Already Running");
    ASSERT_TRUE(box) << second.errorOutput().toStdString();
    ASSERT_TRUE(closeUntilGone(box->id));
    const auto refused = second.exitCode();
    ASSERT_TRUE(refused);
    EXPECT_EQ(*refused, 255) << second.errorOutput().toStdString();   // -1 as the process's exit status
    EXPECT_TRUE(first.running());

    // With the engineering flag a second instance runs beside the first. It
    // finds the first one's crash marker set, as after a crash, and says so.
    Program engineering(sandbox, {"--eng"});
    const auto warning = waitForWindow("Application Warning");
    ASSERT_TRUE(warning) << engineering.errorOutput().toStdString();
    ASSERT_TRUE(closeUntilGone(warning->id));
    ASSERT_TRUE(testsupport::eventually([&] {
        int windows = 0;
        for (const xtest::TopWindow& w : xtest::topWindows())
            windows += w.title == "Halvorn" && w.geometry.width() >= kMainWindowWidth;
        return windows == 2;
    }, kWindowWait, 20ms)) << engineering.errorOutput().toStdString();
    for (const xtest::TopWindow& w : xtest::topWindows())
        if (w.title == "Halvorn" && w.geometry.width() >= kMainWindowWidth) {
            EXPECT_TRUE(closeUntilGone(w.id));
        }
    const auto engineeringCode = engineering.exitCode();
    ASSERT_TRUE(engineeringCode);
    EXPECT_EQ(*engineeringCode, 0) << engineering.errorOutput().toStdString();
    const auto firstCode = first.exitCode();
    ASSERT_TRUE(firstCode);
    EXPECT_EQ(*firstCode, 0) << first.errorOutput().toStdString();
}

TEST(ProgramOpenGL, AnOldOpenGLVersionEndsTheStartWithTheRequirementBox)
{
    Sandbox sandbox;
    Program program(sandbox, {}, {"MESA_GL_VERSION_OVERRIDE=2.0"});
    const auto box = waitForWindow("System Requirement Error");
    ASSERT_TRUE(box) << program.errorOutput().toStdString();
    ASSERT_TRUE(closeUntilGone(box->id));
    const auto code = program.exitCode();
    ASSERT_TRUE(code);
    EXPECT_EQ(*code, 255) << program.errorOutput().toStdString();
    // No service started: the window never came.
    EXPECT_FALSE(program.errorOutput().contains("Console thread running"));
}

TEST(ProgramCrashMarker, ARunThatDidNotEndCleanlyIsReportedOnceAtTheNextStart)
{
    Sandbox sandbox;
    {
        // The very first start: no warning.
        Program first(sandbox, {});
        const auto window = waitForWindow("Halvorn", kMainWindowWidth);
        ASSERT_TRUE(window);
        EXPECT_FALSE(waitForWindow("Application Warning", 0, 0ms));
        first.crash();
    }
    {
        // The first run's marker was never set, so its crash counts as one too.
        Program second(sandbox, {});
        const auto warning = waitForWindow("Application Warning");
        ASSERT_TRUE(warning) << second.errorOutput().toStdString();
        ASSERT_TRUE(closeUntilGone(warning->id));
        const auto window = waitForWindow("Halvorn", kMainWindowWidth);
        ASSERT_TRUE(window);
        // Running again sets the marker; this run crashes as well.
        second.crash();
    }
    {
        Program third(sandbox, {});
        const auto warning = waitForWindow("Application Warning");
        ASSERT_TRUE(warning);
        ASSERT_TRUE(closeUntilGone(warning->id));
        const auto window = waitForWindow("Halvorn", kMainWindowWidth);
        ASSERT_TRUE(window);
        ASSERT_TRUE(closeUntilGone(window->id));
        const auto code = third.exitCode();
        ASSERT_TRUE(code);
        EXPECT_EQ(*code, 0);
    }
    {
        // After a clean exit the next start has nothing to report.
        Program fourth(sandbox, {});
        const auto window = waitForWindow("Halvorn", kMainWindowWidth);
        ASSERT_TRUE(window);
        EXPECT_FALSE(waitForWindow("Application Warning", 0, 0ms));
        ASSERT_TRUE(closeUntilGone(window->id));
        const auto code = fourth.exitCode();
        ASSERT_TRUE(code);
        EXPECT_EQ(*code, 0);
    }
}

// The program keeps a log of its own for each run, in its data folder, and
// notes it in the store, where the next start's crash notice finds it: a run
// killed at once leaves its log, up to its last record, for that notice to name.
TEST(ProgramRunLog, ARunKilledLeavesItsLogWhereTheNextStartsNoticeNamesIt)
{
    Sandbox sandbox;
    const QString logs = sandbox.path() + "/data/Vellmora/Halvorn/logs";
    const auto notedLog = [&] { return QSettings(sandbox.userStore(), QSettings::IniFormat).value("application_log").toString(); };
    QString first;
    {
        Program program(sandbox, {});
        ASSERT_TRUE(waitForWindow("Halvorn", kMainWindowWidth)) << program.errorOutput().toStdString();
        ASSERT_TRUE(testsupport::eventually([&] { return !notedLog().isEmpty(); }, kWindowWait, 50ms));
        first = notedLog();
        EXPECT_TRUE(first.startsWith(logs + "/halvorn-") && first.endsWith(".log")) << first.toStdString();
        // The back end's start is in it, as on standard error.
        ASSERT_TRUE(testsupport::eventually([&] {
            QFile log(first);
            return log.open(QIODevice::ReadOnly) && log.readAll().contains("Console thread running");
        }, kWindowWait, 50ms)) << first.toStdString();
        program.crash();
    }
    {
        Program second(sandbox, {});
        const auto warning = waitForWindow("Application Warning");
        ASSERT_TRUE(warning) << second.errorOutput().toStdString();
        ASSERT_TRUE(closeUntilGone(warning->id));
        ASSERT_TRUE(waitForWindow("Halvorn", kMainWindowWidth));
        // This run keeps a log of its own; the killed run's is still there.
        ASSERT_TRUE(testsupport::eventually([&] { return notedLog() != first && !notedLog().isEmpty(); }, kWindowWait, 50ms));
        EXPECT_TRUE(QFileInfo::exists(first));
        EXPECT_TRUE(QFileInfo::exists(notedLog()));
        second.signal(SIGTERM);
        ASSERT_TRUE(second.exitCode());
    }
    // The clean exit is in its log.
    QFile last(notedLog());
    ASSERT_TRUE(last.open(QIODevice::ReadOnly)) << notedLog().toStdString() << " of "
                                                << QDir(logs).entryList(QDir::Files).join(' ').toStdString();
    EXPECT_TRUE(last.readAll().contains("Console thread finished"));
}

struct StopCase {
    const char* what;
    int signal;
};

class ProgramStopSignals : public ::testing::TestWithParam<StopCase> {};

// A stop signal while the recorder records a live sonar: the window closes as
// its close box does, so the recording is finished and archived and the exit
// is clean (the default action would end the program with the signal).
TEST_P(ProgramStopSignals, CloseTheWindowAndArchiveTheRecording)
{
    Sandbox sandbox;
    const QString recordings = sandbox.path() + "/recordings";
    ASSERT_TRUE(QDir().mkpath(recordings));
    {
        QSettings user(sandbox.userStore(), QSettings::IniFormat);
        user.setValue("app_data/log_on_startup", true);
        user.setValue("app_data/default_folder", recordings);
        user.setValue("app_data/data_format", 0);   // log sets, archived as .vqf
    }
    // The default project has the simulated sonar online.
    ASSERT_TRUE(QDir().mkpath(sandbox.path() + "/data/Vellmora/Halvorn"));
    {
        QFile project(sandbox.path() + "/data/Vellmora/Halvorn/default.nrp");
        ASSERT_TRUE(project.open(QIODevice::WriteOnly));
        project.write("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<project><application><version>1</version>"
                      "</application><devices><device><type>14</type><id>100</id><enabled>true</enabled>"
                      "<online>true</online></device></devices></project>\n");
    }
    QProcess sonar;
    sonar.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    sonar.start(SONARSIM_PROGRAM, {"--ids", "100", "--model", "30", "--interval-ms", "200", "--ping-rate", "10",
                                   "--ping-beams", "256", "--ping-lines", "200", "--ping-transducer-bit", "0",
                                   "--run-time", "600"});
    ASSERT_TRUE(sonar.waitForStarted());

    Program program(sandbox, {});
    const auto window = waitForWindow("Halvorn", kMainWindowWidth);
    ASSERT_TRUE(window) << program.errorOutput().toStdString();
    // The window knows it records once the recorder has reported its file.
    ASSERT_TRUE(testsupport::eventually([&] { return program.errorOutput().contains("Recording into "); },
                                        kWindowWait, 20ms))
        << filesUnder(recordings, "").join(' ').toStdString() << "\n" << program.errorOutput().toStdString();
    EXPECT_TRUE(filesUnder(recordings, ".vqf").isEmpty());

    program.signal(GetParam().signal);
    const auto code = program.exitCode();
    const QString log = program.errorOutput();
    sonar.terminate();
    sonar.waitForFinished(30000);
    ASSERT_TRUE(code) << log.toStdString();
    EXPECT_EQ(*code, 0) << log.toStdString();
    EXPECT_TRUE(log.contains("Application exit")) << log.toStdString();
    QSettings user(sandbox.userStore(), QSettings::IniFormat);
    EXPECT_FALSE(user.value("application_open", true).toBool());

    // The archive as unzip reads it: the recording's description and its data.
    const QStringList archives = filesUnder(recordings, ".vqf");
    ASSERT_EQ(archives.size(), 1) << filesUnder(recordings, "").join(' ').toStdString() << "\n" << log.toStdString();
    QProcess unzip;
    unzip.start("unzip", {"-Zl", archives.front()});
    ASSERT_TRUE(unzip.waitForFinished(30000));
    ASSERT_EQ(unzip.exitCode(), 0);
    const QStringList lines = QString::fromLocal8Bit(unzip.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    bool description = false;
    qlonglong data = 0;
    for (const QString& line : lines) {
        // -Zl: permissions, version, system, size, kind, compressed size, method, date, time, name.
        const QStringList fields = line.simplified().split(' ');
        if (fields.size() < 10)
            continue;
        description |= fields.last().endsWith(".cfg");
        if (fields.last().endsWith(".dat"))
            data += fields.at(3).toLongLong();
    }
    EXPECT_TRUE(description) << lines.join('\n').toStdString();
    EXPECT_GT(data, 0) << lines.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Signals, ProgramStopSignals,
                         ::testing::Values(StopCase {"terminate", SIGTERM}, StopCase {"interrupt", SIGINT},
                                           StopCase {"hangup", SIGHUP}),
                         [](const ::testing::TestParamInfo<StopCase>& info) { return std::string(info.param.what); });

struct ReplayCase {
    const char* what;
    int dataFormat;   // the recorder's format setting
    const char* suffix;
};

class ProgramCommandLineReplay : public ::testing::TestWithParam<ReplayCase> {};

// What the ECD library reads back of an .ecd recording, for a failure's report:
// a replay that never shows a picture may be of a recording that cannot be read.
std::string recordingReadBack(const QString& file)
{
    if (!file.endsWith(QLatin1String(".ecd")))
        return {};
    ecd::EcdInputFile reader(file.toStdString());
    reader.waitForIndex();
    return "the recording reads back as " + std::to_string(reader.info().frameCount) + " frames" +
           (reader.corrupt() ? ", damaged" : "") + "\n";
}

// Total bytes of the files under a folder.
qint64 bytesUnder(const QString& folder)
{
    qint64 total = 0;
    for (const QString& file : filesUnder(folder, ""))
        total += QFileInfo(file).size();
    return total;
}

// A recording made by the program of the simulated sonar, then named on the
// command line of the next start: the window replays it at once, so what it
// shows keeps changing as the recorded frames come.
TEST_P(ProgramCommandLineReplay, TheNamedRecordingIsPlayedWhenTheWindowOpens)
{
    const ReplayCase& c = GetParam();
    Sandbox sandbox;
    const QString recordings = sandbox.path() + "/recordings";
    ASSERT_TRUE(QDir().mkpath(recordings));
    {
        QSettings user(sandbox.userStore(), QSettings::IniFormat);
        user.setValue("app_data/log_on_startup", true);
        user.setValue("app_data/default_folder", recordings);
        user.setValue("app_data/data_format", c.dataFormat);
    }
    ASSERT_TRUE(QDir().mkpath(sandbox.path() + "/data/Vellmora/Halvorn"));
    {
        QFile project(sandbox.path() + "/data/Vellmora/Halvorn/default.nrp");
        ASSERT_TRUE(project.open(QIODevice::WriteOnly));
        project.write("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<project><application><version>1</version>"
                      "</application><devices><device><type>14</type><id>100</id><enabled>true</enabled>"
                      "<online>true</online></device></devices></project>\n");
    }
    QString recording;
    {
        QProcess sonar;
        sonar.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        sonar.start(SONARSIM_PROGRAM, {"--ids", "100", "--model", "30", "--interval-ms", "200", "--ping-rate", "10",
                                       "--ping-beams", "256", "--ping-lines", "200", "--ping-transducer-bit", "0",
                                       "--run-time", "600"});
        ASSERT_TRUE(sonar.waitForStarted());
        Program recorder(sandbox, {});
        ASSERT_TRUE(waitForWindow("Halvorn", kMainWindowWidth)) << recorder.errorOutput().toStdString();
        ASSERT_TRUE(testsupport::eventually([&] { return recorder.errorOutput().contains("Recording into "); },
                                            kWindowWait, 20ms))
            << recorder.errorOutput().toStdString();
        // A few dozen pings of about 50 kB each.
        ASSERT_TRUE(testsupport::eventually([&] { return bytesUnder(recordings) > 2'000'000; }, kWindowWait, 50ms))
            << filesUnder(recordings, "").join(' ').toStdString();
        recorder.signal(SIGTERM);
        const auto code = recorder.exitCode();
        sonar.terminate();
        sonar.waitForFinished(30000);
        ASSERT_TRUE(code) << recorder.errorOutput().toStdString();
        const QStringList made = filesUnder(recordings, c.suffix);
        ASSERT_EQ(made.size(), 1) << filesUnder(recordings, "").join(' ').toStdString();
        recording = made.front();
    }
    {
        // The replay shows its own devices: no live project in the way. It
        // plays in a loop, so a short recording keeps changing the picture.
        QSettings user(sandbox.userStore(), QSettings::IniFormat);
        user.setValue("app_data/log_on_startup", false);
        user.setValue("logger/repeat", true);
    }

    Program player(sandbox, {recording});
    const auto window = waitForWindow("Halvorn", kMainWindowWidth);
    ASSERT_TRUE(window) << player.errorOutput().toStdString();
    // A window that has settled shows the same picture twice; a replay
    // changes it with every frame, so each of several pictures in a row
    // differs from the one before.
    constexpr int kChangesInARow = 6;
    QImage last;
    int changesInARow = 0;
    int changes = 0;
    int grabs = 0;
    const bool playing = testsupport::eventually(
        [&] {
            const QImage now = xtest::grab(window->id);
            if (now.isNull())
                return false;
            ++grabs;
            const bool changed = !last.isNull() && now != last;
            changes += changed ? 1 : 0;
            changesInARow = changed ? changesInARow + 1 : 0;
            last = now;
            return changesInARow >= kChangesInARow;
        },
        kWindowWait, 300ms);
    EXPECT_TRUE(playing) << "the picture changed " << changesInARow << " times in a row at the end, " << changes
                         << " times in " << grabs << " pictures\n"
                         << recordingReadBack(recording)
                         << player.errorOutput().toStdString();
    EXPECT_TRUE(player.errorOutput().contains("Opening: " + recording)) << player.errorOutput().toStdString();
    ASSERT_TRUE(closeUntilGone(window->id));
    const auto code = player.exitCode();
    ASSERT_TRUE(code) << player.errorOutput().toStdString();
    EXPECT_EQ(*code, 0) << player.errorOutput().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Formats, ProgramCommandLineReplay,
                         ::testing::Values(ReplayCase {"ecd", 1, ".ecd"}, ReplayCase {"vqf", 0, ".vqf"}),
                         [](const ::testing::TestParamInfo<ReplayCase>& info) { return std::string(info.param.what); });

} // namespace

namespace {

// A stop signal while a question waits for its answer: the program's
// restore question, asked at its start for a log set named on its command
// line whose archive took nothing out (here emptied after its files were
// unpacked beside it). The question is cancelled and the window closes as its
// close box does, at the first signal.
TEST(ProgramStopSignalsOverADialog, TheFirstSignalCancelsTheQuestionAndClosesTheWindow)
{
    Sandbox sandbox;
    const QString recordings = sandbox.path() + "/recordings";
    ASSERT_TRUE(QDir().mkpath(recordings));
    {
        QSettings user(sandbox.userStore(), QSettings::IniFormat);
        user.setValue("app_data/log_on_startup", true);
        user.setValue("app_data/default_folder", recordings);
        user.setValue("app_data/data_format", 0);
    }
    ASSERT_TRUE(QDir().mkpath(sandbox.path() + "/data/Vellmora/Halvorn"));
    {
        QFile project(sandbox.path() + "/data/Vellmora/Halvorn/default.nrp");
        ASSERT_TRUE(project.open(QIODevice::WriteOnly));
        project.write("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<project><application><version>1</version>"
                      "</application><devices><device><type>14</type><id>100</id><enabled>true</enabled>"
                      "<online>true</online></device></devices></project>\n");
    }
    QString archive;
    {
        QProcess sonar;
        sonar.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        sonar.start(SONARSIM_PROGRAM, {"--ids", "100", "--model", "30", "--interval-ms", "200", "--ping-rate", "10",
                                       "--ping-beams", "256", "--ping-lines", "200", "--ping-transducer-bit", "0",
                                       "--run-time", "600"});
        ASSERT_TRUE(sonar.waitForStarted());
        Program recorder(sandbox, {});
        ASSERT_TRUE(waitForWindow("Halvorn", kMainWindowWidth)) << recorder.errorOutput().toStdString();
        ASSERT_TRUE(testsupport::eventually([&] { return bytesUnder(recordings) > 1'000'000; }, kWindowWait, 50ms));
        recorder.signal(SIGTERM);
        ASSERT_TRUE(recorder.exitCode()) << recorder.errorOutput().toStdString();
        sonar.terminate();
        sonar.waitForFinished(30000);
        const QStringList made = filesUnder(recordings, ".vqf");
        ASSERT_EQ(made.size(), 1) << filesUnder(recordings, "").join(' ').toStdString();
        archive = made.front();
    }
    // Its data and description unpacked beside it by unzip, the archive emptied.
    QProcess unzip;
    unzip.start("unzip", {"-o", "-q", archive, "-d", QFileInfo(archive).absolutePath()});
    ASSERT_TRUE(unzip.waitForFinished(60000));
    ASSERT_EQ(unzip.exitCode(), 0) << unzip.readAllStandardError().toStdString();
    ASSERT_FALSE(filesUnder(recordings, ".cfg").isEmpty());
    ASSERT_TRUE(QFile(archive).resize(0));
    {
        QSettings user(sandbox.userStore(), QSettings::IniFormat);
        user.setValue("app_data/log_on_startup", false);
    }

    Program player(sandbox, {archive});
    const auto question = waitForWindow("Restore Logfile?");
    ASSERT_TRUE(question) << player.errorOutput().toStdString();
    player.signal(SIGTERM);
    const auto code = player.exitCode();
    const QString log = player.errorOutput();
    ASSERT_TRUE(code) << "one signal did not end the program\n" << log.toStdString();
    EXPECT_EQ(*code, 0) << log.toStdString();
    EXPECT_TRUE(log.contains("Cancelling the dialog 'Restore Logfile?'")) << log.toStdString();
    EXPECT_TRUE(log.contains("Application exit")) << log.toStdString();
    // Nothing was rebuilt: the question was not answered.
    EXPECT_EQ(QFileInfo(archive).size(), 0);
}

} // namespace
