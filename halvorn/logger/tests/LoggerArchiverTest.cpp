// The archive of a finished recording: entries with names relative to the
// archive's folder that independent tools accept, the progress in file
// operations, and the sources removed only once the archive holds them whole,
// which a disk that fills while the archive is written never lets happen.

#include "logger/archive/LoggerArchiverWorker.h"

#include "mainwindow/startup/MetaTypes.h"

#include "support/SmallFilesystem.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <random>
#include <string>
#include <tuple>
#include <vector>

using gui::LoggerArchiverWorker;

namespace {

// Keeps every signal of a run in the order of its kind, so that one sent twice or not at all shows
// up in a comparison. The order between different kinds is not recorded.
struct ArchiveRun {
    std::vector<std::tuple<int, int>> progress;
    std::vector<bool> finished;
    std::vector<std::string> archiving;
};

// Runs the worker directly on the calling thread. The connections name no receiver, so the lambdas
// are called at once by the emitting code, and all that archive() emits is recorded when it
// returns.
ArchiveRun archive(const std::string& target, const std::vector<std::string>& files, bool removeSources)
{
    ArchiveRun run;
    LoggerArchiverWorker worker(target, files, removeSources);
    QObject::connect(&worker, &LoggerArchiverWorker::progress,
                     [&](std::string, int op, int total) { run.progress.emplace_back(op, total); });
    QObject::connect(&worker, &LoggerArchiverWorker::finished,
                     [&](std::string name, bool ok) {
                         EXPECT_EQ(name, target);
                         run.finished.push_back(ok);
                     });
    QObject::connect(&worker, &LoggerArchiverWorker::archiving,
                     [&](std::string name) { run.archiving.push_back(name); });
    worker.archive();
    return run;
}

// Fills the file with a pattern that repeats every 251 bytes: 0, 7, 14 and so on, with 252 % 251 =
// 1 at i = 36. Zero bytes gives an empty file. A failed assertion leaves only this helper; the
// caller goes on with the failure recorded.
void writeFile(const QString& path, int bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QByteArray data(bytes, '\0');
    for (int i = 0; i < bytes; ++i)
        data[i] = static_cast<char>((i * 7) % 251);
    file.write(data);
}

// The tool's exit code and its standard output.
std::pair<int, QString> runTool(const QString& program, const QStringList& arguments)
{
    // A tool that cannot be started or runs longer than a minute gives -1, so a machine without
    // unzip or python3 fails the test instead of passing it unchecked.
    QProcess tool;
    tool.start(program, arguments);
    if (!tool.waitForFinished(60000))
        return {-1, QString()};
    return {tool.exitCode(), QString::fromUtf8(tool.readAllStandardOutput())};
}

// The three sources cover a file with data, an empty one and one in a subfolder. All are far below
// 30 MiB and so count as one operation each, on which the expected progress rests.
class LoggerArchiverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        app::registerMetaTypes();
        ASSERT_TRUE(dir.isValid());
        writeFile(path("data_0001.dat"), 300000);
        writeFile(path("0001.cfg"), 0);
        ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
        writeFile(path("sub/settings_070509.xml"), 1234);
    }
    QString path(const QString& name) const { return dir.path() + "/" + name; }
    std::vector<std::string> sources() const
    {
        return {path("data_0001.dat").toStdString(), path("0001.cfg").toStdString(),
                path("sub/settings_070509.xml").toStdString()};
    }

    QTemporaryDir dir;
};

TEST_F(LoggerArchiverTest, TheSetIsArchivedWholeThenItsSourcesAreRemoved)
{
    // The archive is made in the folder of its sources, so their entry names are expected to be
    // their paths below it, "sub/" included.
    const std::string target = path("log_0001.vqf").toStdString();
    const ArchiveRun run = archive(target, sources(), true);
    EXPECT_EQ(run.archiving, std::vector<std::string> {target});
    // Three files of one operation each, and one more each for the removal.
    EXPECT_EQ(run.progress, (std::vector<std::tuple<int, int>> {{0, 6}, {1, 6}, {2, 6}, {3, 6}, {4, 6}, {5, 6},
                                                               {6, 6}, {6, 6}}));
    EXPECT_EQ(run.finished, std::vector<bool> {true});

    // unzip -t unpacks every entry in memory and compares its checksum, which proves the content
    // and not only the list of names.
    const auto [testCode, testOutput] = runTool("unzip", {"-t", QString::fromStdString(target)});
    EXPECT_EQ(testCode, 0) << testOutput.toStdString();
    const auto [listCode, names] = runTool(
        "python3", {"-c", "import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1])\n"
                          "print(','.join(i.filename + ':' + str(i.file_size) + ':' + str(i.compress_type) for i in z.infolist()))",
                    QString::fromStdString(target)});
    EXPECT_EQ(listCode, 0);
    // The entries are expected by name, not in the order of sources(). The numbers are the
    // unpacked size and the method, where 8 is deflate, also for the empty file. trimmed() takes
    // off the line end that print adds.
    EXPECT_EQ(names.trimmed(), "0001.cfg:0:8,data_0001.dat:300000:8,sub/settings_070509.xml:1234:8");
    for (const std::string& source : sources())
        EXPECT_FALSE(QFile::exists(QString::fromStdString(source))) << source;
}

