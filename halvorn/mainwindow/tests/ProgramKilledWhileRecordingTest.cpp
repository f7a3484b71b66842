// The real program killed with SIGKILL while it records a simulated sonar,
// at seeded moments picked by the size the recording has reached on disk,
// and while it archives a log set as it closes. What had reached the disk
// reads back record for record from the killed file; the next start tells of
// the crash once, opens its window and records into the same folder, and no
// killed file is touched or deleted.
#include "ProgramSandbox.h"

#include "ECDLogData/EcdInputFile.h"
#include "ECDLogDataTypes/TgtImg.h"
#include "TestSupport.h"
#include "VqfSimpleReadFile.h"

#include <QFileInfo>
#include <QSettings>

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

namespace {

using namespace programtest;
using Bytes = std::vector<uint8_t>;
using Records = std::vector<Bytes>;

Bytes fileBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray all = file.readAll();
    return Bytes(all.begin(), all.end());
}

void writeBytes(const QString& path, const Bytes& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
}

Records logSetRecords(const QString& file)
{
    Records records;
    VQF::VQF_SimpleReadFile reader(file.toStdString());
    VQF::VqfRecord record;
    while (reader.GetNextRecord(record) == 0u)
        records.push_back(vqftest::storedBytesOf(record));
    return records;
}

void append(Bytes& out, const void* data, size_t size)
{
    const auto* p = static_cast<const uint8_t*>(data);
    out.insert(out.end(), p, p + size);
}

Records ecdRecords(const QString& file)
{
    Records records;
    ecd::EcdInputFile reader(file.toStdString());
    reader.waitForIndex();
    for (uint32_t i = 0; i < reader.info().frameCount; ++i) {
        CTgtImg frame;
        uint32_t durationMs = 0;
        if (!reader.getFrame(i, frame, durationMs))
            break;
        Bytes bytes;
        append(bytes, &frame.m_header.m_pingTime, sizeof frame.m_header.m_pingTime);
        append(bytes, &frame.m_rangeCount, sizeof frame.m_rangeCount);
        append(bytes, &frame.m_beamCount, sizeof frame.m_beamCount);
        append(bytes, &durationMs, sizeof durationMs);
        bytes.insert(bytes.end(), frame.m_pixels.begin(), frame.m_pixels.end());
        records.push_back(std::move(bytes));
    }
    return records;
}

struct Format {
    const char* name;
    int dataFormat;              // the recorder's format setting
    const char* dataExtension;   // the file the records go to
    Records (*read)(const QString&);
};

void PrintTo(const Format& format, std::ostream* out) { *out << format.name; }

// A run that records from its start into `recordings`, with the simulated sonar online.
void prepareRecordingRun(const Sandbox& sandbox, const QString& recordings, int dataFormat)
{
    ASSERT_TRUE(QDir().mkpath(recordings));
    {
        QSettings user(sandbox.userStore(), QSettings::IniFormat);
        user.setValue("app_data/log_on_startup", true);
        user.setValue("app_data/default_folder", recordings);
        user.setValue("app_data/data_format", dataFormat);
    }
    ASSERT_TRUE(QDir().mkpath(sandbox.path() + "/data/Vellmora/Halvorn"));
    QFile project(sandbox.path() + "/data/Vellmora/Halvorn/default.nrp");
    ASSERT_TRUE(project.open(QIODevice::WriteOnly));
    project.write("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<project><application><version>1</version>"
                  "</application><devices><device><type>14</type><id>100</id><enabled>true</enabled>"
                  "<online>true</online></device></devices></project>\n");
}

struct Simulator {
    Simulator()
    {
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(SONARSIM_PROGRAM, {"--ids", "100", "--model", "30", "--interval-ms", "200", "--ping-rate", "20",
                                         "--ping-beams", "256", "--ping-lines", "200", "--ping-transducer-bit", "0",
                                         "--run-time", "900"});
        process.waitForStarted();
    }
    ~Simulator()
    {
        process.terminate();
        process.waitForFinished(30000);
    }
    QProcess process;
};

// The first window with this exact title and at least this width, reading
// the program's output meanwhile: a program whose output pipe is full stops.
std::optional<xtest::TopWindow> waitReading(Program& program, const QString& title, int minimumWidth = 0)
{
    std::optional<xtest::TopWindow> found;
    testsupport::eventually(
        [&] {
            program.errorOutput();
            for (const xtest::TopWindow& window : xtest::topWindows())
                if (window.title == title && window.geometry.width() >= minimumWidth) {
                    found = window;
                    return true;
                }
            return false;
        },
        kWindowWait, 20ms);
    return found;
}

// Closes the crash warning a start after a kill shows; true once the main window is up.
bool passTheCrashWarning(Program& program)
{
    const auto warning = waitReading(program, "Application Warning");
    if (!warning)
        return false;
    const bool closed = testsupport::eventually(
        [&] {
            program.errorOutput();
            for (const xtest::TopWindow& window : xtest::topWindows())
                if (window.id == warning->id) {
                    xtest::requestClose(window.id);
                    return false;
                }
            return true;
        },
        kWindowWait, 200ms);
    return closed && bool(waitReading(program, "Halvorn", kMainWindowWidth));
}

class ProgramKilledWhileRecording : public ::testing::TestWithParam<Format> {};

