// Time per frame of a 1920 x 1080 chart view drawing an imaging sonar with a
// mosaic of 512 tiles, beside the same view with the live sonar only and
// with nothing on it (the empty chart), in the same run; and the 512 tiles
// while the view moves every frame, so that the tiles are drawn each time.
//
// The first cases draw the fan in one colour with the renderer tests' fan
// drawer, so their figures are those of the chart layer itself (off-screen
// pass, laying the image on the chart, grid, label, tiles); the last two draw
// it with the program's sonar image renderer, as the chart view does, once
// with the same frame and once with a new frame every paint. Off-screen
// context; each frame is finished (glFinish).
// Arguments: seconds per case (default 4).

#include "devices/lumora/render/chart/DeviceLumoraChartRenderer.h"
#include "devices/lumora/render/chart/LumoraChartImage.h"
#include "devices/lumora/render/tests/FakeFanSource.h"
#include "opengl/render/GLContext.h"
#include "opengl/shaders/ShaderMgr.h"

#include "LumoraFixtures.h"
#include "support/Rounds.h"
#include "support/Spread.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>

#include <chrono>
#include <functional>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const app::CLatLong kOrigin(57.1, -2.1, 0.0);

VQF::GpsDataRecord gpsAt(double north)
{
    VQF::GpsDataRecord rec;
    rec.latitudeDeg = kOrigin.latitude() + north / 111320.0;
    rec.longitudeDeg = kOrigin.longitude();
    rec.flags = VQF::GpsDataRecord::PositionValid;
    return rec;
}

enum class Case { Empty, Live, Mosaic, MosaicMoving };

std::vector<double> frameTimes(opengl::GLContext& gl, QOpenGLFramebufferObject& fbo,
                               opengl::DeviceLumoraChartRenderer& renderer, Case c, double seconds,
                               const std::function<void()>& beforePaint = {})
{
    std::vector<double> times;
    const auto start = std::chrono::steady_clock::now();
    while (bench::secondsSince(start) < seconds || times.size() < 5) {
        const auto t = std::chrono::steady_clock::now();
        fbo.bind();
        gl->glViewport(0, 0, fbo.width(), fbo.height());
        gl->glClearColor(0.1f, 0.2f, 0.3f, 1.0f);
        gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (c == Case::MosaicMoving) {
            // A metre east per frame: the view never holds still.
            gl.m_camera.translate(times.size() % 2 ? 1.0f : -1.0f, 0.0f, 0.0f);
        }
        if (beforePaint)
            beforePaint();
        if (c != Case::Empty)
            renderer.paintGL(gl);
        gl->glFinish();
        times.push_back(bench::secondsSince(t));
    }
    return times;
}

