// Video capture of a 1920x1080 window by the window's capture handler, beside
// ffmpeg's x11grab of the same X display into the same codec (MPEG-4 part 2
// in an AVI file, four-character code XVID), at the capture's frame rates.
// The window animates all the while, so neither side encodes a still
// picture. Figures: distinct frames captured per second (the handler's grabs
// handed to its writer; ffmpeg's frames less the ones it duplicated), and the
// frames each file holds as ffprobe counts them.
//
//   video_capture_bench [seconds, default 10] [rates, default 10,30]
// Run by video-capture-bench.sh on a 1920x1080 private X server.

#include "mainwindow/capture/ScreenshotHandler.h"

#include "application/settings/AppSettings.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <memory>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// A full-screen picture that changes on every repaint: a moving gradient,
// moving discs and a frame counter, repainted from a 16 ms timer.
class AnimatedWindow : public QWidget {
public:
    // The timer's ticks drive the picture: each advances the frame number and asks for a repaint.
    // Qt merges update() calls that come before the next paint, so m_paints can lag behind
    // m_frame, and a late repaint jumps ahead in the motion instead of slowing it.
    AnimatedWindow()
    {
        setWindowFlags(Qt::FramelessWindowHint);
        // Qt leaves out its own background fill with this set, so paintEvent has to cover the
        // whole rectangle itself; the gradient does that before anything else is drawn.
        setAttribute(Qt::WA_OpaquePaintEvent);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            ++m_frame;
            update();
        });
        // About 62 ticks a second, more than twice the higher default capture rate of 30, so
        // successive grabs find a changed picture as long as repaints keep up.
        m_timer.start(16);
    }
    int paints() const { return m_paints; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        ++m_paints;
        QPainter p(this);
        QLinearGradient gradient(0, 0, width(), height());
        // Runs from 0 to 254 and starts again, which keeps the colour channels in range: the green
        // one below peaks at 40 + 254 / 3 = 124.
        const int shift = m_frame % 255;
        gradient.setColorAt(0.0, QColor(10, 40 + shift / 3, 90));
        gradient.setColorAt(1.0, QColor(shift, 20, 60));
        p.fillRect(rect(), gradient);
        p.setRenderHint(QPainter::Antialiasing);
        // Each disc has its own start and speed, and its centre wraps at the window's edges. At
        // frame 100, disc 2 is at x = (100 * 5 + 422) % 1920 = 922 and y = (100 * 4 + 274) % 1080
        // = 674.
        for (int i = 0; i < 24; ++i) {
            const int x = (m_frame * (3 + i) + i * 211) % width();
            const int y = (m_frame * (2 + i % 5) + i * 137) % height();
            p.setBrush(QColor::fromHsv((i * 15 + m_frame) % 360, 200, 230));
            p.drawEllipse(QPoint(x, y), 40 + i, 40 + i);
        }
        p.setPen(Qt::white);
        QFont font = p.font();
        font.setPixelSize(48);
        p.setFont(font);
        p.drawText(rect(), Qt::AlignCenter, QStringLiteral("frame %1").arg(m_frame));
    }

private:
    QTimer m_timer;
    int m_frame = 0;
    int m_paints = 0;
};

