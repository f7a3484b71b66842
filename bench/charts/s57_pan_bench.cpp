// Frame times of a 1920 x 1080 chart view panning over a large S-57 set (the
// synthetic GDAL-written cell of charts_s57_bench, 3,000 depth areas over
// some 43 x 55 km), beside the same pan over the empty chart in the same
// run, against the 16.7 ms of a 60 Hz frame. The view moves 0.5 % of its
// width east every frame; the first pass meshes the features as they come
// into view, the second pass over the same ground finds them meshed. Each
// frame is painted in the window and finished (glFinish). Run under a
// display (xvfb-run -a). Arguments: frames per pass (default 300).

#include "support/Spread.h"

#include "application/project/ProjectSettings.h"
#include "charts/s57/S57Catalogue.h"
#include "charts/s57/testsupport/SyntheticS57Cell.h"
#include "framework/base/DeviceCatalogue.h"
#include "devices/chart/model/DeviceChart.h"
#include "devices/chart/model/DisplayProjection.h"
#include "devices/chart/views/ChartRendererMakers.h"
#include "devices/chart/views/DeviceChartWidget.h"
#include "devices/chart/views/renderers/ChartOwnRenderers.h"
#include "devices/chart/views/renderers/DeviceChartS57Renderer.h"
#include "logger/Log.h"
#include "opengl/widget/GLWidget.h"
#include "opengl/widget/RefreshTick.h"

#include <QApplication>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

// About 16.667 ms. The pass times are held in seconds, so they are multiplied by 1e3 before being
// set against this.
constexpr double kFrameBudgetMs = 1000.0 / 60.0;
constexpr double kViewWidthMetres = 8000.0;

// The frame times of one pan, in seconds and in the order painted. The feature count stays 0 when
// the pass was given no S-57 renderer.
struct Pass {
    std::vector<double> times;
    std::size_t drawnFeatures = 0;   // most in one frame
};

// One frame painted and finished: the window's update request delivered at
// once, as the program's own frames are (a repaint() of the view alone no
// longer paints it here, and timed nothing).
double frame(opengl::GLWidget* gl)
{
    // Everything from the update request to the end of glFinish counts as the frame. Without
    // glFinish the clock could stop while the driver still had queued work. The context is made
    // current again for it because the call goes through that context's functions.
    const auto start = std::chrono::steady_clock::now();
    gl->update();
    QCoreApplication::sendPostedEvents(gl->window(), QEvent::UpdateRequest);
    gl->makeCurrent();
    gl->context()->functions()->glFinish();
    gl->doneCurrent();
    return bench::secondsSince(start);
}

Pass pan(opengl::GLWidget* gl, views::DeviceChartS57Renderer* s57, int frames)
{
    Pass pass;
    const QVector3D start = gl->getCamera().translation();
    // The step is worked out once, so every frame of a pass moves equally far: 40 m for a view
    // 8,000 m wide, and one and a half view widths over 300 frames.
    const float step = float(gl->getVisibleExtents().width() * 0.005);
    for (int i = 0; i < frames; ++i) {
        gl->getCamera().translate(QVector3D(step, 0.0f, 0.0f));
        pass.times.push_back(frame(gl));
        if (s57)
            pass.drawnFeatures = std::max(pass.drawnFeatures, s57->drawnInLastFrame());
    }
    // Putting the camera back makes the next pass start at the same place. The passes can only be
    // compared, and the second one only finds its features meshed, because they cover the same
    // ground.
    gl->getCamera().setTranslation(start);
    return pass;
}

// Takes the times by value, so sorting leaves the pass in painting order. The index is cut to a
// whole number and held to the last element: ten times at p = 0.95 give 9.5, hence index 9, the
// largest. An empty list gives 0.
double percentile(std::vector<double> times, double p)
{
    std::sort(times.begin(), times.end());
    return times.empty() ? 0.0 : times[std::min(times.size() - 1, std::size_t(p * double(times.size())))];
}

void print(const char* name, const Pass& pass)
{
    const bench::Spread s = bench::spreadOf(pass.times);
    std::printf("%-40s %8.3f ms/frame median %8.3f p95 %8.3f minimum  (%zu frames)\n", name, s.median * 1e3,
                percentile(pass.times, 0.95) * 1e3, s.minimum * 1e3, pass.times.size());
}

