// The real program recording a simulated sonar into a folder on a small file
// system that fills up: it tells the user once, naming the folder, stops the
// recording with its file whole, keeps showing the live sonar, and records
// again in that folder once room is made. Once at the window's low-space
// limit; and once with a disk that fills between two of the window's looks
// at its space, where the log-set writer stops on the full disk: its one
// line names the file and the records it holds, which is what the file holds.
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
// A GUI loop that does not answer for a minute has hung; a slow machine's painting takes seconds.
constexpr int kGuiHangMs = 60000;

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
    // The GUI loop kept turning while the disk was full: the live sonar was
    // shown on (above). The GUI thread never waited on the disk for long, the
    // close included: its project file and settings store are written by the
    // disk worker. Its waits on a device or a lock of the program's fail the
    // run too (Program's end); those inside the software rasteriser are
    // reported here, not failed. How long the loop took at most to answer
    // depends on the machine's load (painting under the sanitizers reaches
    // 4-5 s on a loaded machine, 11.5 s at a load of 50-68 beside builds and
    // fuzzers), so only a hang fails here.
    const auto longest = longestGuiAnswer(program.errorOutput());
    ASSERT_TRUE(longest) << program.errorOutput().toStdString();
    EXPECT_LT(*longest, kGuiHangMs) << program.errorOutput().toStdString();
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

// What the independent byte reader counts in a log set's data file, up to its last whole record.
struct ByteCount {
    qint64 records = -1;
    qint64 images = -1;
    QString line;
};

ByteCount byteCount(const QString& data)
{
    QProcess reader;
    reader.start("python3", {LOGSET_COUNTS, "--cut-short", data});
    ByteCount counted;
    if (!reader.waitForFinished(60000) || reader.exitCode() != 0)
        return counted;
    counted.line = QString::fromUtf8(reader.readAllStandardOutput()).trimmed();
    // "records N node:kind=N ... images node=N ... statuses node=N ... video device=N ..."
    counted.records = counted.images = 0;
    QString section;
    const QStringList words = counted.line.split(' ', Qt::SkipEmptyParts);
    for (int i = 0; i < words.size(); ++i) {
        const QString& word = words[i];
        if (word == "records" || word == "images" || word == "statuses" || word == "video") {
            section = word;
            if (section == "records" && i + 1 < words.size())
                counted.records += words[++i].toLongLong();
            continue;
        }
        if (section == "records" || !word.contains('='))
            continue;
        const qint64 n = word.section('=', 1).toLongLong();
        counted.records += n;
        if (section == "images")
            counted.images += n;
    }
    return counted;
}

QString lineContaining(const QString& text, const QString& part)
{
    for (const QString& line : text.split('\n'))
        if (line.contains(part))
            return line;
    return {};
}

// The path in a line between two marks, cleaned: the window hands the
// recorder its folder with a closing "/", which the writer's names keep.
QString pathBetween(const QString& line, const QString& before, const QString& after)
{
    const int from = line.indexOf(before);
    const int to = line.indexOf(after, from + before.size());
    return from < 0 || to < 0 ? QString() : QDir::cleanPath(line.mid(from + before.size(), to - from - before.size()));
}

qint64 numberAfter(const QString& text, const QString& mark)
{
    const int at = text.indexOf(mark);
    if (at < 0)
        return -1;
    QString digits;
    for (int i = at + mark.size(); i < text.size() && text[i].isDigit(); ++i)
        digits += text[i];
    return digits.isEmpty() ? -1 : digits.toLongLong();
}

