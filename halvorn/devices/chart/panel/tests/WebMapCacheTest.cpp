// The tile cache: its size measured on a worker thread equals what the file
// system's own tools count, and clearing deletes only inside the folder.
#include "devices/chart/panel/WebMapCache.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QTemporaryDir>
#include <QThread>

namespace gui {
namespace {

void writeBytes(const QString& path, int size)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(size, 'x'));
}

// The sizes of the regular files below the folder as find reports them.
qint64 findSum(const QString& folder)
{
    QProcess find;
    find.start("find", {folder, "-type", "f", "-printf", "%s\\n"});
    EXPECT_TRUE(find.waitForFinished(30000));
    qint64 total = 0;
    for (const QByteArray& line : find.readAllStandardOutput().split('\n'))
        total += line.toLongLong();
    return total;
}

class TileCache : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        cache = root.filePath("tiles");
        outside = root.filePath("documents");
        writeBytes(cache + "/17/65536/43000.png", 1500);
        writeBytes(cache + "/17/65536/43001.png", 70000);
        writeBytes(cache + "/16/.hidden.png", 333);
        writeBytes(cache + "/index", 12);
        writeBytes(outside + "/keep.txt", 4096);
        writeBytes(outside + "/deep/keep2.txt", 10);
        QFile::link(outside, cache + "/to-documents");
        QFile::link(outside + "/keep.txt", cache + "/17/keep-link");
    }
    QTemporaryDir root;
    QString cache, outside;
};

TEST_F(TileCache, TheSizeIsMeasuredOnAWorkerAndMatchesFind)
{
    GoogleMapsCacheCheck check;
    QSignalSpy done(&check, &GoogleMapsCacheCheck::cacheCheckComplete);
    QThread* reportedOn = nullptr;
    QObject::connect(&check, &GoogleMapsCacheCheck::cacheCheckComplete, &check,
                     [&reportedOn] { reportedOn = QThread::currentThread(); });
    check.check(cache);
    // The spy hears the worker's emission at once; the panel's own slot runs later, queued.
    ASSERT_TRUE(QTest::qWaitFor([&reportedOn] { return reportedOn != nullptr; }, 30000));
    check.wait();
    ASSERT_EQ(done.count(), 1);
    const qint64 expected = findSum(cache);
    EXPECT_EQ(done.at(0).at(0).toLongLong(), expected);
    EXPECT_EQ(expected, 1500 + 70000 + 333 + 12) << "links are not followed";
    EXPECT_EQ(reportedOn, QThread::currentThread()) << "delivered to the panel's thread";

    EXPECT_EQ(getCacheSize(root.filePath("absent")), 0);
    EXPECT_EQ(getCacheSize(QString()), 0);
}

TEST_F(TileCache, ClearingDeletesOnlyInsideTheCacheFolder)
{
    ASSERT_TRUE(clearCacheFolder(cache));
    EXPECT_TRUE(QDir(cache).exists()) << "the folder itself stays";
    EXPECT_TRUE(QDir(cache).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_TRUE(QFile::exists(outside + "/keep.txt")) << "a link's target is not deleted";
    EXPECT_TRUE(QFile::exists(outside + "/deep/keep2.txt"));
    EXPECT_EQ(getCacheSize(cache), 0);
}

TEST_F(TileCache, FoldersThatAreNoCacheAreRefused)
{
    const QString home = QDir::homePath();
    const struct {
        QString folder;
        bool clearable;
    } cases[] = {
        {cache, true},
        {QString(), false},
        {"   ", false},
        {"/", false},
        {home, false},
        {QFileInfo(home).absolutePath(), false},   // above the home folder
        {root.filePath("absent"), false},
        {cache + "/to-documents", false},           // a link leading out
        {root.filePath("documents/keep.txt"), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isClearableCacheFolder(c.folder), c.clearable) << c.folder.toStdString();
    // A refused folder is left as it was.
    EXPECT_FALSE(clearCacheFolder(cache + "/to-documents"));
    EXPECT_TRUE(QFile::exists(outside + "/keep.txt"));
}

} // namespace
} // namespace gui
