// The real program recording a simulated sonar into a folder on a small file
// system that fills up: it tells the user once, naming the folder, stops the
// recording with its file whole, keeps showing the live sonar, and records
// again in that folder once room is made.
#include "RecordingRun.h"

#include "support/SmallFilesystem.h"

#include <QStorageInfo>

#include <gtest/gtest.h>

#include <iostream>

namespace {

using namespace programtest;

struct Format {
    const char* name;
    int dataFormat;              // the recorder's format setting
    const char* dataExtension;   // the file the records go to
    std::string (*fault)(const QString&);
};

void PrintTo(const Format& format, std::ostream* out) { *out << format.name; }

constexpr qint64 kMiB = 1 << 20;

// Fills the folder's file system until `leftFree` bytes are free.
void fillUpTo(const QString& filler, qint64 leftFree)
{
    QFile file(filler);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Append));
    const QByteArray block(int(kMiB), '\x5a');
    qint64 surplus = QStorageInfo(QFileInfo(filler).path()).bytesAvailable() - leftFree;
    while (surplus > 0) {
        const qint64 chunk = std::min<qint64>(surplus, block.size());
        ASSERT_EQ(file.write(block.constData(), chunk), chunk);
        surplus -= chunk;
    }
    file.close();
}

int linesContaining(const QString& text, const QString& part)
{
    int count = 0;
    for (const QString& line : text.split('\n'))
        if (line.contains(part))
            ++count;
    return count;
}

QString readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
}

class ProgramOnAFullDisk : public ::testing::TestWithParam<Format> {};

TEST_P(ProgramOnAFullDisk, TheUserIsToldOnceTheFileStaysWholeAndRecordingStartsAgainWithRoom)
{
    const Format& format = GetParam();
    Sandbox sandbox;
    const QString small = sandbox.path() + "/small";
    // Just over the window's low-space limit: the recording crosses it after a megabyte or two.
    testsupport::SmallFilesystem filesystem(small.toStdString(), "240m");
    const QString filler = small + "/filler";
    fillUpTo(filler, 102 * kMiB);
    const QString recordings = small + "/recordings";
    prepareRecordingRun(sandbox, recordings, format.dataFormat);
    Simulator sonar;
    ASSERT_TRUE(sonar.process.state() == QProcess::Running);

    // The program's ping trace says which pings the window showed.
    const QString trace = sandbox.path() + "/ping-trace.txt";
    QFile(trace).open(QIODevice::WriteOnly);
    Program program(sandbox, {}, {"HALVORN_PING_TRACE=" + trace});
    const QString told = "Recording: insufficient disk space (";
    const QString folderNamed = "MB) in " + recordings;
    ASSERT_TRUE(testsupport::eventually([&] { return program.errorOutput().contains(told); }, kWindowWait, 20ms))
        << program.errorOutput().toStdString();
    const QStringList stopped = filesUnder(recordings, format.dataExtension);
    ASSERT_EQ(stopped.size(), 1) << program.errorOutput().toStdString();
    const QString first = stopped.front();

    // The live sonar is still shown with the disk full.
    const int shownWhenFull = linesContaining(readAll(trace), "shown ");
    ASSERT_TRUE(testsupport::eventually(
        [&] {
            program.errorOutput();
            return linesContaining(readAll(trace), "shown ") >= shownWhenFull + 10;
        },
        kWindowWait, 20ms))
        << shownWhenFull << " pings shown when the disk was full, no more after\n"
        << program.errorOutput().toStdString();
    for (const QString& file : filesUnder(recordings, format.dataExtension))
        ASSERT_EQ(file, first) << "a new recording while the disk is full";

    // Room again: a new file in the same folder.
    ASSERT_TRUE(QFile::remove(filler));
    QString second;
    ASSERT_TRUE(testsupport::eventually(
        [&] {
            program.errorOutput();
            for (const QString& file : filesUnder(recordings, format.dataExtension))
                if (file != first && QFileInfo(file).size() > 300'000)
                    second = file;
            return !second.isEmpty();
        },
        kWindowWait, 20ms))
        << program.errorOutput().toStdString();
    const QString output = program.errorOutput();
    EXPECT_EQ(linesContaining(output, told), 1) << output.toStdString();
    EXPECT_EQ(linesContaining(output, folderNamed), 1) << output.toStdString();
    EXPECT_EQ(linesContaining(output, "Recording again in " + recordings + ": "), 1) << output.toStdString();

    program.signal(SIGTERM);
    const auto code = program.exitCode();
    ASSERT_TRUE(code) << program.errorOutput().toStdString();
    EXPECT_EQ(*code, 0) << program.errorOutput().toStdString();
    // The GUI loop kept turning while the disk was full (a stall, not the
    // slowness of software painting under the sanitizers on a loaded
    // machine, which reaches 4-5 s), and the GUI thread never waited on the
    // disk for long, the close included: its project file and settings store
    // are written by the disk worker. Its waits on a device or a lock of the
    // program's fail the run too (Program's end); those inside the software
    // rasteriser (50-250 ms on a loaded machine) are reported here, not failed.
    const auto longest = longestGuiAnswer(program.errorOutput());
    ASSERT_TRUE(longest) << program.errorOutput().toStdString();
    EXPECT_LT(*longest, 10000) << program.errorOutput().toStdString();
    const auto onTheDisk = longestGuiWaitOnTheDisk(program.errorOutput());
    ASSERT_TRUE(onTheDisk) << program.errorOutput().toStdString();
    EXPECT_LT(*onTheDisk, 50) << blockedWaits(program.errorOutput()).join("\n").toStdString();
    std::cout << "longest GUI loop answer " << *longest << " ms; longest GUI wait on the disk " << *onTheDisk
              << " ms; blocked GUI waits: "
              << blockedWaits(program.errorOutput()).join(" | ").toStdString() << std::endl;
    // Both files are whole: a log set in its archive once the archive is whole.
    for (const QString& file : {first, second}) {
        const QString kept = QFileInfo::exists(file) ? file : fromArchive(file, sandbox.path());
        ASSERT_FALSE(kept.isEmpty()) << file.toStdString() << " is gone and in no archive";
        EXPECT_EQ(format.fault(kept), "") << file.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(BothRecorders, ProgramOnAFullDisk,
                         ::testing::Values(Format {"Ecd", 1, ".ecd", ecdFileFault},
                                           Format {"LogSet", 0, ".dat", logSetFileFault}),
                         [](const ::testing::TestParamInfo<Format>& info) { return std::string(info.param.name); });

} // namespace
