// The second-generation altimeter's waterfall, in one run:
//  - intake: 1024-sample records through the model into the renderer, and
//    into the renderer's history alone, beside memcpy of the sample bytes;
//  - a column's scan copied to the GPU (one at a time, finished each, and a
//    whole history in one update), beside the same memcpy;
//  - intake with drawing: records at 10, 50 and 100 Hz, painted at the next
//    16.7 ms frame whenever the renderer asks for a repaint (it asks at most
//    once per 62 ms of record time; a paint copies the new scans, draws their
//    columns into the kept waterfall picture and draws the plot), per second
//    of records, beside the 1000 ms the second lasts;
//  - a paint after a horizontal flip of a full history (3840 columns), and
//    one after a change of range and of palette (every column in view drawn
//    again from its scan), beside the 16.7 ms frame; what one new column adds
//    to a paint;
//  - the bytes one renderer holds, beside the ~205 MB its design budget
//    names (70,963,200 bytes of vertices and 31,570,000 of indices, in
//    memory and again on the GPU).
// Off-screen context, view 1200 x 600; each paint is finished (glFinish).
// Arguments: seconds of records per rate (default 5).

#include "devices/altimeter/model/DeviceAltimeter.h"
#include "devices/altimeter/render/DeviceAltiRenderer.h"
#include "devices/altimeter/render/AltimeterWaterfallMesh.h"
#include "devices/base/DeviceCatalogue.h"
#include "devices/base/DeviceStatus.h"
#include "opengl/render/GLContext.h"
#include "opengl/shaders/ShaderMgr.h"

#include "support/Spread.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int kWidth = 1200;
constexpr int kHeight = 600;
constexpr int kSamples = 1024;
constexpr double kFrameMs = 1000.0 / 60.0;

using Clock = std::chrono::steady_clock;

VQF::AltimeterDataRecordMk2 record(std::uint32_t i, std::uint32_t timeOfDayMs)
{
    VQF::AltimeterDataRecordMk2 r;
    r.reading.valid = 1;
    r.reading.altitudeM = 30.0 + (i % 200) * 0.05;
    r.reading.timeOfDayMs = timeOfDayMs;
    r.scanLength = kSamples;
    r.startMm = 0;
    r.endMm = 50000;
    for (std::uint32_t b = 0; b < kSamples; ++b)
        r.scan[b] = static_cast<std::uint8_t>((b * 7 + i * 13) & 0xff);
    return r;
}

// Median milliseconds of copying `bytes` from a rotating source.
double memcpyMs(std::size_t bytes, int repeats)
{
    std::vector<std::uint8_t> source(bytes + 4096, 7);
    std::vector<std::uint8_t> target(bytes);
    std::vector<double> times;
    for (int k = 0; k < repeats; ++k) {
        const auto t = Clock::now();
        std::memcpy(target.data(), source.data() + (k % 4096), bytes);
        times.push_back(bench::secondsSince(t) * 1000.0);
        source[k % source.size()] = target[(k * 31) % bytes];
    }
    return bench::spreadOf(times).median;
}

struct Rig {
    explicit Rig(QOpenGLContext& context)
        : gl(&context),
          altimeter(std::make_shared<gui::DeviceAltimeter>(
              gui::DeviceCatalogue().findType(gui::DeviceAltimeter::kMk2TypeId)))
    {
        gl.m_width = kWidth;
        gl.m_height = kHeight;
        altimeter->getStatus().onSetEnabled(true);
        altimeter->onSetProperty(gui::DeviceAltimeter::RangeMetres, 50.0);
        renderer = std::make_unique<opengl::DeviceAltiRenderer>(altimeter, [this] { return now; });
        renderer->initialiseGL(gl);
        renderer->resizeGL(gl, kWidth, kHeight);
        QObject::connect(renderer.get(), &opengl::GLRendererBase::update, [this] { asked = true; });
    }
    ~Rig() { renderer->cleanup(gl); }
    void setClock(std::uint32_t timeOfDayMs)
    {
        now = QDateTime(QDate(2026, 12, 27), QTime(0, 0), Qt::UTC).addMSecs(timeOfDayMs);
    }
    void feed(std::uint32_t i, std::uint32_t timeOfDayMs)
    {
        setClock(timeOfDayMs);
        altimeter->onProcessAltimeterRecordMk2(record(i, timeOfDayMs));
    }
    double paintMs(QOpenGLFramebufferObject& fbo)
    {
        const auto t = Clock::now();
        fbo.bind();
        gl->glViewport(0, 0, kWidth, kHeight);
        gl->glClearColor(0, 0, 0, 1);
        gl->glClear(GL_COLOR_BUFFER_BIT);
        renderer->paintGL(gl);
        gl->glFinish();
        return bench::secondsSince(t) * 1000.0;
    }

