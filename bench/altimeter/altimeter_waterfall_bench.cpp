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
// Arguments: seconds of records per rate (default 5); or --profile-intake
// and a number of rounds, to run only the intake (for perf).

#include "devices/altimeter/model/DeviceAltimeter.h"
#include "devices/altimeter/render/DeviceAltiRenderer.h"
#include "devices/altimeter/render/AltimeterPlotData.h"
#include "devices/altimeter/render/AltimeterWaterfallMesh.h"
#include "framework/base/DeviceCatalogue.h"
#include "framework/base/DeviceStatus.h"
#include "opengl/render/GLContext.h"
#include "opengl/shaders/ShaderMgr.h"

#include "support/Spread.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QTimer>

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

// The reference every ratio is taken against: memcpy of the same number of
// bytes, from one of kBatch buffers in turn (for a scan 16 KB, in the cache's
// second level, where the intake finds the records of a queue). A copy of
// 1024 bytes takes 10-25 ns here and a read of the clock 20-35 ns, so a copy
// timed alone is mostly the clock (it read 30 or 56 ns, by whichever the
// clock gave): copies are timed in batches of kBatch, each batch once, and
// the median batch divided by its length.
constexpr int kBatch = 16;

// Keeps the compiler from dropping or merging copies whose target is not read.
inline void keep(void* p) { asm volatile("" : : "r"(p) : "memory"); }

// Milliseconds a copy of `bytes` takes, over `batches` batches.
double memcpyMs(std::size_t bytes, int batches)
{
    std::vector<std::vector<std::uint8_t>> sources(kBatch, std::vector<std::uint8_t>(bytes, 7));
    std::vector<std::uint8_t> target(bytes);
    std::vector<double> times;
    for (int k = 0; k < batches; ++k) {
        sources[k % kBatch][static_cast<std::size_t>(k) % bytes] = static_cast<std::uint8_t>(k);
        const auto t = Clock::now();
        for (int j = 0; j < kBatch; ++j) {
            std::memcpy(target.data(), sources[j].data(), bytes);
            keep(target.data());
        }
        times.push_back(bench::secondsSince(t) * 1000.0 / kBatch);
    }
    return bench::spreadOf(times).median;
}

