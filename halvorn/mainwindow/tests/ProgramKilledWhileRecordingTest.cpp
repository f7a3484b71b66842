// The real program killed with SIGKILL while it records a simulated sonar,
// at seeded moments picked by the size the recording has reached on disk,
// and while it archives a log set as it closes. What had reached the disk
// reads back record for record from the killed file, a log set opens by its
// description written as it started; the next start tells of
// the crash once and of the interrupted recording's folder once, opens its
// window and records into the same folder, and no killed file is touched or
// deleted; the start after a clean end tells of neither. Killed again as its
// recording moves from one file to the next: the files it had finished are
// whole.
#include "RecordingRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>

namespace {

using namespace programtest;

struct Format {
    const char* name;
    int dataFormat;              // the recorder's format setting
    const char* dataExtension;   // the file the records go to
    Records (*read)(const QString&);
};

void PrintTo(const Format& format, std::ostream* out) { *out << format.name; }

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
    QString lastKilled;
    for (int kill = 0; kill < kKills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        const qint64 threshold = 2'000 + qint64(random() % 1'500'000);
        Program program(sandbox, {});
        if (kill > 0) {
            ASSERT_TRUE(passTheCrashWarning(program)) << program.errorOutput().toStdString();
            ASSERT_TRUE(toldOfInterruptedRecording(program, {QFileInfo(lastKilled).path(), recordings}))
                << program.errorOutput().toStdString();
        }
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
        lastKilled = file;
        // A killed log set opens by the description it was given as it started.
        if (format.dataFormat == 0) {
            EXPECT_EQ(dataFileNamedBy(descriptionOf(file)), QFileInfo(file).fileName()) << file.toStdString();
        }
    }