// The disk fills between two of the window's looks at its space: the
// log-set writer stops on the full disk, and its line is the one the user
// is told, once; the stopped set holds what the line says, the log counts
// it the same way, and it opens by its description, written as it started;
// room made, the window records again in the same folder.
TEST(ProgramLogSetOnAFullDisk, TheWriterStopsWithOneLineCountedAsWrittenAndTheWindowRecordsAgainWithRoom)
{
    Sandbox sandbox;
    const QString small = sandbox.path() + "/small";
    testsupport::SmallFilesystem filesystem(small.toStdString(), "240m");
    // Above the window's low-space limit: it records on.
    const QString filler = small + "/filler";
    fillUpTo(filler, 150 * kMiB);
    const QString recordings = small + "/recordings";
    prepareRecordingRun(sandbox, recordings, 0);
    Simulator sonar;
    ASSERT_TRUE(sonar.process.state() == QProcess::Running);

    Program program(sandbox, {});
    // Recording: its description is on disk, and records follow it. The
    // window has the writer's first report ("Recording into"): that report
    // is the writer's first look at the space, its next at most every half
    // minute, so a disk filled before it would be told as low space.
    ASSERT_TRUE(testsupport::eventually(
        [&] {
            const bool reported = program.errorOutput().contains("Recording into " + recordings);
            const QStringList data = filesUnder(recordings, ".dat");
            return reported && !filesUnder(recordings, ".cfg").isEmpty() && data.size() == 1 &&
                   QFileInfo(data.front()).size() > 100'000;
        },
        kWindowWait, 20ms))
        << program.errorOutput().toStdString();
    // Nothing left, in one step: the writer's next write is refused, and no
    // look at the space meanwhile sees a figure between roomy and full.
    filesystem.fillNow();
    const QString closed = "Log set closed: ";
    ASSERT_TRUE(testsupport::eventually([&] { return program.errorOutput().contains(closed); }, kWindowWait, 20ms))
        << program.errorOutput().toStdString();
    const QString told = "disk full at " + recordings + "/";
    const QString line = lineContaining(program.errorOutput(), told);
    ASSERT_FALSE(line.isEmpty()) << program.errorOutput().toStdString();
    const QStringList stopped = filesUnder(recordings, ".dat");
    ASSERT_EQ(stopped.size(), 1) << program.errorOutput().toStdString();
    const QString first = stopped.front();
    EXPECT_EQ(pathBetween(line, "disk full at ", ": recording stopped after "), first) << line.toStdString();
    const ByteCount firstCount = byteCount(first);
    EXPECT_EQ(numberAfter(line, ": recording stopped after "), firstCount.records) << firstCount.line.toStdString();
    const QString closing = lineContaining(program.errorOutput(), closed + QString::number(firstCount.records) +
                                                                      " records written (" +
                                                                      QString::number(firstCount.images) + " images) to ");
    EXPECT_EQ(pathBetween(closing, " images) to ", ";"), first)
        << firstCount.line.toStdString() << "\n" << program.errorOutput().toStdString();
    EXPECT_TRUE(closing.contains(" for the full disk")) << closing.toStdString();
    EXPECT_GT(firstCount.images, 0);
    EXPECT_EQ(dataFileNamedBy(descriptionOf(first)), QFileInfo(first).fileName());
    // The window's status line as it tells of the full disk, for a person to look at.
    ASSERT_TRUE(testsupport::eventually([&] { return program.errorOutput().contains("Recording: disk full at "); },
                                        kWindowWait, 20ms))
        << program.errorOutput().toStdString();
    if (const auto window = waitReading(program, "Halvorn", kMainWindowWidth)) {
        QDir().mkpath(HALVORN_TEST_ARTEFACTS "/mainwindow");
        xtest::grab(window->id).save(HALVORN_TEST_ARTEFACTS "/mainwindow/full-disk-status-line.png");
    }

    // Room again: a new set in the same folder.
    filesystem.makeRoom();
    ASSERT_TRUE(QFile::remove(filler));
    ASSERT_TRUE(testsupport::eventually(
        [&] { return program.errorOutput().contains("Recording again in " + recordings + ": "); }, kWindowWait, 20ms))
        << program.errorOutput().toStdString();
    QString second;
    ASSERT_TRUE(testsupport::eventually(
        [&] {
            program.errorOutput();
            for (const QString& file : filesUnder(recordings, ".dat"))
                if (file != first && QFileInfo(file).size() > 300'000)
                    second = file;
            return !second.isEmpty();
        },
        kWindowWait, 20ms))
        << program.errorOutput().toStdString();
    EXPECT_EQ(dataFileNamedBy(descriptionOf(second)), QFileInfo(second).fileName());
    program.signal(SIGTERM);
    const auto code = program.exitCode();
    ASSERT_TRUE(code) << program.errorOutput().toStdString();
    EXPECT_EQ(*code, 0) << program.errorOutput().toStdString();
    const QString output = program.errorOutput();
    // Told once: the writer's line is the window's notice; no low-space
    // notice beside it, no write failure.
    EXPECT_EQ(linesContaining(output, "Recording: disk full at "), 1) << output.toStdString();
    EXPECT_EQ(linesContaining(output, "disk full at "), 2) << "the back end's own line, and the notice";
    EXPECT_EQ(linesContaining(output, "Recording: insufficient disk space"), 0) << output.toStdString();
    EXPECT_EQ(linesContaining(output, "Failed to log data in "), 0) << output.toStdString();
    const auto longest = longestGuiAnswer(output);
    ASSERT_TRUE(longest) << output.toStdString();
    EXPECT_LT(*longest, kGuiHangMs);
    // The second set is whole, in its archive once that is whole.
    const QString kept = QFileInfo::exists(second) ? second : fromArchive(second, sandbox.path());
    ASSERT_FALSE(kept.isEmpty()) << second.toStdString() << " is gone and in no archive";
    EXPECT_EQ(logSetFileFault(kept), "") << second.toStdString();
}

} // namespace
