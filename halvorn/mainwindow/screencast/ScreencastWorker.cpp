/*
 * Turns a widget's picture into a packed RGB frame and has the RTSP server library stream it. The
 * start slot sizes the buffer and launches the server, grabFrame refills the buffer, and tick
 * makes the library call back for its address. Before the first start, grabs and ticks return at
 * once. The library is reached through function pointers that are looked up once per process and
 * shared by its workers.
 */
#include "mainwindow/screencast/ScreencastWorker.h"

#include "mainwindow/screencast/server/RtspServerApi.h"

#include <logger/Log.h>

#include <QCoreApplication>
#include <QLibrary>

#include <algorithm>
#include <cstring>

namespace screencast {
namespace {

std::mutex g_libraryLock;   // guards the four below
QString g_libraryPath;
bool g_libraryTried = false;
LaunchRtspServerFn g_launch = nullptr;
TickRtspServerFn g_tick = nullptr;
StopRtspServerFn g_stop = nullptr;

void loadLibrary()
{
    std::lock_guard<std::mutex> lock(g_libraryLock);
    if (g_libraryTried)
        return;
    // Marked before the attempt, so a failed load is final for the process and a path set later
    // has no effect.
    g_libraryTried = true;
    const QString path = g_libraryPath.isEmpty()
                             ? QCoreApplication::applicationDirPath() + QStringLiteral("/librtsp-server.so")
                             : g_libraryPath;
    // This local object's end does not unload the library, so the resolved pointers stay valid.
    QLibrary library(path);
    if (!library.load()) {
        SYS_LOG(warning) << "Screencast: Unable to load " << path.toStdString() << ": "
                         << library.errorString().toStdString();
        return;
    }
    auto launch = reinterpret_cast<LaunchRtspServerFn>(library.resolve("launch_rtsp_server"));
    auto tick = reinterpret_cast<TickRtspServerFn>(library.resolve("tick_rtsp_server"));
    auto stop = reinterpret_cast<StopRtspServerFn>(library.resolve("stop_rtsp_server"));
    if (!launch || !tick || !stop) {
        SYS_LOG(warning) << "Screencast: Unable to load enumerate rtsp server functionality";
        return;
    }
    // Stored only when all three were found, so libraryLoaded can test g_launch alone.
    g_launch = launch;
    g_tick = tick;
    g_stop = stop;
}

void copyText(char* to, std::size_t size, const std::string& from)
{
    std::memset(to, 0, size);
    // At most size - 1 bytes are copied, which leaves a zero at the end: a 60-character host keeps
    // its first 47 in the 48-byte field.
    std::memcpy(to, from.data(), std::min(from.size(), size - 1));
}

} // namespace

void ScreencastWorker::setLibraryPath(const QString& path)
{
    std::lock_guard<std::mutex> lock(g_libraryLock);
    g_libraryPath = path;
}

QString ScreencastWorker::libraryPath()
{
    std::lock_guard<std::mutex> lock(g_libraryLock);
    return g_libraryPath;
}

bool ScreencastWorker::libraryLoaded()
{
    std::lock_guard<std::mutex> lock(g_libraryLock);
    return g_launch != nullptr;
}

ScreencastWorker::ScreencastWorker(QWidget* widget, QObject* parent) : QObject(parent), m_widget(widget)
{
    loadLibrary();
}

ScreencastWorker::~ScreencastWorker() { stop(); }

QSize ScreencastWorker::frameSizeFor(int width, int height)
{
    width = std::max(width, 1);
    height = std::max(height, 1);
    // The width climbs while its bit of value 2 is set: 318 passes 319 and stops at 320. An odd
    // height of 239 becomes 240.
    while (width & 2)
        ++width;
    if (height & 1)
        ++height;
    return {width, height};
}

void ScreencastWorker::start(app::ScreencastSettings settings)
{
    if (!libraryLoaded()) {
        emit startFailed(tr("the RTSP server library is not installed"));
        return;
    }
    // The library refuses a launch while a server runs, so a restart has to end the old one first.
    if (m_running)
        stop();
    const QSize size = frameSizeFor(settings.screenWidth, settings.screenHeight);
    const bool rgb16 = settings.format == 0;
    {
        std::lock_guard<std::mutex> lock(m_frameLock);
        m_width = size.width();
        m_height = size.height();
        m_keepAspect = settings.keepAspectRatio;
        m_filtering = settings.filtering;
        m_bytesPerPixel = rgb16 ? 2 : 3;
        // The library reads exactly this many bytes per frame: 320 by 240 takes 230400 as RGB and
        // 153600 as RGB16. The zeros show as black until the first grab.
        m_frame.assign(std::size_t(m_bytesPerPixel) * m_width * m_height, 0);
    }
    ScreencastLaunchBlock block {};
    block.frameCallback = &ScreencastWorker::frameCallback;
    block.user = this;
    // Bounded before the cast, which would otherwise wrap: 70000 would become 4464.
    block.width = static_cast<std::uint16_t>(std::min(size.width(), 65535));
    block.height = static_cast<std::uint16_t>(std::min(size.height(), 65535));
    block.updateRate = static_cast<std::uint16_t>(std::clamp(settings.updateRate, 1, 60));
    block.port = static_cast<std::uint16_t>(std::clamp(settings.port, 1, 65535));
    copyText(block.pixelFormat, sizeof block.pixelFormat, rgb16 ? "RGB16" : "RGB");
    copyText(block.mountName, sizeof block.mountName, settings.mountName);
    copyText(block.host, sizeof block.host, settings.serverHost());
    SYS_LOG(debug) << "Launching screencasting server @rtsp://" << block.host << ":" << block.port << block.mountName
                   << " (" << block.width << "," << block.height << ")";
    const int result = g_launch(&block);
    if (result < 0) {
        SYS_LOG(warning) << "Screencast: RTSP server launch failed, error code " << result;
        emit startFailed(tr("the RTSP server did not start (error %1)").arg(result));
        return;
    }
    m_running = true;
}

void ScreencastWorker::tick()
{
    if (!m_running)
        return;
    // Held across the whole call, as the library copies the frame inside it. frameCallback runs
    // under this lock and must not take it again, because the mutex is not recursive.
    std::lock_guard<std::mutex> lock(m_frameLock);
    g_tick(0);
}

void ScreencastWorker::stop()
{
    if (!m_running)
        return;
    g_stop();
    m_running = false;
}

const unsigned char* ScreencastWorker::frameCallback(void* user)
{
    // Called inside tick, which holds the frame lock.
    auto* self = static_cast<ScreencastWorker*>(user);
    return self && !self->m_frame.empty() ? self->m_frame.data() : nullptr;
}

void ScreencastWorker::grabFrame()
{
    // The QPointer is null once the widget is destroyed, and the grab is then skipped.
    QWidget* widget = m_widget;
    if (!widget || widget->width() <= 8 || widget->height() < 8)
        return;
    int width = 0;
    int height = 0;
    bool keepAspect = false;
    bool filtering = true;
    int bytesPerPixel = 3;
    {
        // The geometry is copied out so that the slow grab and scaling run unlocked and do not
        // hold up a tick.
        std::lock_guard<std::mutex> lock(m_frameLock);
        if (m_frame.empty())
            return;
        width = m_width;
        height = m_height;
        keepAspect = m_keepAspect;
        filtering = m_filtering;
        bytesPerPixel = m_bytesPerPixel;
    }
    QImage picture = widget->grab().toImage();
    if (picture.size() != QSize(width, height)) {
        const Qt::TransformationMode mode = filtering ? Qt::SmoothTransformation : Qt::FastTransformation;
        if (keepAspect) {
            // Fits the whole picture into the frame. A 1000 by 700 widget at width 320 needs 224
            // rows, which fit in 240, so the width decides; a 1000 by 900 one would need 288, so
            // the height does.
            const float scaledHeight = float(width) * (float(widget->height()) / float(widget->width()));
            if (scaledHeight <= 0.0f)
                return;
            picture = int(scaledHeight + 0.5f) > height ? picture.scaledToHeight(height, mode)
                                                        : picture.scaledToWidth(width, mode);
        } else {
            picture = picture.scaled(width, height, Qt::IgnoreAspectRatio, mode);
        }
    }
    picture = picture.convertToFormat(bytesPerPixel == 2 ? QImage::Format_RGB16 : QImage::Format_RGB888);
    std::lock_guard<std::mutex> lock(m_frameLock);
    // A start may have replaced the buffer meanwhile: this picture no longer fits.
    if (m_width != width || m_height != height || m_bytesPerPixel != bytesPerPixel || m_frame.empty())
        return;
    copyIntoFrame(picture, bytesPerPixel, width, height, m_frame.data());
}

void ScreencastWorker::copyIntoFrame(const QImage& picture, int bytesPerPixel, int width, int height,
                                     unsigned char* frame)
{
    const std::size_t rowBytes = std::size_t(bytesPerPixel) * width;
    const int rows = std::min(picture.height(), height);
    const std::size_t copied = std::size_t(bytesPerPixel) * std::min(picture.width(), width);
    // QImage pads its rows to four bytes but the frame's are packed, so each row is copied by
    // itself. The picture sits at the top left, and the zeros to its right and below also wipe
    // what an earlier, larger picture left. With 224 of 240 RGB rows at width 320, the last memset
    // clears 16 * 960 = 15360 bytes.
    for (int y = 0; y < rows; ++y) {
        unsigned char* row = frame + rowBytes * y;
        std::memcpy(row, picture.constScanLine(y), copied);
        std::memset(row + copied, 0, rowBytes - copied);
    }
    std::memset(frame + rowBytes * rows, 0, rowBytes * (height - rows));
}

} // namespace screencast
