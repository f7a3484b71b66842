// Capture to display per frame at 640 x 480, 1920 x 1080 and 3840 x 2160:
// the camera's capture thread (CameraCapture: read, BGR -> RGB, QImage) over
// GStreamer's test source through OpenCV, and on the GUI thread the view's
// display steps (pixmap from the image, set on the scene's item, fitted into
// the view). Measured: frames shown per second and the GUI thread's busy
// share (time between the event loop waking and going back to sleep). In the
// same run, the references: memcpy of one frame, and gst-launch-1.0
// videotestsrc ! videoconvert ! fakesink for the same size and frame count.
// Goal: 24 frames/s at 1080p with the GUI thread under 50 % busy.
// Arguments: seconds per size (default 5). Off-screen platform.

#include "devices/camera/views/CameraCapture.h"

#include "support/Spread.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QTimer>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

Q_DECLARE_METATYPE(cv::Mat)

namespace {

std::string sourceCaps(int width, int height)
{
    return "video/x-raw,width=" + std::to_string(width) + ",height=" + std::to_string(height) + ",framerate=25/1";
}

// The GUI thread's busy time: from each wake-up of its event loop to the next block.
class BusyMeter {
public:
    explicit BusyMeter(QAbstractEventDispatcher* dispatcher)
    {
        QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, [this] {
            if (!m_awake) {
                m_awake = true;
                m_since.restart();
            }
        });
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [this] {
            if (m_awake) {
                m_busyNs += m_since.nsecsElapsed();
                m_awake = false;
            }
        });
    }
    void reset() { m_busyNs = 0; }
    double busySeconds() const { return m_busyNs / 1e9; }

private:
    QElapsedTimer m_since;
    bool m_awake = false;
    qint64 m_busyNs = 0;
};

double gstLaunchSeconds(int width, int height, int frames)
{
    const std::string buffers = "num-buffers=" + std::to_string(frames);
    const std::string caps = "video/x-raw,width=" + std::to_string(width) + ",height=" + std::to_string(height);
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        if (!std::freopen("/dev/null", "w", stdout))
            _exit(127);
        execlp("gst-launch-1.0", "gst-launch-1.0", "-q", "videotestsrc", "pattern=ball", buffers.c_str(), "!",
               caps.c_str(), "!", "videoconvert", "!", "video/x-raw,format=BGR", "!", "fakesink",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1.0;
    return bench::secondsSince(start);
}

double memcpySeconds(size_t bytes)
{
    std::vector<unsigned char> from(bytes, 7), to(bytes);
    std::vector<double> times;
    for (int i = 0; i < 30; ++i) {
        const auto t = std::chrono::steady_clock::now();
        std::memcpy(to.data(), from.data(), bytes);
        times.push_back(bench::secondsSince(t));
        from[i] = to[bytes - 1 - i];
    }
    return bench::spreadOf(times).median;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qRegisterMetaType<cv::Mat>("cv::Mat");
    const double seconds = argc > 1 ? std::max(1.0, std::atof(argv[1])) : 5.0;

    QGraphicsView view;
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QGraphicsScene scene;
    QGraphicsPixmapItem* item = scene.addPixmap(QPixmap());
    view.setScene(&scene);
    view.resize(960, 540);
    view.show();
    BusyMeter busy(QAbstractEventDispatcher::instance());

    bool ok = true;
    std::printf("%-12s %10s %10s %12s %12s %12s\n", "size", "frames/s", "GUI busy", "ms/frame", "memcpy ms",
                "gst ms/frame");
    for (const auto& [width, height] : std::vector<std::pair<int, int>>{{640, 480}, {1920, 1080}, {3840, 2160}}) {
        const std::string pipeline = "videotestsrc pattern=ball ! " + sourceCaps(width, height) +
                                     " ! videoconvert ! video/x-raw,format=BGR ! appsink";
        gui::CameraCapture capture([&](std::unique_ptr<cv::VideoCapture>& c, const std::string&, int) {
            return c->open(pipeline, cv::CAP_GSTREAMER) && c->isOpened();
        });
        int shown = 0;
        std::vector<double> perFrame;
        QElapsedTimer wall;
        QObject::connect(&capture, &gui::CameraCapture::frameCaptured, &view, [&](cv::Mat, QImage image) {
            const auto t = std::chrono::steady_clock::now();
            capture.frameShown();
            item->setPixmap(QPixmap::fromImage(image));
            scene.setSceneRect(item->boundingRect());
            view.fitInView(item->boundingRect(), Qt::KeepAspectRatio);
            view.viewport()->repaint();
            perFrame.push_back(bench::secondsSince(t));
            ++shown;
        });
        capture.start("bench", 0);
        // The first frame opens the pipeline; the count starts after it.
        QElapsedTimer waitFirst;
        waitFirst.start();
        while (shown == 0 && waitFirst.elapsed() < 20000)
            app.processEvents(QEventLoop::WaitForMoreEvents, 100);
        if (shown == 0) {
            std::fprintf(stderr, "no frames from the test source at %dx%d\n", width, height);
            ok = false;
            continue;
        }
        shown = 0;
        perFrame.clear();
        busy.reset();
        wall.start();
        QTimer::singleShot(int(seconds * 1000), &app, &QApplication::quit);
        app.exec();
        const double elapsed = wall.elapsed() / 1000.0;
        capture.stop();
        const double fps = shown / elapsed;
        const double gst = gstLaunchSeconds(width, height, std::max(shown, 1));
        std::printf("%5dx%-6d %10.1f %9.1f%% %12.2f %12.3f %12.2f   (%d frames in %.1f s)\n", width, height, fps,
                    100.0 * busy.busySeconds() / elapsed, bench::spreadOf(perFrame).median * 1e3,
                    memcpySeconds(size_t(width) * height * 3) * 1e3, gst < 0 ? -1.0 : gst / std::max(shown, 1) * 1e3,
                    shown, elapsed);
        if (gst < 0)
            ok = false;
    }
    return ok ? 0 : 1;
}
