// Capture files without a window: their names, the scaled picture, how often
// a frame is written, and the files the worker writes, read back by QImage
// and ffprobe.
#include "FfprobeInfo.h"

#include "mainwindow/capture/CaptureNaming.h"
#include "mainwindow/capture/FrameSlots.h"
#include "mainwindow/capture/GrabScaled.h"
#include "mainwindow/capture/ScreenshotHandlerWorker.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>

namespace {

using capture::FrameSlots;

// Makes an empty file at `path` to take a name. A failed ASSERT returns from this helper alone, so
// the calling test goes on with the failure recorded. The file is closed as `file` leaves scope.
void touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

TEST(CaptureNaming, TheGeneratedNameCarriesTheLocalTimeAndTheExtension)
{
    // A fixed time makes the whole name predictable. One-digit months, days and seconds are padded
    // to two digits, and the time uses dashes in place of colons.
    const QDateTime when(QDate(2024, 1, 1), QTime(10, 0, 0));
    EXPECT_EQ(capture::generatedCapturePath("/data/Screenshots", "screenshot", when, "png"),
              "/data/Screenshots/screenshot_2024-01-01_10-00-00.png");
    EXPECT_EQ(capture::generatedCapturePath("/data/Videos", "video", when, "avi"),
              "/data/Videos/video_2024-01-01_10-00-00.avi");
}

TEST(CaptureNaming, AnExistingFileGivesTheFirstFreeNumberedName)
{
    QTemporaryDir dir;
    const QString first = dir.path() + "/screenshot_2024-01-01_10-00-00.png";
    // With nothing on disk the path comes back unchanged; the number appears only once the name is
    // taken.
    EXPECT_EQ(capture::freeCapturePath(first), first);
    touch(first);
    const QString second = capture::freeCapturePath(first);
    EXPECT_EQ(second, dir.path() + "/screenshot_2024-01-01_10-00-00(1).png");
    touch(second);
    // The search starts again from the plain name, not from the "(1)" form. With the plain name
    // and (1) both taken it reaches (2), and the number stays in front of the suffix.
    EXPECT_EQ(capture::freeCapturePath(first), dir.path() + "/screenshot_2024-01-01_10-00-00(2).png");
}

TEST(GrabScaled, AWiderPictureIsScaledToTheWidthAndCentredOnWhite)
{
    QPixmap wide(1600, 900);
    wide.fill(Qt::red);
    // The scale is 1024 / 1600 = 0.64, so 900 rows become 576. That leaves 768 - 576 = 192 rows,
    // split into two white bands of 96.
    const QImage fitted = capture::fitPicture(wide, 1024, 768).toImage();
    ASSERT_EQ(fitted.size(), QSize(1024, 768));
    // 1024 x 576 of picture, starting at y = 96.
    EXPECT_EQ(fitted.pixelColor(512, 95), QColor(Qt::white));
    EXPECT_EQ(fitted.pixelColor(512, 96), QColor(Qt::red));
    // The picture's last row is 96 + 576 - 1 = 671, and the lower white band begins one row
    // further down.
    EXPECT_EQ(fitted.pixelColor(512, 671), QColor(Qt::red));
    EXPECT_EQ(fitted.pixelColor(512, 672), QColor(Qt::white));
    // A size of 0 x 0 asks for no fitting: the picture keeps its own 1600 x 900.
    EXPECT_EQ(capture::fitPicture(wide, 0, 0).size(), QSize(1600, 900));
    // Here the height is the limit: 480 / 1000 = 0.48 makes the picture 144 wide. It covers x =
    // 248 to 391, so x = 320 lies inside it and x = 10 in the white margin.
    QPixmap tall(300, 1000);
    tall.fill(Qt::blue);
    const QImage narrow = capture::fitPicture(tall, 640, 480).toImage();
    ASSERT_EQ(narrow.size(), QSize(640, 480));
    EXPECT_EQ(narrow.pixelColor(320, 240), QColor(Qt::blue));
    EXPECT_EQ(narrow.pixelColor(10, 240), QColor(Qt::white));
}

// `take` adds the elapsed time to what was carried and returns how many whole intervals fit,
// fifteen at most. Time not turned into writes stays in `carried` for the next call.
TEST(FrameSlots, EachFrameIsWrittenOncePerPassedSlotAtMostFifteenTimes)
{
    struct Case {
        std::int64_t target, elapsed, writes, carried;
    };
    // 100 ms holds 3 x 33 = 99 and leaves 1. 2000 ms would hold 60 slots, but the cap takes 15 x
    // 33 = 495 and leaves 1505. 99 ms is short of a slot of 100, while exactly 1000 ms already
    // counts as one.
    const Case cases[] = {{33, 100, 3, 1}, {33, 2000, 15, 1505}, {100, 99, 0, 99}, {1000, 1000, 1, 0}};
    for (const Case& c : cases) {
        // A new object per case, as time carried over from the previous one would change the
        // counts.
        FrameSlots frameSlots;
        frameSlots.setTargetInterval(c.target);
        EXPECT_EQ(frameSlots.take(c.elapsed), c.writes) << c.target << " ms after " << c.elapsed;
        EXPECT_EQ(frameSlots.carried(), c.carried) << c.target << " ms after " << c.elapsed;
    }
    // The carry reaches the next frames: 1505 ms at 33 ms is 45 more frameSlots.
    FrameSlots stalled;
    stalled.setTargetInterval(33);
    stalled.take(2000);
    EXPECT_EQ(stalled.take(0), 15);
    EXPECT_EQ(stalled.take(0), 15);
    EXPECT_EQ(stalled.take(0), 15);
    // Three calls have used 3 x 495 = 1485 of the 1505 ms. The remaining 20 ms are less than one
    // interval, so nothing is due.
    EXPECT_EQ(stalled.take(0), 0);
}

TEST(FrameSlots, AZeroIntervalIsTakenAsOneMillisecond)
{
    FrameSlots frameSlots;
    // No number of zero-length slots could use up the elapsed time, so the interval is raised to
    // 1. Then 7 ms give 7 writes, still below the cap.
    frameSlots.setTargetInterval(0);
    EXPECT_EQ(frameSlots.targetInterval(), 1);
    EXPECT_EQ(frameSlots.take(7), 7);
}

// Yellow fills only the upper left quarter, so a flipped picture shows at a single pixel. At 320 x
// 200 that quarter is 160 x 100, and the point (10, 10) is well away from its edges.
QImage testPicture(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::darkCyan);
    QPainter painter(&image);
    painter.fillRect(0, 0, width / 2, height / 2, Qt::yellow);
    return image;
}

