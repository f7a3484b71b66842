// One frame of the sub-bottom profiler's view at 1920 x 1080 with its whole
// ring held: 6000 dual-channel traces of 1500 samples a channel over the
// view's two minutes, both waterfalls and both wiggle panes shown, beside a
// view of the same size drawing one textured quad (as fan_bench measures the
// sonar fan). Timed twice: with the ring standing still, and live, a new
// trace before every frame at 50 traces a second of the view's clock (the
// waterfall then rebuilds at most every 125 ms, as it does in the program).
// Then the same frames off-screen, each paint finished with glFinish and no
// window system in the way, beside the textured quad drawn into the same
// framebuffer: what the rasteriser itself spends on the view.
// Needs a screen of at least 1920 x 1080: xvfb-run -a -s "-screen 0
// 1920x1080x24". Arguments: frames per case (default 40).

#include "framework/base/DeviceCatalogue.h"
#include "framework/base/DeviceStatus.h"
#include "devices/mechanical/records/Replies.h"
#include "devices/profiler/model/DeviceSubBottomProfiler.h"
#include "devices/profiler/render/DeviceSubBottomRenderer.h"

#include "opengl/format/OpenGLFormat.h"
#include "opengl/testsupport/OffscreenGL.h"
#include "opengl/widget/GLWidget.h"
#include "opengl/widget/RefreshTick.h"

#include "support/FullScreenView.h"
#include "support/QuadReference.h"
#include "support/Spread.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kTraces = 6000;
constexpr int kSamples = 1500;
constexpr std::int64_t kTraceMs = 20;          // 50 traces a second fill the two minutes shown
constexpr std::uint16_t kInterval = 64;        // sample interval in the head's units

// A seabed near a third of the way down with layers below it, moving a little from trace to trace.
sbp::SonarDataReplyMsg trace(int n)
{
    sbp::SonarDataReplyMsg r;
    mechsonar::putAt<std::uint16_t>(r.head.data(), 13, sbp::kDualChannelBit);
    mechsonar::putAt<std::uint16_t>(r.head.data(), 28, kInterval);
    mechsonar::putAt<std::uint16_t>(r.head.data(), 37, 2 * kSamples);
    r.data.resize(2 * kSamples);
    const int bed = 480 + int(40.0 * std::sin(n * 0.003));
    for (int s = 0; s < kSamples; ++s) {
        const int below = s - bed;
        const double level = below < 0 ? 8.0 : 40.0 + 200.0 * std::exp(-below / 90.0) * (0.6 + 0.4 * std::cos(below * 0.2));
        const int noise = (n * 131 + s * 71) % 17;
        r.data[2 * s] = static_cast<std::uint8_t>(std::min(255.0, level + noise));
        r.data[2 * s + 1] = static_cast<std::uint8_t>(std::min(255.0, 0.7 * level + noise));
    }
    return r;
}

// The slowest frame too: a live frame that takes a new batch redraws both panes.
void printLine(const char* name, const std::vector<double>& ms)
{
    const bench::Spread s = bench::spreadOf(ms);
    const double slowest = ms.empty() ? 0.0 : *std::max_element(ms.begin(), ms.end());
    std::printf("%-48s median %7.2f ms (min %7.2f, max %7.2f, %zu frames)\n", name, s.median, s.minimum, slowest,
                ms.size());
}

