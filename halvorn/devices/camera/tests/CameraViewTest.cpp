// The camera's view under the display server with a real source: a GStreamer
// test pattern opened through OpenCV. Frames are captured on the capture's
// thread, shown scaled in the view and handed to the camera model; a source
// that goes away leaves "No Camera Connected" and a 5000 ms retry; during
// replay the view shows the frames the model is given. Screenshots go to the
// build folder.
#include "framework/base/DeviceCatalogue.h"
#include "framework/base/DeviceTypeIds.h"
#include "devices/camera/model/DeviceCamera.h"
#include "devices/camera/views/CameraCapture.h"
#include "devices/camera/views/CameraFrameImage.h"
#include "devices/camera/views/DeviceCameraWidget.h"
#include "framework/controller/tests/ShellWiring.h"

#include "mainwindow/startup/MetaTypes.h"

#include <gtest/gtest.h>
#include <opencv2/core.hpp>

#include <QApplication>
#include <QDir>
#include <QGraphicsLineItem>
#include <QGraphicsView>
#include <QGraphicsRectItem>
#include <QGraphicsTextItem>
#include <QLabel>
#include <QStackedWidget>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>

using namespace gui;
using devicestest::processUntil;

namespace {

const char* const kPattern =
    "videotestsrc pattern=smpte ! video/x-raw,width=320,height=240,framerate=25/1 ! videoconvert ! "
    "video/x-raw,format=BGR ! appsink";

void saveScreenshot(QWidget& widget, const QString& name)
{
    QDir().mkpath(QStringLiteral(HALVORN_SCREENSHOT_DIR));
    EXPECT_TRUE(widget.grab().save(QStringLiteral(HALVORN_SCREENSHOT_DIR "/") + name + QStringLiteral(".png")));
}

class CameraView : public ::testing::Test {
protected:
    void SetUp() override
    {
        app::registerMetaTypes();
        camera = std::make_shared<DeviceCamera>(DeviceCatalogue().findType(TypeCamera));
        camera->onSetVideoInputDevice(QStringLiteral("Test Pattern"));
        QObject::connect(camera.get(), &DeviceCamera::setCurrentImage, [this](const cv::Mat& frame) {
            ++framesToModel;
            lastFrame = frame;
        });
    }

    // Opens the test pattern for "Test Pattern" while `available`.
    CameraCapture::Opener patternOpener()
    {
        return [this](std::unique_ptr<cv::VideoCapture>& capture, const std::string& name, int) {
            ++opens;
            if (name != "Test Pattern" || !available.load())
                return false;
            return capture->open(kPattern, cv::CAP_GSTREAMER) && capture->isOpened();
        };
    }

    std::shared_ptr<DeviceCamera> camera;
    std::atomic<bool> available { true };
    std::atomic<int> opens { 0 };
    int framesToModel = 0;
    cv::Mat lastFrame;
};

} // namespace

TEST_F(CameraView, ShowsTheCapturedFramesAndHandsThemToTheModel)
{
    views::DeviceCameraWidget view(nullptr, patternOpener());
    view.resize(480, 400);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    EXPECT_FALSE(view.showingImage());
    EXPECT_EQ(view.findChild<QLabel*>(QStringLiteral("label_Warning"))->text(), QStringLiteral("No Camera Connected"));
    ASSERT_TRUE(view.acceptsDevice(camera));
    view.addDevice(camera);
    EXPECT_FALSE(view.acceptsDevice(camera));   // one camera a view

    ASSERT_TRUE(processUntil([&] { return framesToModel >= 10 && view.showingImage(); }));
    EXPECT_EQ(lastFrame.cols, 320);
    EXPECT_EQ(lastFrame.rows, 240);
    EXPECT_EQ(lastFrame.type(), CV_8UC3);
    EXPECT_EQ(view.capture()->intervalMs(), CameraCapture::kFrameIntervalMs);
    EXPECT_TRUE(camera->getStatus().isReceiving());
    saveScreenshot(view, QStringLiteral("camera-test-pattern"));

    // A window made smaller by the window system: the frame is fitted again.
    view.resize(240, 300);
    const int before = framesToModel;
    ASSERT_TRUE(processUntil([&] { return framesToModel >= before + 3; }));
    saveScreenshot(view, QStringLiteral("camera-test-pattern-small"));
}