TEST(ScreenshotWorker, AScreenshotIsSavedInTheFormatItsSuffixNames)
{
    QTemporaryDir dir;
    for (const QString suffix : {"png", "jpg", "tif", "bmp"}) {
        capture::ScreenshotHandlerWorker worker;
        QSignalSpy status(&worker, &capture::ScreenshotHandlerWorker::imageFileWriteStatus);
        const QString path = dir.path() + "/shot." + suffix;
        // The slot is called directly on the test's thread, so the status has been emitted by the
        // time it returns and no waiting is needed.
        worker.onOpenImageFile(path, testPicture(320, 200));
        ASSERT_EQ(status.count(), 1);
        EXPECT_TRUE(status.at(0).at(0).toBool()) << suffix.toStdString();
        // Read back by the toolkit where it has a reader for the format.
        const QImage back(path);
        // OpenCV has to decode each of the four formats. The QImage checks below are skipped if
        // `back` is null.
        const cv::Mat decoded = cv::imread(path.toStdString(), cv::IMREAD_UNCHANGED);
        ASSERT_FALSE(decoded.empty()) << suffix.toStdString();
        EXPECT_EQ(QSize(decoded.cols, decoded.rows), QSize(320, 200)) << suffix.toStdString();
        if (!back.isNull()) {
            EXPECT_EQ(back.size(), QSize(320, 200)) << suffix.toStdString();
            EXPECT_EQ(back.pixelColor(10, 10), QColor(Qt::yellow)) << suffix.toStdString();
        }
    }
    capture::ScreenshotHandlerWorker worker;
    QSignalSpy status(&worker, &capture::ScreenshotHandlerWorker::imageFileWriteStatus);
    // Without `freeName` the missing folder is not made. The write fails, and that is still
    // reported by exactly one status.
    worker.onOpenImageFile(dir.path() + "/missing/folder/shot.png", testPicture(32, 20));
    ASSERT_EQ(status.count(), 1);
    EXPECT_FALSE(status.at(0).at(0).toBool());
}

// A generated name is made free on the worker: the folder is made there and a
// taken name gets the first free number; the status names the file written.
TEST(ScreenshotWorker, AGeneratedNameGetsItsFolderAndTheFirstFreeNumberOnTheWorker)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/not/yet/screenshot_2026-01-02_03-04-05.png";
    capture::ScreenshotHandlerWorker worker;
    QSignalSpy status(&worker, &capture::ScreenshotHandlerWorker::imageFileWriteStatus);
    worker.onOpenImageFile(path, testPicture(32, 20), true);
    // Same path, different size: the sizes read back below show that the second picture did not
    // replace the first.
    worker.onOpenImageFile(path, testPicture(16, 10), true);
    ASSERT_EQ(status.count(), 2);
    const QString second = dir.path() + "/not/yet/screenshot_2026-01-02_03-04-05(1).png";
    EXPECT_EQ(status.at(0), (QList<QVariant> {true, path}));
    EXPECT_EQ(status.at(1), (QList<QVariant> {true, second}));
    EXPECT_EQ(QImage(path).size(), QSize(32, 20));
    EXPECT_EQ(QImage(second).size(), QSize(16, 10));
}

