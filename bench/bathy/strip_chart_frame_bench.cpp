// Time per frame of the bathymetric strip chart drawn by the program's
// renderer (DeviceBathyRenderer) in an OpenGL view, fed readings 20 ms apart
// (50 Hz) through a wrap and a half of its ring, one frame per reading; beside
// the same view painting an empty frame, in the same run. The vertex bytes each
// frame hands to the draw calls (client-side arrays, which the driver copies)
// are set beside a memcpy of as many bytes. Every frame is finished
// (glFinish) before the next, so the times are drawing time, not queueing.
// The readings cross midnight. Run with --help for the arguments.

#include "devices/bathy/model/DeviceBathy.h"
#include "devices/bathy/render/DeviceBathyRenderer.h"
#include "framework/base/DeviceCatalogue.h"
#include "opengl/render/GLContext.h"
#include "opengl/render/GLRendererBase.h"
#include "opengl/widget/GLWidget.h"
#include "opengl/widget/RefreshTick.h"

#include "support/Spread.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QOpenGLFunctions>
#include <QWindow>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr double kBudgetMs = 1000.0 / 60.0;
constexpr std::uint32_t kPeriodMs = 20;
constexpr std::uint32_t kStartMs = 86400000u - 60000u;   // a minute before midnight

// Painted after the chart (or alone, for the empty frame): finishes the
// frame and counts it.
class FinishRenderer : public opengl::GLRendererBase {
public:
    explicit FinishRenderer(bool clears) : m_clears(clears) {}
    void initialiseGL(opengl::GLContext&) override {}
    void paintGL(opengl::GLContext& gl) override
    {
        if (m_clears) {
            gl->glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
            gl->glClear(GL_COLOR_BUFFER_BIT);
        }
        gl->glFinish();
        ++painted;
    }
    void cleanup(opengl::GLContext&) override {}
    QRectF boundingBox() override { return QRectF(); }
    bool hitTest(QVector3D, QVector3D, double, double&) override { return false; }

    long long painted = 0;

private:
    bool m_clears;
};

VQF::DuskfinBathyRec readingAt(int i)
{
    VQF::DuskfinBathyRec r;
    r.depthM = 60.0 + 40.0 * std::sin(i * 0.004);
    r.altitudeM = 25.0 + 10.0 * std::sin(i * 0.011);
    r.depthValid = 1;
    r.altitudeValid = 1;
    r.timeOfDayMs = (kStartMs + static_cast<std::uint32_t>(i) * kPeriodMs) % 86400000u;
    return r;
}

// Seconds from asking for a frame until the view has painted and finished
// it, as the program's own updates go; false when it did not paint in time.
bool timedFrame(QApplication& app, opengl::GLWidget& view, const FinishRenderer& finish, std::vector<double>& times)
{
    const long long before = finish.painted;
    QElapsedTimer frame;
    frame.start();
    view.update();
    while (finish.painted == before && frame.elapsed() < 2000)
        app.processEvents(QEventLoop::AllEvents, 5);
    if (finish.painted == before)
        return false;
    times.push_back(static_cast<double>(frame.nsecsElapsed()) * 1e-9);
    return true;
}