// A camera removed from its view is handed none of the frames of the camera
// the view shows next.
TEST_F(CameraView, ACameraRemovedFromItsViewGetsNoneOfTheNextCamerasFrames)
{
    views::DeviceCameraWidget view(nullptr, patternOpener());
    view.resize(480, 400);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.addDevice(camera);
    ASSERT_TRUE(processUntil([&] { return framesToModel >= 1; }));
    view.removeDevice(camera);
    const int before = framesToModel;
    auto next = std::make_shared<DeviceCamera>(DeviceCatalogue().findType(TypeCamera));
    next->onSetVideoInputDevice(QStringLiteral("Test Pattern"));
    int framesToNext = 0;
    QObject::connect(next.get(), &DeviceCamera::setCurrentImage, [&framesToNext](const cv::Mat&) { ++framesToNext; });
    ASSERT_TRUE(view.acceptsDevice(next));
    view.addDevice(next);
    ASSERT_TRUE(processUntil([&] { return framesToNext >= 5; }));
    EXPECT_EQ(framesToModel, before) << "the removed camera was handed the next camera's frames";
}

TEST_F(CameraView, ALiveFrameIsShownInItsOwnColours)
{
    // A solid source of one colour (ARGB 0xff2060c0): the view must show red
    // 0x20, green 0x60 and blue 0xc0, not the channels swapped.
    views::DeviceCameraWidget view(nullptr, [](std::unique_ptr<cv::VideoCapture>& capture, const std::string&, int) {
        return capture->open("videotestsrc pattern=solid-color foreground-color=0xff2060c0 ! "
                            "video/x-raw,width=160,height=120,framerate=25/1 ! videoconvert ! "
                            "video/x-raw,format=BGR ! appsink",
                            cv::CAP_GSTREAMER) &&
            capture->isOpened();
    });
    view.resize(320, 240);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.addDevice(camera);
    ASSERT_TRUE(processUntil([&] { return framesToModel >= 3 && view.showingImage(); }));
    ASSERT_EQ(lastFrame.type(), CV_8UC3);
    const cv::Vec3b captured = lastFrame.at<cv::Vec3b>(60, 80);   // BGR, as the model keeps it
    const QImage shown = view.grab().toImage();
    const QColor centre = shown.pixelColor(shown.width() / 2, shown.height() / 2);
    EXPECT_EQ(centre.red(), captured[2]);
    EXPECT_EQ(centre.green(), captured[1]);
    EXPECT_EQ(centre.blue(), captured[0]);
    EXPECT_NEAR(centre.red(), 0x20, 3);
    EXPECT_NEAR(centre.green(), 0x60, 3);
    EXPECT_NEAR(centre.blue(), 0xc0, 3);
}

TEST(CameraFrameImage, AFrameBecomesAnImageOfItsPixelsOrNothing)
{
    cv::Mat frame(3, 5, CV_8UC3);
    for (int y = 0; y < frame.rows; ++y)
        for (int x = 0; x < frame.cols; ++x)
            frame.at<cv::Vec3b>(y, x) = cv::Vec3b(uchar(10 * x), uchar(20 * y), uchar(x + y + 100));   // B, G, R
    const QImage image = displayImageOf(frame);
    ASSERT_EQ(image.size(), QSize(5, 3));
    EXPECT_EQ(image.format(), QImage::Format_RGB32);
    for (int y = 0; y < frame.rows; ++y)
        for (int x = 0; x < frame.cols; ++x)
            EXPECT_EQ(image.pixel(x, y), qRgb(x + y + 100, 20 * y, 10 * x)) << x << "," << y;
    // A frame the view cannot show gives no image.
    for (const cv::Mat& bad : {cv::Mat(), cv::Mat(4, 4, CV_8UC1, cv::Scalar(7)), cv::Mat(4, 4, CV_16UC3)})
        EXPECT_TRUE(displayImageOf(bad).isNull()) << bad.type();
}