    // The start after the last kill tells of it, records, and closes cleanly;
    // the killed files stay as they were.
    {
        Program program(sandbox, {});
        ASSERT_TRUE(passTheCrashWarning(program)) << program.errorOutput().toStdString();
        ASSERT_TRUE(toldOfInterruptedRecording(program, {QFileInfo(lastKilled).path(), recordings}))
            << program.errorOutput().toStdString();
        ASSERT_TRUE(testsupport::eventually([&] { return program.errorOutput().contains("Recording into "); },
                                            kWindowWait, 20ms))
            << program.errorOutput().toStdString();
        program.signal(SIGTERM);
        const auto code = program.exitCode();
        ASSERT_TRUE(code) << program.errorOutput().toStdString();
        EXPECT_EQ(*code, 0) << program.errorOutput().toStdString();
    }
    // After that clean end, neither the crash nor the recording is told of again.
    {
        Program program(sandbox, {});
        ASSERT_TRUE(waitReading(program, "Halvorn", kMainWindowWidth)) << program.errorOutput().toStdString();
        EXPECT_TRUE(toldOfNoInterruptedRecording(program)) << program.errorOutput().toStdString();
        for (const xtest::TopWindow& window : xtest::topWindows())
            EXPECT_NE(window.title, "Application Warning");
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

struct RotationFormat {
    Format format;
    std::string (*fault)(const QString&);   // nothing for a whole file
};

void PrintTo(const RotationFormat& rotation, std::ostream* out) { *out << rotation.format.name; }

class ProgramKilledWhileRotating : public ::testing::TestWithParam<RotationFormat> {};

// Each kill comes at a seeded moment near the start of the run's second
// file: as it appears, once it holds a few records, or as the first is about
// to fill.
TEST_P(ProgramKilledWhileRotating, TheFinishedFilesAreWholeAndTheOpenOneReadsBack)
{
    constexpr int kKills = 4;
    constexpr int kFileSizeMB = 2;
    constexpr qint64 kFileBytes = qint64(kFileSizeMB) << 20;
    const Format& format = GetParam().format;
    Sandbox sandbox;
    const QString recordings = sandbox.path() + "/recordings";
    prepareRecordingRun(sandbox, recordings, format.dataFormat, kFileSizeMB);
    Simulator sonar;
    ASSERT_TRUE(sonar.process.state() == QProcess::Running);

    std::mt19937 random(20261228u + 7u * unsigned(format.dataFormat));
    std::map<QString, Bytes> killedFiles;
    for (int kill = 0; kill < kKills; ++kill) {
        constexpr int fileIndex = 1;                                  // the run's second file
        const qint64 offset = qint64(random() % 250'000) - 150'000;   // bytes into it, or before its start
        SCOPED_TRACE("kill " + std::to_string(kill) + " at offset " + std::to_string(offset));
        Program program(sandbox, {});
        if (kill > 0) {
            ASSERT_TRUE(passTheCrashWarning(program)) << program.errorOutput().toStdString();
        }
        QStringList runFiles;   // in the order they appeared
        QString reachedFile;
        Bytes reached;
        ASSERT_TRUE(testsupport::eventually(
            [&] {
                program.errorOutput();
                for (const QString& candidate : filesUnder(recordings, format.dataExtension))
                    if (!killedFiles.count(candidate) && !runFiles.contains(candidate))
                        runFiles << candidate;
                if (runFiles.isEmpty())
                    return false;
                const bool due =
                    offset >= 0 ? runFiles.size() > fileIndex && QFileInfo(runFiles[fileIndex]).size() >= offset
                                : runFiles.size() > fileIndex ||
                                      (runFiles.size() == fileIndex &&
                                       QFileInfo(runFiles.back()).size() >= kFileBytes + offset);
                if (due) {
                    reachedFile = runFiles.back();
                    reached = fileBytes(reachedFile);
                }
                return due;
            },
            kWindowWait, 2ms))
            << program.errorOutput().toStdString();
        program.crash();
        for (const QString& candidate : filesUnder(recordings, format.dataExtension))
            if (!killedFiles.count(candidate) && !runFiles.contains(candidate))
                runFiles << candidate;

        std::string listing;
        for (const QString& file : runFiles)
            listing += "\n  " + file.toStdString() + " " + std::to_string(QFileInfo(file).size());
        const QString open = runFiles.back();
        for (const QString& finished : runFiles.mid(0, runFiles.size() - 1)) {
            // A finished log set is archived beside it and removed once the archive is whole.
            const QString kept = QFileInfo::exists(finished) ? finished : fromArchive(finished, sandbox.path());
            ASSERT_FALSE(kept.isEmpty()) << finished.toStdString() << " is gone and in no archive, of" << listing;
            EXPECT_EQ(GetParam().fault(kept), "") << finished.toStdString() << " of" << listing;
            EXPECT_LE(QFileInfo(finished).size(), kFileBytes) << finished.toStdString();
        }
        // What the file being written held just before the kill is still there,
        // record for record (in its archive when it was finished meanwhile).
        const QString reachedKept =
            QFileInfo::exists(reachedFile) ? reachedFile : fromArchive(reachedFile, sandbox.path());
        const Bytes left = fileBytes(reachedKept);
        ASSERT_GE(left.size(), reached.size()) << reachedFile.toStdString();
        EXPECT_TRUE(std::equal(reached.begin(), reached.end(), left.begin())) << reachedFile.toStdString();
        const QString reachedCopy = sandbox.path() + "/reached" + format.dataExtension;
        writeBytes(reachedCopy, reached);
        const Records before = format.read(reachedCopy);
        const Records after = format.read(reachedKept);
        ASSERT_GE(after.size(), before.size()) << reachedFile.toStdString();
        for (size_t i = 0; i < before.size(); ++i) {
            ASSERT_EQ(after[i], before[i]) << "record " << i << " of " << reachedFile.toStdString();
        }
        for (const QString& file : runFiles)
            killedFiles[file] = fileBytes(file);
    }

    Program program(sandbox, {});
    ASSERT_TRUE(passTheCrashWarning(program)) << program.errorOutput().toStdString();
    ASSERT_TRUE(testsupport::eventually([&] { return program.errorOutput().contains("Recording into "); },
                                        kWindowWait, 20ms))
        << program.errorOutput().toStdString();
    program.signal(SIGTERM);
    const auto code = program.exitCode();
    ASSERT_TRUE(code) << program.errorOutput().toStdString();
    EXPECT_EQ(*code, 0) << program.errorOutput().toStdString();
    for (const auto& [file, bytes] : killedFiles) {
        EXPECT_EQ(fileBytes(file), bytes) << file.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(BothRecorders, ProgramKilledWhileRotating,
                         ::testing::Values(RotationFormat {{"Ecd", 1, ".ecd", ecdRecords}, ecdFileFault},
                                           RotationFormat {{"LogSet", 0, ".dat", logSetRecords}, logSetFileFault}),
                         [](const ::testing::TestParamInfo<RotationFormat>& info) {
                             return std::string(info.param.format.name);
                         });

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
        if (killed) {
            ASSERT_TRUE(passTheCrashWarning(program)) << program.errorOutput().toStdString();
        }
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