// Runs the event loop for about ms milliseconds, the window animating.
void runFor(int ms)
{
    QElapsedTimer clock;
    clock.start();
    // processEvents returns as soon as nothing is pending, so this polls instead of sleeping. The
    // time is checked only between calls, so a long paint can carry the run past ms.
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

struct ProbedFile {
    QString codec;
    QString tag;
    int width = 0;
    int height = 0;
    // Stays -1 when ffprobe gave no count, which tells a failed probe from a file with 0 frames.
    long frames = -1;
};

// Blocks without running the event loop, so the window stands still meanwhile; main calls it only
// between captures.
ProbedFile probe(const QString& path)
{
    QProcess ffprobe;
    ffprobe.start(QStringLiteral("ffprobe"),
                  {"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                   "stream=codec_name,codec_tag_string,width,height,nb_read_frames", "-of", "default=noprint_wrappers=1",
                   path});
    ProbedFile out;
    // Counting frames means decoding the whole video, hence the wait of up to ten minutes. A
    // failed start also ends here, with the defaults returned.
    if (!ffprobe.waitForFinished(600000))
        return out;
    for (const QString& line : QString::fromUtf8(ffprobe.readAllStandardOutput()).split('\n')) {
        // Lines have the form key=value, such as codec_tag_string=XVID. The value is all that
        // follows the first equals sign, and unknown keys or the empty last line are ignored.
        const QString key = line.section('=', 0, 0);
        const QString value = line.section('=', 1);
        if (key == "codec_name")
            out.codec = value;
        else if (key == "codec_tag_string")
            out.tag = value;
        else if (key == "width")
            out.width = value.toInt();
        else if (key == "height")
            out.height = value.toInt();
        else if (key == "nb_read_frames")
            out.frames = value.toLong();
    }
    return out;
}

struct Capture {
    // Wall time of the capture; main takes 0 as a capture that never ran and reports a rate of 0.
    double seconds = 0;
    long captured = 0;   // distinct frames
    QString file;
};

Capture captureWithHandler(QWidget& window, const QString& folder, int rate, int seconds)
{
    auto settings = std::make_shared<app::AppSettings>(folder.toStdString() + "/");
    app::VideoSettings& video = settings->dataFolders.video;
    video.folder = folder.toStdString();
    video.autoFileName = true;
    video.captureType = 0;
    video.codecName = "XVID MPEG-4";
    video.framesPerSecond = unsigned(rate);
    video.useFrameInterval = false;
    video.videoWidth = 0;
    video.videoHeight = 0;
    video.disableAppNotifications = true;

    Capture out;
    auto handler = std::make_unique<capture::ScreenshotHandler>(settings, &window);
    // The slot writes to out by reference. As out is declared before the handler, the handler is
    // destroyed first on both ways out of the function.
    QObject::connect(handler.get(), &capture::ScreenshotHandler::writeToVideoFile, [&out] { ++out.captured; });
    handler->onStartVideoCapture();
    // The wait runs the event loop, so the window goes on animating and the handler can get its
    // events. After 60 s without a recording, the result goes back with no file name and 0
    // seconds.
    if (!QTest::qWaitFor([&] { return handler->recording(); }, 60000)) {
        std::fprintf(stderr, "the capture handler did not open its file\n");
        return out;
    }
    out.captured = 0;   // the handler writes the opening picture itself
    QElapsedTimer clock;
    clock.start();
    runFor(seconds * 1000);
    handler->onStopVideoCapture();
    out.seconds = clock.elapsed() / 1000.0;
    // The path has to be read here, while the handler still exists.
    out.file = handler->currentVideoPath();
    handler.reset();   // joins the writer's thread: the file is whole
    return out;
}

Capture captureWithFfmpeg(const QString& folder, int rate, int seconds)
{
    Capture out;
    out.file = folder + QStringLiteral("/x11grab_%1.avi").arg(rate);
    QProcess ffmpeg;
    // Standard output then carries only the -progress records parsed below, with error messages
    // kept apart on standard error.
    ffmpeg.setProcessChannelMode(QProcess::SeparateChannels);
    const QString display = qEnvironmentVariable("DISPLAY");
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {"-hide_banner", "-nostats", "-loglevel", "error", "-y", "-f", "x11grab", "-draw_mouse", "0",
                  "-framerate", QString::number(rate), "-video_size", QStringLiteral("%1x%2").arg(kWidth).arg(kHeight),
                  "-i", display + "+0,0", "-t", QString::number(seconds), "-c:v", "mpeg4", "-vtag", "XVID",
                  "-progress", "pipe:1", out.file});
    QElapsedTimer clock;
    clock.start();
    // The window keeps animating while ffmpeg grabs it.
    while (ffmpeg.state() != QProcess::NotRunning)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // Includes ffmpeg's start-up and its closing of the file, so it exceeds the recorded time;
    // main therefore divides ffmpeg's frames by the requested seconds.
    out.seconds = clock.elapsed() / 1000.0;
    long frames = 0;
    long duplicated = 0;
    // ffmpeg repeats its progress block with running totals, so each match overwrites the one
    // before and the last block's figures remain.
    for (const QString& line : QString::fromUtf8(ffmpeg.readAllStandardOutput()).split('\n')) {
        if (line.startsWith("frame="))
            frames = line.mid(6).toLong();
        else if (line.startsWith("dup_frames="))
            duplicated = line.mid(11).toLong();
    }
    if (ffmpeg.exitCode() != 0)
        std::fprintf(stderr, "ffmpeg: %s\n", ffmpeg.readAllStandardError().constData());
    // With frame=300 and dup_frames=20 at the end, 280 distinct pictures were grabbed, though the
    // file holds 300.
    out.captured = frames - duplicated;
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const int seconds = argc > 1 ? std::max(1, atoi(argv[1])) : 10;
    QList<int> rates {10, 30};
    if (argc > 2) {
        // A given list replaces the default rates. An entry that is not a number becomes 1, as
        // does anything below 1.
        rates.clear();
        for (const QString& rate : QString::fromLatin1(argv[2]).split(','))
            rates << std::max(1, rate.toInt());
    }
    // The directory and the videos in it are deleted when main returns, so each file has to be
    // probed before then.
    QTemporaryDir folder;
    if (!folder.isValid())
        return 1;

    AnimatedWindow window;
    window.setGeometry(0, 0, kWidth, kHeight);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    // Lets the animation get going before the first capture starts.
    runFor(500);

    std::printf("video capture of a %dx%d window for %d s, MPEG-4 part 2 (XVID) in AVI\n", kWidth, kHeight, seconds);
    std::printf("%-22s %6s %10s %10s %12s %8s\n", "", "rate", "frames/s", "file", "codec", "size");
    // The two captures run one after the other, each probed before the next begins, so neither
    // competes with the other or with ffprobe for the processor.
    for (const int rate : rates) {
        const Capture ours = captureWithHandler(window, folder.path(), rate, seconds);
        const ProbedFile ourFile = probe(ours.file);
        const Capture theirs = captureWithFfmpeg(folder.path(), rate, seconds);
        const ProbedFile theirFile = probe(theirs.file);
        const double ourRate = ours.seconds > 0 ? ours.captured / ours.seconds : 0;
        const double theirRate = theirs.seconds > 0 ? theirs.captured / double(seconds) : 0;
        std::printf("%-22s %6d %10.2f %10ld %12s %4dx%d\n", "capture handler", rate, ourRate, ourFile.frames,
                    qPrintable(ourFile.codec + "/" + ourFile.tag), ourFile.width, ourFile.height);
        std::printf("%-22s %6d %10.2f %10ld %12s %4dx%d\n", "ffmpeg -f x11grab", rate, theirRate, theirFile.frames,
                    qPrintable(theirFile.codec + "/" + theirFile.tag), theirFile.width, theirFile.height);
        std::printf("%-22s %6d %10.2f   (of the requested rate: %.0f %% and %.0f %%)\n", "ratio handler/ffmpeg", rate,
                    theirRate > 0 ? ourRate / theirRate : 0.0, 100.0 * ourRate / rate, 100.0 * theirRate / rate);
        // Shows each rate's results at once even when the output goes to a pipe or a file, where
        // it would otherwise be held in a buffer.
        std::fflush(stdout);
    }
    return 0;
}