// The view notes the size a source opens with and the largest it takes of
// 3840 x 2160, and captures at one or the other as the camera's "Maximum
// Resolution" says: the program's test pattern takes sizes up to 1280 x 720;
// a pipeline of one size refuses the width, which ends the try.
TEST_F(CameraView, FramesComeAtTheDefaultOrTheLargestSizeTheSourceTakes)
{
    const struct {
        const char* source;
        CameraCapture::Opener opener;
        QSize opensAt;
        QSize largest;
    } cases[] = {
        {"the program's test pattern", CameraCapture::testPatternOpener("smpte"), QSize(640, 480), QSize(1280, 720)},
        {"a pipeline of one size", patternOpener(), QSize(320, 240), QSize(320, 240)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        camera->onUseMaxResolution(false);
        views::DeviceCameraWidget view(nullptr, c.opener);
        view.resize(480, 400);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        view.addDevice(camera);
        const auto framesAt = [&](QSize size) {
            const int before = framesToModel;
            return processUntil([&] {
                return framesToModel > before && QSize(lastFrame.cols, lastFrame.rows) == size &&
                       view.shownFrameSize() == size;
            });
        };
        ASSERT_TRUE(framesAt(c.opensAt)) << lastFrame.cols << " x " << lastFrame.rows;
        EXPECT_EQ(view.defaultFrameSize(), c.opensAt);
        EXPECT_EQ(view.largestFrameSize(), c.largest);
        camera->onUseMaxResolution(true);
        EXPECT_TRUE(framesAt(c.largest)) << lastFrame.cols << " x " << lastFrame.rows;
        saveScreenshot(view, QStringLiteral("camera-largest-frames"));
        camera->onUseMaxResolution(false);
        EXPECT_TRUE(framesAt(c.opensAt)) << lastFrame.cols << " x " << lastFrame.rows;
    }

    // A camera set to its largest size before its view opens captures at it from the start.
    camera->onUseMaxResolution(true);
    views::DeviceCameraWidget view(nullptr, CameraCapture::testPatternOpener("ball"));
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.addDevice(camera);
    const int before = framesToModel;
    ASSERT_TRUE(processUntil([&] { return framesToModel > before + 2; }));
    EXPECT_EQ(QSize(lastFrame.cols, lastFrame.rows), QSize(1280, 720));
}

TEST_F(CameraView, ASourceThatGoesAwayIsRetriedEveryFiveSeconds)
{
    views::DeviceCameraWidget view(nullptr, patternOpener());
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    int stateChanges = 0;
    QObject::connect(camera.get(), &DeviceCamera::deviceChangedState, [&] { ++stateChanges; });
    view.addDevice(camera);
    ASSERT_TRUE(processUntil([&] { return framesToModel >= 3 && view.showingImage(); }));

    // The source stops delivering: the capture is released, the reopen fails.
    available = false;
    camera->onSetVideoInputDevice(QStringLiteral("Missing Camera"));
    ASSERT_TRUE(processUntil([&] { return !view.showingImage() && stateChanges > 0; }));
    EXPECT_EQ(view.capture()->intervalMs(), CameraCapture::kRetryIntervalMs);
    saveScreenshot(view, QStringLiteral("camera-no-camera"));
}

TEST_F(CameraView, DuringReplayOnlyTheModelsFramesAreShown)
{
    views::DeviceCameraWidget view(nullptr, patternOpener());
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    camera->setReplayMode(true);
    view.addDevice(camera);
    cv::Mat recorded(120, 160, CV_8UC3, cv::Scalar(255, 0, 0));   // blue, as BGR
    camera->onSetImage(recorded);
    ASSERT_TRUE(view.showingImage());
    QApplication::processEvents();
    EXPECT_EQ(framesToModel, 0);
    EXPECT_EQ(opens.load(), 0);
    const QImage shown = view.grab().toImage();
    const QColor centre = shown.pixelColor(shown.width() / 2, shown.height() / 2);
    EXPECT_EQ(centre.blue(), 255);
    EXPECT_EQ(centre.red(), 0);
    saveScreenshot(view, QStringLiteral("camera-replayed-frame"));
}

// The compass overlay is built again only when what it shows changes: a
// record with the heading it shows already, or the same frame size again,
// leaves it standing; a new heading, the large overlay, a new colour or a new
// frame size build it again.
TEST_F(CameraView, TheCompassOverlayIsBuiltAgainOnlyWhenWhatItShowsChanges)
{
    views::DeviceCameraWidget view(nullptr, patternOpener());
    view.resize(640, 480);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    camera->setReplayMode(true);
    camera->onSetHeadingSource("Compass");
    view.addDevice(camera);
    camera->onSetImage(cv::Mat(480, 640, CV_8UC3, cv::Scalar(90, 60, 30)));
    camera->onCompassOverlayChange(true);
    ASSERT_NE(view.overlay(), nullptr);
    const auto headingTexts = [&] {
        QStringList texts;
        for (QGraphicsItem* item : view.overlay()->childItems())
            if (auto* text = qgraphicsitem_cast<QGraphicsTextItem*>(item))
                texts << text->toPlainText();
        return texts;
    };
    const auto send = [&](double heading, bool valid) {
        VQF::CompassDataRecord record;
        record.heading = heading;
        record.statusFlags = valid ? static_cast<int>(VQF::CompassDataRecord::HeadingValid) : 0;
        camera->onSetCompassRecord(record);
    };
    send(42.0, true);
    const int built = view.overlayBuilds();
    ASSERT_TRUE(headingTexts().contains(QString::fromUtf8("42.0\u00B0")));
    for (int k = 0; k < 5; ++k)
        send(42.0, true);
    camera->onSetImage(cv::Mat(480, 640, CV_8UC3, cv::Scalar(30, 60, 90)));
    EXPECT_EQ(view.overlayBuilds(), built) << "an unchanged heading and frame size leave the overlay standing";
    ASSERT_NE(view.overlay(), nullptr);
    EXPECT_TRUE(headingTexts().contains(QString::fromUtf8("42.0\u00B0")));

    struct Change {
        const char* what;
        std::function<void()> make;
        const char* readout;   // the heading's text after the change, or nothing
    };
    const Change changes[] = {
        {"a new heading", [&] { send(42.5, true); }, "42.5\u00B0"},
        {"the large overlay", [&] { camera->onCompassOverlaySize(true); }, "42.5\u00B0"},
        {"a new colour", [&] { camera->onSetOverlayColour(QColor(10, 200, 10)); }, nullptr},
        {"a new frame size", [&] { camera->onSetImage(cv::Mat(240, 320, CV_8UC3, cv::Scalar(90, 60, 30))); }, nullptr},
    };
    for (const Change& c : changes) {
        const int before = view.overlayBuilds();
        c.make();
        EXPECT_EQ(view.overlayBuilds(), before + 1) << c.what;
        ASSERT_NE(view.overlay(), nullptr) << c.what;
        if (c.readout) {
            EXPECT_TRUE(headingTexts().contains(QString::fromUtf8(c.readout))) << c.what;
        }
    }
    saveScreenshot(view, QStringLiteral("camera-compass-overlay-kept"));
}

// The capture's buffers are filled again once every receiver has let go of
// them, and a new one is made while they hold on.
TEST(CameraCaptureBuffers, ABufferIsFilledAgainOnceEveryReceiverLetsGoOfIt)
{
    CaptureBuffers buffers;
    const cv::Mat frame(240, 320, CV_8UC3, cv::Scalar(1, 2, 3));
    QImage shown = buffers.displayImage(frame);
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown.pixel(0, 0), qRgb(3, 2, 1));
    const uchar* first = shown.constBits();
    QImage next = buffers.displayImage(frame);
    EXPECT_NE(next.constBits(), first) << "the image the view holds is not written over";
    shown = QImage();
    next = QImage();
    std::vector<const uchar*> again;
    for (int k = 0; k < 3; ++k)
        again.push_back(buffers.displayImage(cv::Mat(240, 320, CV_8UC3, cv::Scalar(k, k, k))).constBits());
    EXPECT_NE(std::find(again.begin(), again.end(), first), again.end()) << "a buffer let go of is filled again";

    // The frame read into one buffer is held by a receiver: no read goes into it until it lets go.
    cv::Mat& firstRead = buffers.readBuffer();
    firstRead.create(240, 320, CV_8UC3);
    cv::Mat held = firstRead;
    const uchar* heldData = held.data;
    for (int k = 0; k < 6; ++k) {
        cv::Mat& next = buffers.readBuffer();
        EXPECT_NE(next.data, heldData) << "read " << k;
        next.create(240, 320, CV_8UC3);
    }
    held.release();
    bool readAgain = false;
    for (int k = 0; k < 3; ++k)
        readAgain = readAgain || buffers.readBuffer().data == heldData;
    EXPECT_TRUE(readAgain) << "a buffer let go of is read into again";
}