// One row of the codec table. `captureType` and `codecName` go into the request, `probedCodec` is
// the name ffprobe reports for the result, and `label` becomes part of the test's name, so it has
// to be unique and made of letters, digits or underscores.
struct CodecCase {
    const char* label;
    int captureType;
    const char* codecName;
    const char* suffix;
    const char* probedCodec;
};

class VideoWorker : public ::testing::TestWithParam<CodecCase> {};

TEST_P(VideoWorker, FramesAreWrittenOncePerPassedSlotInTheChosenCodec)
{
    const CodecCase c = GetParam();
    QTemporaryDir dir;
    // The worker reads this variable through its clock, so it is declared first and outlives the
    // worker. The start is not zero because time must count from the open: counted from 0, the
    // first frame would see 5100 ms and fill fifteen slots instead of three.
    std::int64_t now = 5000;
    capture::ScreenshotHandlerWorker worker([&now] { return now; });
    QSignalSpy opened(&worker, &capture::ScreenshotHandlerWorker::videoFileOpenStatus);
    QSignalSpy ready(&worker, &capture::ScreenshotHandlerWorker::videoFileReadyStatus);
    capture::VideoCaptureRequest request;
    request.settings.captureType = c.captureType;
    request.settings.codecName = c.codecName;
    request.settings.framesPerSecond = 30;
    const QString path = dir.path() + "/clip." + c.suffix;

    worker.onSetTargetInterval(33);
    worker.onOpenVideoFile(path, request, testPicture(320, 240));
    ASSERT_EQ(opened.count(), 1);
    ASSERT_TRUE(opened.at(0).at(0).toBool());
    now += 100;   // three slots, 1 ms carried
    worker.onWriteToVideoFile(testPicture(320, 240));
    now += 2000;   // a stall: fifteen slots at most
    worker.onWriteToVideoFile(testPicture(320, 240));
    now += 10;   // 1516 ms carried: fifteen more
    worker.onWriteToVideoFile(testPicture(320, 240));
    worker.onCloseVideoFile();
    worker.onWriteToVideoFile(testPicture(320, 240));   // closed: dropped
    // One ready signal per accepted picture, however many times it was written. Neither the open
    // nor the write after the close adds one.
    EXPECT_EQ(ready.count(), 3);

    // Probed only after the close, which completes the file.
    const capturetest::VideoInfo info = capturetest::probeVideo(path);
    ASSERT_TRUE(info.read) << path.toStdString();
    EXPECT_EQ(info.codec, c.probedCodec);
    EXPECT_EQ(info.width, 320);
    EXPECT_EQ(info.height, 240);
    // The opening picture is written once, then come the three calls. The time still carried at
    // the close, 1516 - 495 = 1021 ms, adds no frames.
    EXPECT_EQ(info.frames, 1 + 3 + 15 + 15);
}

INSTANTIATE_TEST_SUITE_P(CodecTable, VideoWorker,
                         ::testing::Values(CodecCase {"XvidAvi", 0, "XVID MPEG-4", "avi", "mpeg4"},
                                           CodecCase {"MotionJpegAvi", 0, "Motion JPEG", "avi", "mjpeg"},
                                           CodecCase {"Mpeg4Mp4", 2, "MPEG-4(2)", "mp4", "mpeg4"},
                                           CodecCase {"Mpeg2Mpg", 3, "MPEG-2", "mpg", "mpeg2video"}),
                         [](const ::testing::TestParamInfo<CodecCase>& info) { return std::string(info.param.label); });

TEST(VideoWorkerOpen, AnUnknownCodecNameIsAFailedOpen)
{
    QTemporaryDir dir;
    capture::ScreenshotHandlerWorker worker;
    QSignalSpy opened(&worker, &capture::ScreenshotHandlerWorker::videoFileOpenStatus);
    capture::VideoCaptureRequest request;
    request.settings.codecName = "xvid mpeg-4";   // names match exactly
    worker.onOpenVideoFile(dir.path() + "/clip.avi", request, testPicture(64, 48));
    ASSERT_EQ(opened.count(), 1);
    EXPECT_FALSE(opened.at(0).at(0).toBool());
    // The refused name also leaves no empty file behind.
    EXPECT_FALSE(QFile::exists(dir.path() + "/clip.avi"));
}

} // namespace