TEST_P(ProgramKilledWhileRecording, WhatReachedTheDiskReadsBackAndTheNextStartKeepsIt)
{
    constexpr int kKills = 5;
    const Format& format = GetParam();
    Sandbox sandbox;
    const QString recordings = sandbox.path() + "/recordings";
    prepareRecordingRun(sandbox, recordings, format.dataFormat);
    Simulator sonar;
    ASSERT_TRUE(sonar.process.state() == QProcess::Running);

    std::mt19937 random(20261228u + unsigned(format.dataFormat));
    std::map<QString, Bytes> killedFiles;
    for (int kill = 0; kill < kKills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        const qint64 threshold = 2'000 + qint64(random() % 1'500'000);
        Program program(sandbox, {});
        if (kill > 0)
            ASSERT_TRUE(passTheCrashWarning(program)) << program.errorOutput().toStdString();
        QString file;
        Bytes reached;
        ASSERT_TRUE(testsupport::eventually(
            [&] {
                program.errorOutput();
                for (const QString& candidate : filesUnder(recordings, format.dataExtension)) {
                    if (!killedFiles.count(candidate) && QFileInfo(candidate).size() >= threshold) {
                        file = candidate;
                        reached = fileBytes(candidate);
                        return true;
                    }
                }
                return false;
            },
            kWindowWait, 5ms))
            << "threshold " << threshold << "\n" << program.errorOutput().toStdString();
        program.crash();

        const Bytes left = fileBytes(file);
        ASSERT_GE(left.size(), reached.size());
        EXPECT_TRUE(std::equal(reached.begin(), reached.end(), left.begin())) << file.toStdString();
        const QString reachedCopy = sandbox.path() + "/reached" + format.dataExtension;
        writeBytes(reachedCopy, reached);
        const Records before = format.read(reachedCopy);
        const Records after = format.read(file);
        ASSERT_GE(after.size(), before.size()) << file.toStdString();
        for (size_t i = 0; i < before.size(); ++i) {
            ASSERT_EQ(after[i], before[i]) << "record " << i << " of " << file.toStdString();
        }
        if (reached.size() > 400'000) {
            EXPECT_FALSE(before.empty()) << file.toStdString();
        }
        killedFiles[file] = left;
    }

    // The start after the last kill tells of it, records, and closes cleanly;
    // the killed files stay as they were.
    {
        Program program(sandbox, {});
        ASSERT_TRUE(passTheCrashWarning(program)) << program.errorOutput().toStdString();
        ASSERT_TRUE(testsupport::eventually([&] { return program.errorOutput().contains("Recording into "); },
                                            kWindowWait, 20ms))
            << program.errorOutput().toStdString();
        program.signal(SIGTERM);
        const auto code = program.exitCode();
        ASSERT_TRUE(code) << program.errorOutput().toStdString();
        EXPECT_EQ(*code, 0) << program.errorOutput().toStdString();
    }
    for (const auto& [file, bytes] : killedFiles) {
        EXPECT_EQ(fileBytes(file), bytes) << file.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(BothRecorders, ProgramKilledWhileRecording,
                         ::testing::Values(Format {"Ecd", 1, ".ecd", ecdRecords},
                                           Format {"LogSet", 0, ".dat", logSetRecords}),
                         [](const ::testing::TestParamInfo<Format>& info) { return std::string(info.param.name); });

// Killed while it archives the log set as it closes: the recording's files
// are removed only after a whole archive, so they are all still there and
// read back, or the archive holds them whole.
TEST(ProgramKilledWhileArchiving, TheRecordingIsNeverLost)
{
    Sandbox sandbox;
    const QString recordings = sandbox.path() + "/recordings";
    prepareRecordingRun(sandbox, recordings, 0);
    Simulator sonar;
    std::mt19937 random(79u);
    bool killed = false;   // the last run ended by the kill, not by itself
    int killedWhileArchiving = 0;
    for (int kill = 0; kill < 3; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        const QStringList earlierArchives = filesUnder(recordings, ".vqf");
        const QStringList earlierData = filesUnder(recordings, ".dat");
        Program program(sandbox, {});
        if (killed)
            ASSERT_TRUE(passTheCrashWarning(program)) << program.errorOutput().toStdString();
        const qint64 recorded = 500'000 + qint64(random() % 2'000'000);
        QString data;
        ASSERT_TRUE(testsupport::eventually(
            [&] {
                program.errorOutput();
                for (const QString& candidate : filesUnder(recordings, ".dat"))
                    if (!earlierData.contains(candidate) && QFileInfo(candidate).size() >= recorded)
                        data = candidate;
                return !data.isEmpty();
            },
            kWindowWait, 5ms));
        program.signal(SIGTERM);   // closes the window, which archives the recording
        QString archive;
        const auto findArchive = [&] {
            for (const QString& candidate : filesUnder(recordings, ".vqf"))
                if (!earlierArchives.contains(candidate))
                    archive = candidate;
            return !archive.isEmpty();
        };
        ASSERT_TRUE(testsupport::eventually(
            [&] {
                program.errorOutput();
                const bool running = program.running();
                return findArchive() || !running;
            },
            kWindowWait, 1ms));
        killed = program.running();
        program.crash();
        findArchive();
        ASSERT_FALSE(archive.isEmpty()) << program.errorOutput().toStdString();
        if (QFileInfo::exists(data)) {
            // Not archived whole: the data file is all there and reads back.
            EXPECT_FALSE(logSetRecords(data).empty()) << data.toStdString();
            ++killedWhileArchiving;
        } else {
            QProcess unzip;
            unzip.start("unzip", {"-tq", archive});
            ASSERT_TRUE(unzip.waitForFinished(30000));
            EXPECT_EQ(unzip.exitCode(), 0) << "the sources went but the archive is not whole: "
                                           << archive.toStdString();
        }
    }
    RecordProperty("killed_while_archiving", killedWhileArchiving);
}

} // namespace