// A device that is let go of only when the test says so, as a camera's
// pipeline that takes its time to close.
class HeldRelease : public cv::VideoCapture {
public:
    explicit HeldRelease(std::shared_future<void> letGo) : m_letGo(std::move(letGo)) {}
    bool isOpened() const override { return m_open; }
    bool read(cv::OutputArray image) override
    {
        cv::Mat(8, 8, CV_8UC3, cv::Scalar(10, 20, 30)).copyTo(image);
        return m_open;
    }
    void release() override
    {
        if (!m_open)
            return;
        releasedOn = QThread::currentThread();
        // However long it waits, the capture's thread lets go in the end.
        m_letGo.wait_for(std::chrono::seconds(20));
        m_open = false;
        released = true;
    }
    static inline std::atomic<bool> released { false };
    static inline std::atomic<QThread*> releasedOn { nullptr };

private:
    std::shared_future<void> m_letGo;
    bool m_open = true;
};

// The view's capture ends without the GUI thread waiting for the device to
// be let go: the capture's own thread lets go of it, and the capture is
// deleted in the event loop afterwards.
TEST(CameraCaptureRetire, TheCallerDoesNotWaitForTheDeviceToBeLetGo)
{
    std::promise<void> letGo;
    const std::shared_future<void> letGoFuture = letGo.get_future().share();
    auto capture = std::make_unique<CameraCapture>(
        [letGoFuture](std::unique_ptr<cv::VideoCapture>& device, const std::string&, int) {
            device = std::make_unique<HeldRelease>(letGoFuture);
            return true;
        });
    std::atomic<bool> opened { false };
    QObject::connect(capture.get(), &CameraCapture::deviceChangedState, [&](bool open) { opened = opened || open; });
    bool deleted = false;
    QObject::connect(capture.get(), &QObject::destroyed, [&] { deleted = true; });
    capture->start("held", 0);
    ASSERT_TRUE(processUntil([&] { return opened.load(); })) << "the capture opens the device";

    CameraCapture::retire(std::move(capture));
    EXPECT_FALSE(HeldRelease::released.load()) << "retire waited for the device to be let go";
    EXPECT_FALSE(deleted) << "the capture went before its device was let go";
    letGo.set_value();
    ASSERT_TRUE(processUntil([&] { return deleted; })) << "the retired capture is deleted once its thread ends";
    EXPECT_TRUE(HeldRelease::released.load());
    EXPECT_NE(HeldRelease::releasedOn.load(), QThread::currentThread()) << "let go of on the capture's thread";
}