// The same copy from a source not touched for 64 MB of copies (out of every
// cache), for comparison only: the intake's records are in the cache.
double memcpyFromMemoryMs(std::size_t bytes, int batches)
{
    const std::size_t span = std::max<std::size_t>(64u << 20, bytes * kBatch * 2);
    std::vector<std::uint8_t> source(span, 7);
    std::vector<std::uint8_t> target(bytes);
    std::vector<double> times;
    std::size_t at = 0;
    for (int k = 0; k < batches; ++k) {
        const auto t = Clock::now();
        for (int j = 0; j < kBatch; ++j) {
            if (at + bytes > span)
                at = 0;
            std::memcpy(target.data(), source.data() + at, bytes);
            keep(target.data());
            at += bytes + 64;
        }
        times.push_back(bench::secondsSince(t) * 1000.0 / kBatch);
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

// Median milliseconds a record's intake takes and a memcpy of its scan
// bytes, timed in alternate batches of kBatch in the same rounds. The
// records come from a pool of kBatch (18 KB, in the cache as a record just
// queued is), their times and the renderer's clock set before each batch.
// Two copies: into one buffer (always in the cache), and into the next slot
// of a ring of as many slots of a history entry's size as the waterfall's
// history holds (3.9 MB), where an intake that keeps its history must put
// the bytes: each slot is written again only after 3839 others, so it is
// mostly out of the cache, as the history's next slot is.
struct Paired {
    double intakeMs = 0;
    double copyMs = 0;
    double ringCopyMs = 0;
};

template <typename Intake>
Paired pairedIntake(Rig& rig, int rounds, Intake&& intake)
{
    std::vector<VQF::AltimeterDataRecordMk2> pool;
    for (std::uint32_t j = 0; j < kBatch; ++j)
        pool.push_back(record(j, 0));
    std::vector<QDateTime> clocks(kBatch);
    std::vector<std::uint8_t> target(kSamples);
    std::vector<gui::altimeter::Mk2Sample> ring(gui::altimeter::kHistoryCapacity);
    std::size_t slot = 0;
    std::vector<double> intakes;
    std::vector<double> copies;
    std::vector<double> ringCopies;
    std::uint32_t timeOfDay = 36000000;
    const QDateTime day(QDate(2026, 12, 27), QTime(0, 0), Qt::UTC);
    for (int k = 0; k < rounds; ++k) {
        for (int j = 0; j < kBatch; ++j) {
            pool[j].reading.timeOfDayMs = (timeOfDay += 100);
            clocks[j] = day.addMSecs(timeOfDay);
        }
        auto t = Clock::now();
        for (int j = 0; j < kBatch; ++j) {
            rig.now = clocks[j];
            intake(pool[j]);
        }
        intakes.push_back(bench::secondsSince(t) * 1000.0 / kBatch);
        t = Clock::now();
        for (int j = 0; j < kBatch; ++j) {
            std::memcpy(target.data(), pool[j].scan, kSamples);
            keep(target.data());
        }
        copies.push_back(bench::secondsSince(t) * 1000.0 / kBatch);
        t = Clock::now();
        for (int j = 0; j < kBatch; ++j) {
            std::memcpy(ring[slot].samples.data(), pool[j].scan, kSamples);
            keep(ring[slot].samples.data());
            slot = slot + 1 == ring.size() ? 0 : slot + 1;
        }
        ringCopies.push_back(bench::secondsSince(t) * 1000.0 / kBatch);
    }
    return {bench::spreadOf(intakes).median, bench::spreadOf(copies).median, bench::spreadOf(ringCopies).median};
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::printf("altimeter_waterfall_bench [seconds of records per rate]\n"
                    "altimeter_waterfall_bench --profile-intake ROUNDS   (only the intake through the model)\n"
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
    if (argc > 2 && std::strcmp(argv[1], "--profile-intake") == 0) {
        // Only the intake through the model, for a profiler: argv[2] rounds of kBatch records.
        Rig rig(context);
        const Paired p = pairedIntake(rig, std::max(1, std::atoi(argv[2])), [&rig](const VQF::AltimeterDataRecordMk2& r) {
            rig.altimeter->onProcessAltimeterRecordMk2(r);
        });
        std::printf("intake %.4f us  memcpy %.4f us  ratio %.1f  memcpy into a history's ring %.4f us  ratio %.1f\n",
                    p.intakeMs * 1000.0, p.copyMs * 1000.0, p.intakeMs / p.copyMs, p.ringCopyMs * 1000.0,
                    p.intakeMs / p.ringCopyMs);
        return 0;
    }
    std::printf("view %dx%d, records of %d samples, range 50 m\n", kWidth, kHeight, kSamples);

    {
        // Intake alone: the model's copy, statistics and signals, the
        // renderer's ring; beside it, in the same rounds, the memcpy of the
        // same records' scans. Then the renderer's share: a record into its
        // history ring alone.
        Rig rig(context);
        const Paired model = pairedIntake(rig, 3000, [&rig](const VQF::AltimeterDataRecordMk2& r) {
            rig.altimeter->onProcessAltimeterRecordMk2(r);
        });
        const double fromMemory = memcpyFromMemoryMs(kSamples, 3000);
        std::printf("intake per record      %9.4f us   memcpy of %d bytes %9.4f us   ratio %7.1f   (memcpy from memory "
                    "%.4f us: ratio %.1f)\n",
                    model.intakeMs * 1000.0, kSamples, model.copyMs * 1000.0, model.intakeMs / model.copyMs,
                    fromMemory * 1000.0, model.intakeMs / fromMemory);
        std::printf("  beside memcpy into a history's ring   %9.4f us   ratio %7.1f\n", model.ringCopyMs * 1000.0,
                    model.intakeMs / model.ringCopyMs);
        QDateTime& now = rig.now;
        gui::altimeter::AltimeterPlotIntake data(true, [&now] { return now; });
        const Paired ring = pairedIntake(rig, 3000, [&data](const VQF::AltimeterDataRecordMk2& r) { data.takeMk2(r); });
        std::printf("  of which the ring    %9.4f us   memcpy of %d bytes %9.4f us   ratio %7.1f   (into a history's ring "
                    "%.4f us: ratio %.1f)\n",
                    ring.intakeMs * 1000.0, kSamples, ring.copyMs * 1000.0, ring.intakeMs / ring.copyMs,
                    ring.ringCopyMs * 1000.0, ring.intakeMs / ring.ringCopyMs);
    }

    {
        // The floor under the intake through the model: only the signals the
        // model sends with each reading, from a model of the same type, each
        // to as many receivers as in the rig above (the record, the origin and
        // the property to the renderer, the origin also to the model's own
        // settings), whose slot does nothing (a timer's stop while it is not
        // running), connected by index as the renderer's are. The property
        // is sent for the mean and peak and for the automatic limits.
        Rig rig(context);
        auto floorModel = std::make_shared<gui::DeviceAltimeter>(
            gui::DeviceCatalogue().findType(gui::DeviceAltimeter::kMk2TypeId));
        QTimer idle;
        QObject::connect(floorModel.get(), SIGNAL(processAltimeterRecordMk2(VQF::AltimeterDataRecordMk2)), &idle,
                         SLOT(stop()));
        QObject::connect(floorModel.get(), SIGNAL(setOriginAltiInMm(int)), &idle, SLOT(stop()));
        QObject::connect(floorModel.get(), SIGNAL(propertyChanged(int, QVariant)), &idle, SLOT(stop()));
        const QVariant pair = QVariantList{0u, 0u};
        gui::DeviceAltimeter& m = *floorModel;
        const Paired signalsOnly = pairedIntake(rig, 3000, [&m, &pair](const VQF::AltimeterDataRecordMk2& r) {
            emit m.propertyChanged(gui::DeviceAltimeter::ScanMeanPeak, pair);
            emit m.propertyChanged(gui::DeviceAltimeter::DynamicLimits, pair);
            emit m.setOriginAltiInMm(0);
            emit m.processAltimeterInclination(r.inclinationDeg);
            emit m.processAltimeterRecordMk2(r);
            emit m.broadcastAltimeterValue(r.reading.altitudeM);
        });
        std::printf("a reading's signals alone %6.4f us   memcpy of %d bytes %9.4f us   ratio %7.1f   (into a history's "
                    "ring %.4f us: ratio %.1f)\n",
                    signalsOnly.intakeMs * 1000.0, kSamples, signalsOnly.copyMs * 1000.0,
                    signalsOnly.intakeMs / signalsOnly.copyMs, signalsOnly.ringCopyMs * 1000.0,
                    signalsOnly.intakeMs / signalsOnly.ringCopyMs);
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