void print(const char* name, const std::vector<double>& times)
{
    const bench::Spread s = bench::spreadOf(times);
    std::printf("%-34s %8.2f ms/frame median %8.2f minimum  (%6.1f frames/s median, %zu frames)\n", name,
                s.median * 1e3, s.minimum * 1e3, 1 / s.median, times.size());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::printf("chart_mosaic_bench [seconds per case] [range lines of the sonar, default 2500]\n"
                    "Frame times of a 1920x1080 chart: empty, with a live sonar, with a live sonar and 512 mosaic\n"
                    "tiles; prints medians, minimums and the ratios to the empty chart.\n");
        return 0;
    }
    QGuiApplication app(argc, argv);
    const double seconds = argc > 1 ? std::atof(argv[1]) : 4.0;
    const int lines = argc > 2 ? std::atoi(argv[2]) : 2500;
    if (seconds <= 0 || lines < 2 || lines > 8192) {
        std::fprintf(stderr, "chart_mosaic_bench [seconds > 0] [range lines 2-8192]\n");
        return 2;
    }
    bench::printUptime("before");

    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    if (!context.create() || !context.makeCurrent(&surface)) {
        std::fprintf(stderr, "no OpenGL context\n");
        return 1;
    }
    QOpenGLFramebufferObjectFormat format;
    format.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
    QOpenGLFramebufferObject fbo(QSize(1920, 1080), format);
    opengl::ShaderMgr::loadShaders(&context);
    opengl::GLContext gl(&context);
    gl.m_width = 1920;
    gl.m_height = 1080;
    // 18 km high: every tile of the mosaic (35 m apart northwards) is on screen.
    gl.m_projection.ortho(-16400, 16400, -500, 18000, -10000, 10000);
    gl.m_scale = 32800.0f / 1920.0f;

    std::size_t tiles = 0;
    auto source = std::make_shared<opengl::test::FakeLumoraSource>();
    source->image = opengl::test::makeFrame(512, 65.0, 50.0, lines);
    source->rangeMetres = 50.0;
    {
        opengl::DeviceLumoraChartRenderer renderer(
            source, std::make_unique<opengl::test::SolidFanDrawer>(QColor(0, 200, 0)), [](double) { return 10.0; });
        renderer.setChartDisplay(std::make_shared<opengl::test::FlatChart>(kOrigin));
        renderer.setSceneCentreSource(std::make_shared<opengl::test::FixedCentre>(kOrigin));
        renderer.initialiseGL(gl);

        std::printf("view 1920x1080, sonar of 512 beams x %d lines, range 50 m, off-screen image 1024x1024\n", lines);
        const auto empty = frameTimes(gl, fbo, renderer, Case::Empty, seconds);
        print("empty chart", empty);
        renderer.onProcessGPSRec(gpsAt(0.0));
        const auto live = frameTimes(gl, fbo, renderer, Case::Live, seconds);
        print("live sonar, mosaic off", live);

        renderer.onSetLumoraMosaicingOn(true);
        for (int i = 0; i < opengl::SonarMosaic::kDefaultCapacity; ++i) {
            renderer.onProcessGPSRec(gpsAt(i * 35.0));
            fbo.bind();
            renderer.paintGL(gl);
        }
        gl->glFinish();
        tiles = renderer.mosaic().tiles().size();
        std::printf("mosaic tiles: %zu of %d laid\n", tiles, opengl::SonarMosaic::kDefaultCapacity);
        const auto mosaic = frameTimes(gl, fbo, renderer, Case::Mosaic, seconds);
        print("live sonar, 512 mosaic tiles", mosaic);
        const auto moving = frameTimes(gl, fbo, renderer, Case::MosaicMoving, seconds);
        print("  the same, view moving every frame", moving);
        std::printf("live / empty, median frame rate     %8.3f\n",
                    bench::spreadOf(empty).median / bench::spreadOf(live).median);
        std::printf("512 tiles / empty, median frame rate %8.3f\n",
                    bench::spreadOf(empty).median / bench::spreadOf(mosaic).median);
        std::printf("512 tiles / live, median frame rate  %8.3f\n",
                    bench::spreadOf(live).median / bench::spreadOf(mosaic).median);
        renderer.cleanup(gl);
    }
    {
        // The chart view's own drawing of the fan: the sonar image renderer.
        auto model = std::make_shared<opengl::test::FakeFanSource>();
        model->paletteName = QStringLiteral("Spectrum");
        opengl::DeviceLumoraChartRenderer renderer(source, std::make_unique<opengl::LumoraChartImage>(model),
                                                   [](double) { return 10.0; });
        renderer.setChartDisplay(std::make_shared<opengl::test::FlatChart>(kOrigin));
        renderer.setSceneCentreSource(std::make_shared<opengl::test::FixedCentre>(kOrigin));
        renderer.initialiseGL(gl);
        renderer.onProcessGPSRec(gpsAt(0.0));
        const auto image = frameTimes(gl, fbo, renderer, Case::Live, seconds);
        print("live sonar, sonar image renderer", image);
        const auto fresh = frameTimes(gl, fbo, renderer, Case::Live, seconds, [&] { ++model->serial; });
        print("  the same, a new frame every paint", fresh);
        renderer.cleanup(gl);
    }
    opengl::ShaderMgr::cleanup(&context);
    context.doneCurrent();
    bench::printUptime("after");
    return tiles == std::size_t(opengl::SonarMosaic::kDefaultCapacity) ? 0 : 1;
}