// Milliseconds of each of `frames` calls of `paint`, each finished on the GPU before the next.
std::vector<double> finishedTimes(opengl::test::OffscreenGL& offscreen, int frames,
                                  const std::function<void()>& beforeFrame, const std::function<void()>& paint)
{
    std::vector<double> ms;
    for (int i = 0; i < frames; ++i) {
        beforeFrame();
        const auto start = std::chrono::steady_clock::now();
        offscreen.begin(Qt::black);
        paint();
        offscreen.context()->functions()->glFinish();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return ms;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QSurfaceFormat::setDefaultFormat(opengl::OpenGLFormat::getBestSurfaceFormat());
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 40;

    auto model = std::make_shared<gui::DeviceSubBottomProfiler>(gui::DeviceCatalogue().findType(25));
    model->getStatus().onSetEnabled(true);
    model->dynamicRange().setEnabled(false);
    std::int64_t now = 1'800'000'000'000;
    opengl::RefreshTick tick;   // never advanced: the bench paints by itself
    opengl::GLWidget view(nullptr, &tick);
    auto* renderer = new opengl::DeviceSubBottomRenderer(model, [&now] { return now; });
    view.addRenderer(renderer);
    opengl::GLWidget quadView(nullptr, &tick);
    quadView.addRenderer(new bench::QuadRenderer(kWidth, kHeight));

    int fed = 0;
    const auto feed = [&] {
        renderer->onProcessSonarDataReplyMsg(trace(fed++));
        now += kTraceMs;
    };
    for (int i = 0; i < kTraces + 1; ++i)   // the first reply only starts the view's clock
        feed();
    if (!bench::showFullScreen(view, kWidth, kHeight)) {
        std::fprintf(stderr, "the view is %dx%d, not %dx%d: run under a screen of at least that size\n",
                     view.width(), view.height(), kWidth, kHeight);
        return 1;
    }
    if (renderer->ring().count() < kTraces || !renderer->bothChannels() || !renderer->viewWiggle()) {
        std::fprintf(stderr, "the ring holds %d traces (%s channels, wiggle %s), not a full dual ring\n",
                     renderer->ring().count(), renderer->bothChannels() ? "both" : "one",
                     renderer->viewWiggle() ? "on" : "off");
        return 1;
    }

    // A new context starts with empty GPU buffers: the first batch after it
    // converts and uploads the whole ring. That one-off is not a frame of the
    // running view, so it is taken before the timing.
    bench::frameTimes(view, 10, feed);
    if (renderer->geometry().highWater() == 0) {
        std::fprintf(stderr, "the waterfall holds no geometry after the warm-up\n");
        return 1;
    }

    // Alternate the views to even out the drift of a shared machine.
    std::vector<double> still, live, whole, quad;
    for (int round = 0; round < 2; ++round) {
        if (!bench::showFullScreen(view, kWidth, kHeight))
            return 1;
        auto more = bench::frameTimes(view, frames / 2, [] {});
        still.insert(still.end(), more.begin(), more.end());
        const int wholeBefore = renderer->wholeWaterfallDraws(), columnsBefore = renderer->columnWaterfallDraws();
        more = bench::frameTimes(view, frames / 2, feed);
        live.insert(live.end(), more.begin(), more.end());
        std::printf("live round %d: waterfalls drawn whole %d times, only their new columns %d times; frames (ms):",
                    round + 1, renderer->wholeWaterfallDraws() - wholeBefore,
                    renderer->columnWaterfallDraws() - columnsBefore);
        for (const double m : more)
            std::printf(" %.0f", m);
        std::printf("\n");
        // What a change of palette, zoom or window costs: both waterfalls drawn whole.
        more = bench::frameTimes(view, 4, [renderer] { renderer->onSetTimeRangeIndex(1); });
        whole.insert(whole.end(), more.begin(), more.end());
        std::printf("whole redraws round %d (ms):", round + 1);
        for (const double m : more)
            std::printf(" %.0f", m);
        std::printf("\n");
        view.hide();
        if (!bench::showFullScreen(quadView, kWidth, kHeight))
            return 1;
        more = bench::frameTimes(quadView, frames / 2, [] {});
        quad.insert(quad.end(), more.begin(), more.end());
        quadView.hide();
    }
    std::printf("profiler view %d x %d, %d traces of %d samples in each of two channels, wiggle on\n", kWidth,
                kHeight, renderer->ring().count(), kSamples);
    printLine("the full ring, standing still", still);
    printLine("the full ring, a new trace before every frame", live);
    printLine("the full ring redrawn whole (window, zoom, palette)", whole);
    printLine("the same size of view drawing one textured quad", quad);
    const double quadMedian = bench::spreadOf(quad).median;
    std::printf("ratio view / quad: still %.2f, live %.2f, live slowest %.2f (goal: at most 3, and inside 16 ms)\n",
                bench::spreadOf(still).median / quadMedian, bench::spreadOf(live).median / quadMedian,
                *std::max_element(live.begin(), live.end()) / quadMedian);
    const double wholeMedian = bench::spreadOf(whole).median;
    std::printf("ratio whole redraw / quad: %.2f\n", wholeMedian / quadMedian);
    view.hide();

    // Off-screen: a renderer of its own over the same model and traces, in a context of its own.
    opengl::test::OffscreenGL offscreen{QSize(kWidth, kHeight)};
    if (!offscreen.valid()) {
        std::fprintf(stderr, "no off-screen context\n");
        return 1;
    }
    opengl::DeviceSubBottomRenderer alone(model, [&now] { return now; });
    const auto feedAlone = [&] {
        alone.onProcessSonarDataReplyMsg(trace(fed++));
        now += kTraceMs;
    };
    for (int i = 0; i < kTraces + 1; ++i)
        feedAlone();
    alone.initialiseGL(offscreen.gl());
    alone.resizeGL(offscreen.gl(), kWidth, kHeight);
    const auto paintAlone = [&] { alone.paintGL(offscreen.gl()); };
    finishedTimes(offscreen, 10, feedAlone, paintAlone);   // the ring's samples go to the GPU once
    bench::TexturedQuad reference(*offscreen.context()->extraFunctions(), kWidth, kHeight);
    model->dynamicRange().setEnabled(true);
    std::vector<double> stillAlone, liveAlone, wholeAlone, quadAlone;
    for (int round = 0; round < 2; ++round) {
        auto more = finishedTimes(offscreen, frames / 2, [] {}, paintAlone);
        stillAlone.insert(stillAlone.end(), more.begin(), more.end());
        more = finishedTimes(offscreen, frames / 2, feedAlone, paintAlone);
        liveAlone.insert(liveAlone.end(), more.begin(), more.end());
        int palette = 0;
        more = finishedTimes(
            offscreen, frames / 2,
            [&] {
                // A new window, then a new dynamic range: each draws both waterfalls whole.
                if (++palette % 2)
                    alone.onSetTimeRangeIndex(1);
                else
                    model->dynamicRange().setLimits(palette % 4 ? 10 : 0, 250);
            },
            paintAlone);
        wholeAlone.insert(wholeAlone.end(), more.begin(), more.end());
        more = finishedTimes(offscreen, frames / 2, [] {}, [&] { reference.draw(); });
        quadAlone.insert(quadAlone.end(), more.begin(), more.end());
    }
    std::printf("off-screen, %d x %d, each paint finished:\n", kWidth, kHeight);
    printLine("the full ring, standing still", stillAlone);
    printLine("the full ring, a new trace before every frame", liveAlone);
    printLine("the full ring redrawn whole (window, range)", wholeAlone);
    printLine("one textured quad", quadAlone);
    const double quadAloneMedian = bench::spreadOf(quadAlone).median;
    std::printf("off-screen ratio / quad: still %.2f, live %.2f, whole %.2f (whole drawn %d times)\n",
                bench::spreadOf(stillAlone).median / quadAloneMedian, bench::spreadOf(liveAlone).median / quadAloneMedian,
                bench::spreadOf(wholeAlone).median / quadAloneMedian, alone.wholeWaterfallDraws());
    return 0;
}