void usage(FILE* to)
{
    std::fprintf(to,
                 "usage: bathy_frame_bench [width 200-3840] [height 100-1070]\n"
                 "Draws the bathymetric strip chart in a view of [width] x [height] (default 1600 x 500), one\n"
                 "frame per reading at 50 readings a second through 1.5 laps of its 3840-reading ring, beside\n"
                 "the same view painting an empty frame; prints median and minimum frame times against the\n"
                 "16.7 ms budget, and the vertex bytes a frame draws from beside a memcpy of as many. The two\n"
                 "views stand one above the other: the screen must hold [width] x (2 [height] + 20), e.g.\n"
                 "xvfb-run -a -s \"-screen 0 1920x1080x24\".\n");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        usage(stdout);
        return 0;
    }
    QApplication app(argc, argv);
    const int width = argc > 1 ? std::atoi(argv[1]) : 1600;
    const int height = argc > 2 ? std::atoi(argv[2]) : 500;
    if (width < 200 || height < 100 || width > 3840 || height > 1070) {
        usage(stderr);
        return 2;
    }

    auto bathy = std::make_shared<gui::DeviceBathy>(gui::DeviceCatalogue().findType(gui::DeviceBathy::kTypeId));
    // The chart's clock follows the readings, so that its day and repaint rules see 50 Hz.
    QDateTime now = QDateTime(QDate(2026, 12, 27), QTime(0, 0), Qt::UTC).addMSecs(kStartMs);
    opengl::RefreshTick tick;   // never advanced: the bench paints by itself
    opengl::GLWidget chartView(nullptr, &tick);
    auto* chart = new bathy::DeviceBathyRenderer(bathy, [&] { return now; });
    auto* chartFinish = new FinishRenderer(false);
    chartView.addRenderer(chart);
    chartView.addRenderer(chartFinish);
    opengl::GLWidget emptyView(nullptr, &tick);
    auto* emptyFinish = new FinishRenderer(true);
    emptyView.addRenderer(emptyFinish);
    // Side by side, not over each other: a covered window is not painted.
    chartView.setGeometry(0, 0, width, height);
    emptyView.setGeometry(0, height + 20, width, height);
    for (opengl::GLWidget* view : {&chartView, &emptyView})
        view->show();
    QElapsedTimer waited;
    waited.start();
    const auto exposed = [](QWidget& w) { return w.windowHandle() && w.windowHandle()->isExposed(); };
    while ((!exposed(chartView) || !exposed(emptyView)) && waited.elapsed() < 10000)
        app.processEvents(QEventLoop::AllEvents, 50);
    if (chartView.width() != width || chartView.height() != height || emptyView.height() != height) {
        std::fprintf(stderr, "the view is %dx%d, not %dx%d: run under a larger screen\n", chartView.width(),
                     chartView.height(), width, height);
        return 1;
    }
    std::vector<double> warmUp;
    for (int i = 0; i < 5; ++i) {
        timedFrame(app, chartView, *chartFinish, warmUp);
        timedFrame(app, emptyView, *emptyFinish, warmUp);
    }

    const int readings = static_cast<int>(bathy::BathyStripChart::kCapacity * 3 / 2);
    std::vector<double> chartFrames;
    std::vector<double> emptyFrames;
    std::vector<double> copies;
    std::vector<double> drawnBytes;
    std::vector<char> from(bathy::BathyStripChart::kVertices * sizeof(bathy::BathyStripChart::Vertex), 1);
    std::vector<char> to(from.size());
    for (int i = 0; i < readings; ++i) {
        now = now.addMSecs(kPeriodMs);
        chart->onProcessBathyDataRec(readingAt(i));
        if (!timedFrame(app, chartView, *chartFinish, chartFrames))
            continue;
        const std::size_t bytes = chart->chart().verticesInUse() * sizeof(bathy::BathyStripChart::Vertex);
        drawnBytes.push_back(static_cast<double>(bytes));
        // Alternate the empty frame with the chart's, to even out drift of a shared machine.
        if (i % 4 == 0)
            timedFrame(app, emptyView, *emptyFinish, emptyFrames);
        QElapsedTimer copy;
        copy.start();
        std::memcpy(to.data(), from.data(), bytes);
        copies.push_back(static_cast<double>(copy.nsecsElapsed()) * 1e-9);
        from[static_cast<std::size_t>(i) % from.size()] = to[(static_cast<std::size_t>(i) * 7) % to.size()];
    }
    if (chartFrames.empty() || emptyFrames.empty()) {
        std::fprintf(stderr, "the views did not paint\n");
        return 1;
    }
    const bench::Spread drawn = bench::spreadOf(chartFrames);
    const bench::Spread empty = bench::spreadOf(emptyFrames);
    const bench::Spread copy = bench::spreadOf(copies);
    const bench::Spread bytes = bench::spreadOf(drawnBytes);
    std::printf("view %dx%d, %d readings at 50 Hz (ring of %zu), %zu chart frames, %zu empty frames\n", width, height,
                readings, bathy::BathyStripChart::kCapacity, chartFrames.size(), emptyFrames.size());
    std::printf("strip chart frame   %8.3f ms median %8.3f minimum  (%5.1f%% of the %.1f ms budget)\n",
                drawn.median * 1e3, drawn.minimum * 1e3, 100.0 * drawn.median * 1e3 / kBudgetMs, kBudgetMs);
    std::printf("empty frame         %8.3f ms median %8.3f minimum  (chart / empty %.2f)\n", empty.median * 1e3,
                empty.minimum * 1e3, drawn.median / empty.median);
    std::printf("vertex bytes drawn  %8.0f median a frame; memcpy of as many %.3f us median (chart frame / memcpy %.0f)\n",
                bytes.median, copy.median * 1e6, drawn.median / copy.median);
    std::printf("ring wrapped: %s; chart entries %zu\n",
                chart->chart().count() == bathy::BathyStripChart::kCapacity ? "yes" : "no", chart->chart().count());
    return 0;
}