// Returns the first S-57 renderer the view holds for this chart, or null when there is none. The
// pointer is only borrowed, and main uses it inside the block where the view lives.
views::DeviceChartS57Renderer* s57Of(views::DeviceChartWidget& view, const std::shared_ptr<gui::DeviceChart>& chart)
{
    for (opengl::GLRendererBase* r : view.renderersOf(chart))
        if (auto* found = qobject_cast<views::DeviceChartS57Renderer*>(r))
            return found;
    return nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    // Help is answered before QApplication is built, so it works without a display.
    if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::printf("charts_s57_pan_bench [frames per pass]\n"
                    "Frame times of a 1920x1080 chart view panning over a 3,000-area S-57 cell written by\n"
                    "ogr2ogr, beside the same pan over the empty chart; prints medians, 95th percentiles and\n"
                    "the share of the 16.7 ms budget. Needs a display (xvfb-run -a).\n");
        return 0;
    }
    logger::withholdDefaultOutput();
    QApplication app(argc, argv);
    // atoi gives 0 for text that is no number, and the floor turns that, like any count below 10,
    // into 10 frames.
    const int frames = argc > 1 ? std::max(10, std::atoi(argv[1])) : 300;

    // mkdtemp writes the final name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/halvorn-s57-pan-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr)
        return 1;
    const std::string folder = pattern;
    const chartstest::SyntheticCellLayout layout;
    const chartstest::SyntheticExchangeSet set = chartstest::writeSyntheticExchangeSet(folder, layout);
    if (set.cell.empty()) {
        std::fprintf(stderr, "%s\n", set.error.c_str());
        return 1;
    }
    auto catalogue = std::make_shared<S57Catalogue>(set.catalogue);
    if (!catalogue->isLoaded()) {
        std::fprintf(stderr, "the catalogue did not load\n");
        return 1;
    }
    catalogue->computeArea();

    app::ProjectSettings project;
    project.coordinates.coordType = app::coordUtm;
    views::registerChartOwnRenderers();
    auto chart = std::make_shared<gui::DeviceChart>(gui::DeviceCatalogue().findType(gui::TypeChart));
    chart->setDeviceID(1);
    // With no charts and no grid lines the first pan measures the bare view, the baseline that the
    // S-57 passes are divided by.
    chart->settings.charts.clear();
    chart->settings.gridLinesOn = false;
    chart->settings.displayProjection = UTMProjection;
    // The start lies midway between south and north but 0.1 degree west of the middle, since the
    // pan runs east from here.
    chart->settings.displayOrigin =
        CLatLong((layout.south + layout.north()) / 2.0, (layout.west + layout.east()) / 2.0 - 0.1, 0.0);
    // Declared outside the block below because the view is handed its address: the tick is then
    // destroyed after the view.
    opengl::RefreshTick tick;
    int status = 0;
    {
        views::DeviceChartWidget view(nullptr, &tick);
        view.addDevice(chart);
        view.resize(1920, 1080);
        view.show();
        if (!QTest::qWaitForWindowExposed(&view, 10000)) {
            std::fprintf(stderr, "the view never showed\n");
            return 1;
        }
        opengl::GLWidget* gl = view.glWidget();
        frame(gl);
        // Zooms out until the view is at least 8,000 m wide, painting each step before the width
        // is read again. Sixty steps is the limit, so a camera that stops short cannot hang the
        // run; the width reached is printed with the results. These frames are not timed, which
        // also keeps the very first paint out of the figures.
        for (int i = 0; i < 60 && gl->getVisibleExtents().width() < kViewWidthMetres; ++i) {
            gl->onZoomOut();
            frame(gl);
        }
        // Looked up before the catalogue is handed over, so the layer already has to exist on the
        // empty chart.
        views::DeviceChartS57Renderer* s57 = s57Of(view, chart);
        if (!s57) {
            std::fprintf(stderr, "the chart has no S-57 layer\n");
            return 1;
        }
        const QSizeF extents = gl->getVisibleExtents();
        const Pass empty = pan(gl, nullptr, frames);
        // The signal hands the catalogue to the chart between the passes. The empty pan must come
        // before it and the two S-57 pans after it, the meshing one first.
        emit chart->setS57Chart(catalogue);
        const Pass first = pan(gl, s57, frames);
        const Pass again = pan(gl, s57, frames);
        std::printf("view 1920x1080 over %.0f x %.0f m; S-57 cell of %zu features, %zu meshed after the pan, at most "
                    "%zu drawn in a frame\n",
                    extents.width(), extents.height(), s57->featureCount(), s57->meshCount(), again.drawnFeatures);
        print("empty chart, panning", empty);
        print("S-57 set, first pass (meshing)", first);
        print("S-57 set, second pass (meshed)", again);
        // Medians in milliseconds. A second pass of 5 ms beside an empty chart of 2 ms prints
        // 0.300 of the budget and 2.50 x the empty chart.
        const double e = bench::spreadOf(empty.times).median * 1e3;
        const double f = bench::spreadOf(first.times).median * 1e3;
        const double a = bench::spreadOf(again.times).median * 1e3;
        std::printf("second pass %.3f ms = %.3f of the %.1f ms budget (p95 %.3f), %.2f x the empty chart; first pass "
                    "%.3f of the budget (p95 %.3f)\n",
                    a, a / kFrameBudgetMs, kFrameBudgetMs, percentile(again.times, 0.95) * 1e3 / kFrameBudgetMs,
                    a / e, f / kFrameBudgetMs, percentile(first.times, 0.95) * 1e3 / kFrameBudgetMs);
        // A pass that drew no features would look fast and mean nothing, so it fails the run. The
        // status is set rather than returned so that the cleanup below still happens.
        if (again.drawnFeatures == 0) {
            std::fprintf(stderr, "the S-57 layer drew nothing\n");
            status = 1;
        }
    }
    // Undoes the registration made before the view was built, once the block has destroyed the
    // view.
    views::clearChartRendererMakers();
    std::error_code ignored;
    // With the error code overload a failed removal is not thrown, and the benchmark keeps its
    // status.
    std::filesystem::remove_all(folder, ignored);
    return status;
}