TEST_F(LoggerArchiverTest, SourcesAreKeptWhenTheArchiveDoesNotHoldThemWhole)
{
    // A listed file that cannot be read is not in the archive: nothing is removed.
    std::vector<std::string> files = sources();
    files.push_back(path("missing.dat").toStdString());
    // Removal is asked for, so the sources can remain only because the run failed.
    const ArchiveRun run = archive(path("log_0001.vqf").toStdString(), files, true);
    EXPECT_EQ(run.finished, std::vector<bool> {false});   // told as the failure it is
    // Even a failed run must end its progress at the full count, so that a display does not stop
    // halfway.
    EXPECT_EQ(std::get<0>(run.progress.back()), std::get<1>(run.progress.back()));
    for (const std::string& source : sources())
        EXPECT_TRUE(QFile::exists(QString::fromStdString(source))) << source;

    // Without removal the files stay and the progress counts the entries only.
    const ArchiveRun kept = archive(path("log_0002.vqf").toStdString(), sources(), false);
    // The full count is expected twice at the end, just as {6, 6} is with removal. This run needs
    // the sources that the failed run before it left in place.
    EXPECT_EQ(kept.progress, (std::vector<std::tuple<int, int>> {{0, 3}, {1, 3}, {2, 3}, {3, 3}, {3, 3}}));
    EXPECT_EQ(kept.finished, std::vector<bool> {true});
    for (const std::string& source : sources())
        EXPECT_TRUE(QFile::exists(QString::fromStdString(source))) << source;
}

TEST_F(LoggerArchiverTest, AnArchiveThatCannotBeCreatedFailsAndTouchesNothing)
{
    // The missing folders are not to be created for the archive. The run must fail before any
    // progress is reported.
    const ArchiveRun run = archive(path("no/such/folder/log.vqf").toStdString(), sources(), true);
    EXPECT_EQ(run.finished, std::vector<bool> {false});
    EXPECT_TRUE(run.progress.empty());
    for (const std::string& source : sources())
        EXPECT_TRUE(QFile::exists(QString::fromStdString(source))) << source;

    // Nothing to archive: no signal at all.
    const ArchiveRun nothing = archive(path("log.vqf").toStdString(), {}, true);
    // With an empty list finished never comes, so a caller that waits for it must not start a
    // worker without files.
    EXPECT_TRUE(nothing.archiving.empty());
    EXPECT_TRUE(nothing.finished.empty());
}

// Does without the fixture, because the sources have to lie on the small file system together with
// the archive.
TEST(LoggerArchiverOnAFullDisk, TheFailureIsToldAndNoSourceIsRemoved)
{
    app::registerMetaTypes();
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString small = scratch.path() + "/small";
    // Declared after scratch and so destroyed before it, which ends its use of the folder before
    // the temporary directory is removed.
    testsupport::SmallFilesystem filesystem(small.toStdString(), "2m");
    // Data that does not compress: its archive cannot fit beside it.
    QByteArray data(1'200'000, '\0');
    // The fixed seed gives the same bytes in every run. With 1.2 million bytes of data and an
    // archive of about the same size, some 2.4 million would be needed.
    std::mt19937 random(79u);
    for (char& byte : data)
        byte = static_cast<char>(random());
    const struct {
        QString name;
        QByteArray bytes;
    } sources[] = {{"data_0001.dat", data}, {"0001.cfg", QByteArray("<config/>")}, {"settings_070509.xml", QByteArray(1234, 'x')}};
    std::vector<std::string> files;
    for (const auto& source : sources) {
        // The file object ends with each round, which flushes and closes the file before the
        // archiver reads it.
        QFile file(small + "/" + source.name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(source.bytes), source.bytes.size());
        files.push_back(file.fileName().toStdString());
    }
    const ArchiveRun run = archive((small + "/log_0001.vqf").toStdString(), files, true);
    EXPECT_EQ(run.finished, std::vector<bool> {false});
    for (const auto& source : sources) {
        QFile file(small + "/" + source.name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << source.name.toStdString();
        // Compared inside EXPECT_TRUE so that a failure prints the name and not more than a
        // million bytes.
        EXPECT_TRUE(file.readAll() == source.bytes) << source.name.toStdString();
    }
}

// The size is divided by 30 MiB and rounded down: 70 MiB gives 2, and one byte less than 90 MiB
// still gives 2. An empty file counts as 1, so it too moves the progress on.
TEST(LoggerArchiverOperations, OneOperationPer30MiBAtLeastOne)
{
    EXPECT_EQ(LoggerArchiverWorker::operationsOf(0), 1);
    EXPECT_EQ(LoggerArchiverWorker::operationsOf(10ULL << 20), 1);
    EXPECT_EQ(LoggerArchiverWorker::operationsOf(60ULL << 20), 2);
    EXPECT_EQ(LoggerArchiverWorker::operationsOf(70ULL << 20), 2);
    EXPECT_EQ(LoggerArchiverWorker::operationsOf((90ULL << 20) - 1), 2);
}

} // namespace
