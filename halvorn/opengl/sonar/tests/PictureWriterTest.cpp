// The view's picture writer: numbered JPEG files written on its own thread in
// the order handed in, read back by ffprobe; failures (a missing or
// unwritable folder, a file the file system refuses to let grow) reported to
// the user and never counted as written; the owner's thread free while a
// picture is being written; every picture handed in finished when it goes.
#include "opengl/sonar/PictureWriter.h"

#include "application/project/Notification.h"
#include "application/testsupport/NotificationSink.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/resource.h>

#include <condition_variable>
#include <csignal>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace opengl {
namespace {

QImage greyPicture(int width, int height, int value)
{
    QImage grey(width, height, QImage::Format_Grayscale8);
    grey.fill(value);
    return grey;
}

// What ffprobe reads of a picture file: "codec,width,height".
QString probe(const QString& path)
{
    QProcess ffprobe;
    ffprobe.start(QStringLiteral("ffprobe"), {"-v", "error", "-show_entries", "stream=codec_name,width,height", "-of",
                                              "csv=p=0", path});
    if (!ffprobe.waitForFinished(120000) || ffprobe.exitCode() != 0)
        return QStringLiteral("unreadable: ") + QString::fromUtf8(ffprobe.readAllStandardError());
    return QString::fromUtf8(ffprobe.readAllStandardOutput()).trimmed();
}

using apptest::NotificationSink;

// Holds the writer before each picture until opened.
class Gate {
public:
    void hold()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        ++m_arrived;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_open; });
    }
    void waitForArrival()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_arrived > 0; });
    }
    void open()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_arrived = 0;
    bool m_open = false;
};

class PictureWriterTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString file(const char* name) const { return QDir(dir.path()).filePath(QLatin1String(name)); }
    QTemporaryDir dir;
};

TEST_F(PictureWriterTest, PicturesAreWrittenInTheirOrderNumberedOnWithoutOverwriting)
{
    // An earlier collection's image1.jpg stays as it was.
    {
        QFile earlier(file("image1.jpg"));
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier");
    }
    PictureWriter writer;
    std::vector<PictureWriteResult> results;
    QObject::connect(&writer, &PictureWriter::pictureWritten,
                     [&results](const PictureWriteResult& result) { results.push_back(result); });
    writer.write(PictureSeries::extracted, greyPicture(16, 8, 200), dir.path());
    writer.write(PictureSeries::extracted, greyPicture(24, 8, 40), dir.path());
    writer.write(PictureSeries::extracted, greyPicture(32, 8, 40), dir.path());
    EXPECT_EQ(writer.pending(), 3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return writer.pending() == 0; }, 60000));
    ASSERT_EQ(results.size(), 3u);
    const QStringList names = {"image0.jpg", "image2.jpg", "image3.jpg"};
    for (std::size_t i = 0; i < results.size(); ++i) {
        EXPECT_TRUE(results[i].written) << results[i].error.toStdString();
        EXPECT_EQ(results[i].path, QDir(dir.path()).filePath(names[int(i)]));
    }
    EXPECT_EQ(writer.next(PictureSeries::extracted), 4);
    EXPECT_EQ(writer.next(PictureSeries::training), 0) << "each series numbers on by itself";
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name),
              QStringList({"image0.jpg", "image1.jpg", "image2.jpg", "image3.jpg"}));
    QFile earlier(file("image1.jpg"));
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), QByteArray("earlier"));
    // In the order handed in: the widths tell the pictures apart.
    EXPECT_EQ(probe(file("image0.jpg")), "mjpeg,16,8");
    EXPECT_EQ(probe(file("image2.jpg")), "mjpeg,24,8");
    EXPECT_EQ(probe(file("image3.jpg")), "mjpeg,32,8");
    const QImage read(file("image0.jpg"));
    EXPECT_NEAR(qGray(read.pixel(8, 4)), 200, 3);
    EXPECT_TRUE(read.isGrayscale());
}

// Lowers the largest file this process may write, as a full disk stops a
// file growing; a write beyond it fails instead of raising a signal.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_before);
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = m_before;
        lowered.rlim_cur = bytes;
        m_set = setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_before);
        std::signal(SIGXFSZ, m_signal);
    }
    bool set() const { return m_set; }

private:
    rlimit m_before {};
    void (*m_signal)(int) = SIG_DFL;
    bool m_set = false;
};

