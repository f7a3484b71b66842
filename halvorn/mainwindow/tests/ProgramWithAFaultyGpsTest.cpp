// The real program recording a GPS receiver on a faulty serial line: bursts
// of garbage after some epochs and epochs stopped midway. The program keeps
// running and its GUI loop turning, and once the line is clean again every
// epoch the receiver sends is recorded.
#include "RecordingRun.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSettings>

#include <gtest/gtest.h>

#include <iostream>

#include <csignal>

namespace {

using namespace programtest;

// The GPS fixes in a log set, counted by the independent reader of the file's
// bytes (records of kind 1 from any node but the positioning hub's).
std::optional<int> gpsRecords(const QString& set)
{
    QProcess reader;
    reader.start("python3", {LOGSET_COUNTS, set});
    if (!reader.waitForFinished(120000) || reader.exitCode() != 0)
        return std::nullopt;
    int count = 0;
    for (const QString& word : QString::fromLatin1(reader.readAllStandardOutput()).split(' ')) {
        const QStringList parts = word.trimmed().split(QRegularExpression("[:=]"));
        if (parts.size() == 3 && parts[1] == "1" && parts[0] != "90")
            count += parts[2].toInt();
    }
    return count;
}

int numberBefore(const QString& text, const QString& after)
{
    const int at = text.indexOf(after);
    if (at < 0)
        return -1;
    const int start = text.lastIndexOf(QRegularExpression("[^0-9]"), at - 1) + 1;
    return text.mid(start, at - start).toInt();
}

TEST(ProgramWithAFaultyGps, KeepsRunningAndRecordsEveryEpochOnceTheLineIsClean)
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
    QFile project(sandbox.path() + "/data/Vellmora/Halvorn/default.nrp");
    ASSERT_TRUE(project.open(QIODevice::WriteOnly));
    project.write("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<project><application><version>1</version>"
                  "</application><devices><device><type>34</type><id>1</id><enabled>true</enabled>"
                  "<online>true</online><device_gps_settings><port>COM5</port><baud_rate>4800</baud_rate>"
                  "</device_gps_settings></device></devices></project>\n");
    project.close();

    QProcess gps;
    gps.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // One sentence an epoch: one fix an epoch.
    gps.start(NMEASIM_PROGRAM, {"--rate", "5", "--sentences", "GGA", "--garbage-every", "3", "--cut-every", "4", "--fault-seed", "7",
                                "--seconds", "900"});
    ASSERT_TRUE(gps.waitForStarted());
    QString gpsOutput;
    const auto readGps = [&] {
        gps.waitForReadyRead(0);
        gpsOutput += QString::fromLocal8Bit(gps.readAllStandardOutput());
        return gpsOutput;
    };
    ASSERT_TRUE(testsupport::eventually([&] { return readGps().contains('\n'); }, 30s, 20ms));
    const QString terminal = gpsOutput.section('\n', 0, 0).trimmed();
    QFile ports(sandbox.path() + "/comports.conf");
    ASSERT_TRUE(ports.open(QIODevice::WriteOnly));
    ports.write(("COM5=" + terminal + "\n").toLocal8Bit());
    ports.close();
    Program program(sandbox, {}, {"HALVORN_COMPORT_MAP=" + ports.fileName()});

    // The faults run for a while once the program records (it opens its
    // ports before), then the line is clean.
    ASSERT_TRUE(testsupport::eventually(
        [&] {
            program.errorOutput();
            return !filesUnder(recordings, ".dat").isEmpty() || !program.running();
        },
        kWindowWait, 20ms))
        << program.errorOutput().toStdString();
    QElapsedTimer faulty;
    faulty.start();
    testsupport::eventually(
        [&] {
            program.errorOutput();
            return faulty.elapsed() > 5000;
        },
        30s, 20ms);
    ASSERT_EQ(gps.state(), QProcess::Running) << gpsOutput.toStdString();
    ASSERT_GT(gps.processId(), 0);
    ::kill(pid_t(gps.processId()), SIGUSR1);
    ASSERT_TRUE(testsupport::eventually(
        [&] {
            program.errorOutput();
            return readGps().contains("faults over") || !program.running();
        },
        kWindowWait, 20ms))
        << program.errorOutput().toStdString();
    ASSERT_TRUE(program.running()) << program.errorOutput().toStdString();
    const int epochsWithFaults = numberBefore(gpsOutput, " epochs, ");
    const int wholeWithFaults = numberBefore(gpsOutput, " whole");
    // The clean line runs for a while, the receiver stops, then the program.
    QElapsedTimer clean;
    clean.start();
    testsupport::eventually(
        [&] {
            program.errorOutput();
            return clean.elapsed() > 8000;
        },
        30s, 20ms);
    gps.terminate();
    ASSERT_TRUE(gps.waitForFinished(30000));
    const int epochs = numberBefore(readGps(), " epochs written");
    ASSERT_GT(epochs, epochsWithFaults) << gpsOutput.toStdString();
    ASSERT_TRUE(program.running()) << program.errorOutput().toStdString();
    program.signal(SIGTERM);
    const auto code = program.exitCode();
    ASSERT_TRUE(code) << program.errorOutput().toStdString();
    EXPECT_EQ(*code, 0) << program.errorOutput().toStdString();
    const QString output = program.errorOutput();
    const auto longest = longestGuiAnswer(output);
    ASSERT_TRUE(longest) << output.toStdString();
    EXPECT_LT(*longest, 10000) << output.toStdString();

    const QStringList sets = filesUnder(recordings, ".vqf");
    ASSERT_EQ(sets.size(), 1) << output.toStdString();
    const auto recorded = gpsRecords(sets.front());
    ASSERT_TRUE(recorded) << sets.front().toStdString() << " does not read back";
    const int cleanEpochs = epochs - epochsWithFaults;
    std::cout << "GPS: " << epochsWithFaults << " epochs on the faulty line (" << wholeWithFaults
              << " whole), " << cleanEpochs << " clean; " << *recorded << " fixes recorded; longest GUI loop answer "
              << *longest << " ms; " << blockedWaits(output).size() << " blocked GUI waits" << std::endl;
    // Every clean epoch (the last may still be on its way when the receiver
    // stops), and nothing from garbage or a cut epoch.
    EXPECT_GE(*recorded, cleanEpochs - 1) << gpsOutput.toStdString();
    EXPECT_LE(*recorded, wholeWithFaults + cleanEpochs) << gpsOutput.toStdString();
}

} // namespace