TEST(CameraCaptureBackEnds, TheIndexGivesTheCapturePreference)
{
    const std::vector<std::pair<int, int>> cases = {
        {0, cv::CAP_ANY}, {1, cv::CAP_ANY}, {2, cv::CAP_ANY}, {3, cv::CAP_V4L2},
        {4, cv::CAP_FFMPEG}, {5, cv::CAP_GSTREAMER}, {6, cv::CAP_ANY}, {-1, cv::CAP_ANY}};
    for (const auto& [index, preference] : cases)
        EXPECT_EQ(CameraCapture::apiPreferenceOf(index), preference) << index;
}

TEST_F(CameraView, TheCompassOverlayDrawsTheTapeAndTheHeadingOfTheHeadingSource)
{
    views::DeviceCameraWidget view(nullptr, patternOpener());
    view.resize(640, 480);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    camera->setReplayMode(true);
    camera->onSetHeadingSource("Compass");
    view.addDevice(camera);
    camera->onSetImage(cv::Mat(480, 640, CV_8UC3, cv::Scalar(90, 60, 30)));
    EXPECT_EQ(view.overlay(), nullptr);
    camera->onCompassOverlayChange(true);
    ASSERT_NE(view.overlay(), nullptr);

    struct Case {
        double heading;
        const char* readout;
        int ticks;   // both tape ends fall on a degree at a heading of 0
    };
    for (const Case& c : std::vector<Case>{{355.0, "355.0\u00B0", 100}, {0.0, "0.0\u00B0", 101}}) {
        VQF::CompassDataRecord record;
        record.heading = c.heading;
        record.statusFlags = VQF::CompassDataRecord::HeadingValid;
        camera->onSetCompassRecord(record);   // an unnamed compass: the heading source "Compass" takes it
        ASSERT_NE(view.overlay(), nullptr);
        int lines = 0;
        QStringList texts;
        for (QGraphicsItem* item : view.overlay()->childItems()) {
            if (item->type() == QGraphicsLineItem::Type)
                ++lines;
            else if (auto* text = qgraphicsitem_cast<QGraphicsTextItem*>(item))
                texts << text->toPlainText();
        }
        EXPECT_EQ(lines, 1 + c.ticks) << c.heading;   // the baseline and a tick a degree
        EXPECT_TRUE(texts.contains(QString::fromUtf8(c.readout))) << c.heading << texts.join(' ').toStdString();
        EXPECT_TRUE(texts.contains(QString::fromUtf8("0\u00B0"))) << c.heading;
    }
    QApplication::processEvents();
    // The frame fills the view: it is fitted to the view's own size, not to the size it had first.
    auto* imageView = view.findChild<QGraphicsView*>(QStringLiteral("graphicsView_Image"));
    ASSERT_NE(imageView, nullptr);
    EXPECT_GT(imageView->transform().m11(), 0.9);
    saveScreenshot(view, QStringLiteral("camera-compass-overlay"));
    camera->onCompassOverlayChange(false);
    EXPECT_EQ(view.overlay(), nullptr);
}