struct FailureCase {
    const char* name;
    // The folder the pictures go to, under the test's folder.
    QString (*folder)(const QString& base);
    rlim_t fileSizeLimit;   // 0: none
    const char* fileLeft;   // a file that must not be left, or null
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class PictureWriteFailure : public PictureWriterTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(PictureWriteFailure, IsReportedToTheUserAndNeverCountedAsWritten)
{
    const FailureCase& c = GetParam();
    const QString folder = c.folder(dir.path());
    NotificationSink sink;
    PictureWriter writer;
    std::vector<PictureWriteResult> results;
    QObject::connect(&writer, &PictureWriter::pictureWritten,
                     [&results](const PictureWriteResult& result) { results.push_back(result); });
    {
        std::unique_ptr<FileSizeLimit> limit;
        if (c.fileSizeLimit) {
            limit = std::make_unique<FileSizeLimit>(c.fileSizeLimit);
            ASSERT_TRUE(limit->set());
        }
        // Large enough that its JPEG is beyond the limit.
        QImage noisy(256, 256, QImage::Format_Grayscale8);
        for (int y = 0; y < noisy.height(); ++y)
            for (int x = 0; x < noisy.width(); ++x)
                noisy.scanLine(y)[x] = uchar((x * 7919 + y * 104729) % 251);
        writer.write(PictureSeries::training, noisy, folder);
        writer.write(PictureSeries::training, noisy, folder);
        ASSERT_TRUE(QTest::qWaitFor([&] { return writer.pending() == 0; }, 60000));
    }
    ASSERT_EQ(results.size(), 2u);
    for (const PictureWriteResult& result : results) {
        EXPECT_FALSE(result.written);
        EXPECT_FALSE(result.error.isEmpty());
        EXPECT_EQ(result.next, 0);
    }
    EXPECT_EQ(writer.next(PictureSeries::training), 0);
    if (c.fileLeft) {
        EXPECT_FALSE(QFile::exists(QDir(folder).filePath(QLatin1String(c.fileLeft)))) << "no part of a picture is left";
    }
    // Reported once for the run of equal failures.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sink.errors.isEmpty(); }, 30000));
    QCoreApplication::processEvents();
    ASSERT_EQ(sink.errors.size(), 1) << sink.errors.join('\n').toStdString();
    EXPECT_TRUE(sink.errors.front().startsWith("Could not write the training picture")) << sink.errors.front().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PictureWriteFailure,
    ::testing::Values(
        FailureCase {"MissingFolder", [](const QString& base) { return QDir(base).filePath("gone"); }, 0, nullptr},
        FailureCase {"NoFolder", [](const QString&) { return QString(); }, 0, nullptr},
        // Nobody, not even the superuser, makes files at the top of sysfs.
        FailureCase {"UnwritableFolder", [](const QString&) { return QStringLiteral("/sys"); }, 0, "image0.jpg"},
        FailureCase {"FileSystemFull", [](const QString& base) { return base; }, 4096, "image0.jpg"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST_F(PictureWriterTest, TheOwnersThreadGoesOnWhileAPictureIsWritten)
{
    PictureWriter writer;
    Gate gate;
    writer.setBeforeWrite([&gate] { gate.hold(); });
    writer.write(PictureSeries::extracted, greyPicture(40, 20, 90), dir.path());
    writer.write(PictureSeries::extracted, greyPicture(40, 20, 90), dir.path());
    gate.waitForArrival();
    // The writer is inside its first write: the owner's events still run.
    bool ticked = false;
    QTimer::singleShot(0, [&ticked] { ticked = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticked; }, 30000));
    EXPECT_EQ(writer.pending(), 2);
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
    gate.open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return writer.pending() == 0; }, 60000));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name), QStringList({"image0.jpg", "image1.jpg"}));
}

TEST_F(PictureWriterTest, GoingAwayFinishesEveryPictureHandedInAndReportsItsFailures)
{
    NotificationSink sink;
    {
        PictureWriter writer;
        // The first picture is held until the writer is going: the others
        // are all still waiting then.
        bool first = true;
        writer.setBeforeWrite([&writer, &first] {
            if (!std::exchange(first, false))
                return;
            while (!writer.stopping())
                std::this_thread::yield();
        });
        for (int i = 0; i < 4; ++i)
            writer.write(PictureSeries::extracted, greyPicture(10 + i, 10, 30 * i), dir.path());
        writer.write(PictureSeries::training, greyPicture(8, 8, 0), QDir(dir.path()).filePath("gone"));
        EXPECT_EQ(writer.pending(), 5);
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name),
              QStringList({"image0.jpg", "image1.jpg", "image2.jpg", "image3.jpg"}));
    EXPECT_EQ(probe(file("image3.jpg")), "mjpeg,13,10");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sink.errors.isEmpty(); }, 30000));
    EXPECT_TRUE(sink.errors.front().startsWith("Could not write the training picture"));
}

} // namespace
} // namespace opengl