    opengl::GLContext gl;
    QDateTime now{QDate(2026, 12, 27), QTime(10, 0), Qt::UTC};
    std::shared_ptr<gui::DeviceAltimeter> altimeter;
    std::unique_ptr<opengl::DeviceAltiRenderer> renderer;
    bool asked = false;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::printf("altimeter_waterfall_bench [seconds of records per rate]\n"
                    "Intake, drawing at 10/50/100 Hz, a full redraw after a flip and the bytes held by the\n"
                    "second-generation altimeter's waterfall; ratios to memcpy, to the record time and to a frame.\n");
        return 0;
    }
    QGuiApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    if (!context.create() || !context.makeCurrent(&surface)) {
        std::fprintf(stderr, "no OpenGL context\n");
        return 1;
    }
    QOpenGLFramebufferObject fbo(QSize(kWidth, kHeight));
    opengl::ShaderMgr::loadShaders(&context);
    std::printf("view %dx%d, records of %d samples, range 50 m\n", kWidth, kHeight, kSamples);

    {
        // Intake alone: the model's copy, statistics and signals, the renderer's ring.
        Rig rig(context);
        std::vector<double> times;
        std::uint32_t timeOfDay = 36000000;
        for (std::uint32_t i = 0; i < 20000; ++i) {
            // The record and the clock are made before the time starts: only the intake is timed.
            const VQF::AltimeterDataRecordMk2 r = record(i, timeOfDay += 100);
            rig.setClock(timeOfDay);
            const auto t = Clock::now();
            rig.altimeter->onProcessAltimeterRecordMk2(r);
            times.push_back(bench::secondsSince(t) * 1000.0);
        }
        const double intake = bench::spreadOf(times).median;
        const double copy = memcpyMs(kSamples, 20000);
        std::printf("intake per record      %9.4f us   memcpy of %d bytes %9.4f us   ratio %7.1f\n", intake * 1000.0,
                    kSamples, copy * 1000.0, intake / copy);
    }

    {
        // The renderer's share of the intake alone: a record into its history ring.
        QDateTime now(QDate(2026, 12, 27), QTime(10, 0), Qt::UTC);
        gui::altimeter::AltimeterPlotIntake data(true, [&now] { return now; });
        std::vector<double> times;
        std::uint32_t timeOfDay = 36000000;
        for (std::uint32_t i = 0; i < 20000; ++i) {
            const VQF::AltimeterDataRecordMk2 r = record(i, timeOfDay += 100);
            now = now.addMSecs(100);
            const auto t = Clock::now();
            data.takeMk2(r);
            times.push_back(bench::secondsSince(t) * 1000.0);
        }
        const double ring = bench::spreadOf(times).median;
        const double copy = memcpyMs(kSamples, 20000);
        std::printf("  of which the ring    %9.4f us   memcpy of %d bytes %9.4f us   ratio %7.1f\n", ring * 1000.0,
                    kSamples, copy * 1000.0, ring / copy);
    }

    {
        // Mesh build and upload alone: one new column into the GPU buffer, at
        // every sample and cut to the rows of the bench's plot.
        Rig rig(context);
        const QRect plot = rig.renderer->plotRect();
        const double rowsPerMm = plot.height() / 50000.0;
        const double copy = memcpyMs(kSamples, 20000);
        for (const double scale : {0.0, rowsPerMm}) {
            // One column at a time, each finished before the next.
            gui::altimeter::AltimeterPlotIntake data(true, [&rig] { return rig.now; });
            AltimetersObjects::WaterfallMk2 mesh;
            mesh.createBuffers(rig.gl);
            std::vector<double> times;
            std::uint32_t timeOfDay = 36000000;
            // The first turn of the ring touches the buffer's pages for the
            // first time, once in the buffer's life: measured from the second.
            for (std::uint32_t i = 0; i < 9000; ++i) {
                data.takeMk2(record(i, timeOfDay += 100));
                const std::int32_t latest = data.latestSequence();
                const auto t = Clock::now();
                mesh.update(rig.gl, data, {scale, latest, latest});
                rig.gl->glFinish();
                if (i >= 4000)
                    times.push_back(bench::secondsSince(t) * 1000.0);
            }
            const std::int32_t latest = data.latestSequence();
            const int points = mesh.pointsOf(latest);
            const double build = bench::spreadOf(times).median;
            const char* what = scale > 0 ? "cut to the plot's rows" : "every sample";
            std::printf("build+upload a column  %9.4f ms   memcpy of %d bytes %9.5f ms   ratio %7.1f   (%s, %d "
                        "points, finished each)\n",
                        build, kSamples, copy, build / copy, what, points);
            // A whole history's columns in one update, finished once: the cost a column adds to a stream.
            std::vector<double> perColumn;
            for (int k = 0; k < 5; ++k) {
                for (std::uint32_t i = 0; i < 3840; ++i)
                    data.takeMk2(record(i, timeOfDay += 100));
                const std::int32_t newest = data.latestSequence();
                const auto t = Clock::now();
                const int written = mesh.update(rig.gl, data, {scale, newest, newest});
                rig.gl->glFinish();
                perColumn.push_back(bench::secondsSince(t) * 1000.0 / std::max(1, written));
            }
            mesh.cleanup(rig.gl);
            const double streamed = bench::spreadOf(perColumn).median;
            std::printf("  the same, 3840 at once %7.4f ms a column                        ratio %7.1f   (%s)\n", streamed,
                        streamed / copy, what);
        }
    }

    for (const int rate : {10, 50, 100}) {
        Rig rig(context);
        std::vector<double> perSecond;
        std::uint32_t timeOfDay = 36000000;
        const int step = 1000 / rate;
        std::uint32_t i = 0;
        int paints = 0;
        for (int s = 0; s < seconds; ++s) {
            double ms = 0;
            double nextPaint = kFrameMs;
            for (int t = step; t <= 1000; t += step) {
                const auto start = Clock::now();
                rig.feed(i++, timeOfDay += static_cast<std::uint32_t>(step));
                ms += bench::secondsSince(start) * 1000.0;
                while (nextPaint <= t) {
                    if (rig.asked) {
                        rig.asked = false;
                        ms += rig.paintMs(fbo);
                        ++paints;
                    }
                    nextPaint += kFrameMs;
                }
            }
            perSecond.push_back(ms);
        }
        const double work = bench::spreadOf(perSecond).median;
        const double copy = memcpyMs(static_cast<std::size_t>(rate) * kSamples, 2000);
        std::printf("%3d Hz, %4.1f paints/s  %9.2f ms per second of records   memcpy %8.4f ms   ratio %9.1f   "
                    "share of the second %5.1f%%\n",
                    rate, static_cast<double>(paints) / seconds, work, copy, work / copy, work / 10.0);
    }

    {
        Rig rig(context);
        std::uint32_t timeOfDay = 36000000;
        for (std::uint32_t i = 0; i < 3841; ++i)
            rig.feed(i, timeOfDay += 100);
        rig.paintMs(fbo);
        std::vector<double> times;
        for (int k = 0; k < 30; ++k) {
            emit rig.altimeter->flipHorizontalRange(k % 2 == 0);
            times.push_back(rig.paintMs(fbo));
        }
        const auto flip = bench::spreadOf(times);
        std::printf("paint after a flip     %9.2f ms (min %.2f)   frame %.1f ms   ratio %5.2f\n", flip.median, flip.minimum,
                    kFrameMs, flip.median / kFrameMs);
        // A new range changes every column's scale: all in view built, uploaded and drawn again.
        times.clear();
        for (int k = 0; k < 30; ++k) {
            rig.altimeter->onSetProperty(gui::DeviceAltimeter::RangeMetres, k % 2 == 0 ? 49.0 : 50.0);
            times.push_back(rig.paintMs(fbo));
        }
        const auto rebuild = bench::spreadOf(times);
        std::printf("rebuild after a range  %9.2f ms (min %.2f)   frame %.1f ms   ratio %5.2f   (%d columns drawn)\n",
                    rebuild.median, rebuild.minimum, kFrameMs, rebuild.median / kFrameMs,
                    rig.renderer->waterfallColumnsDrawn());
        // A new palette changes every column's colours: all in view drawn again from their scans.
        times.clear();
        for (int k = 0; k < 30; ++k) {
            rig.renderer->onPropertyChanged(gui::DeviceAltimeter::PaletteName,
                                            k % 2 == 0 ? QStringLiteral("Spectrum") : QStringLiteral("Sonar"));
            times.push_back(rig.paintMs(fbo));
        }
        const auto repaint = bench::spreadOf(times);
        std::printf("rebuild after a palette %8.2f ms (min %.2f)   frame %.1f ms   ratio %5.2f   (%d columns drawn)\n",
                    repaint.median, repaint.minimum, kFrameMs, repaint.median / kFrameMs,
                    rig.renderer->waterfallColumnsDrawn());
        // A paint with one new column beside one with none: what a column adds to a paint, its upload and drawing.
        std::vector<double> withColumn;
        std::vector<double> without;
        std::uint32_t next = 3841;
        for (int k = 0; k < 200; ++k) {
            rig.feed(next++, timeOfDay += 100);
            withColumn.push_back(rig.paintMs(fbo));
            without.push_back(rig.paintMs(fbo));
        }
        const double added = bench::spreadOf(withColumn).median - bench::spreadOf(without).median;
        const double copy = memcpyMs(kSamples, 20000);
        std::printf("a new column in a paint %8.4f ms more than none (%.3f against %.3f ms)   memcpy %9.5f ms   ratio %7.1f\n",
                    added, bench::spreadOf(withColumn).median, bench::spreadOf(without).median, copy, added / copy);
        const double cpu = static_cast<double>(rig.renderer->bytesHeld());
        const double gpu = static_cast<double>(rig.renderer->gpuBytesHeld());
        const double budget = 2.0 * (70963200.0 + 31570000.0);
        std::printf("bytes held             %9.1f MB CPU + %.1f MB GPU   design %.1f MB (as much on each side)   "
                    "ratio %5.2f\n",
                    cpu / 1e6, gpu / 1e6, budget / 1e6, (cpu + gpu) / budget);
    }
    return 0;
}
