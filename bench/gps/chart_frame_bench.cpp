// Time per frame of a 1920 x 1080 chart view drawing one GPS with a trail of
// 500 icons (links, labels and the vessel outline on), beside the same view
// with nothing on it, in the same run, against the 16.7 ms of a 60 Hz frame.
// The trail is filled with fixes 2 m apart until it holds its 500 points; a
// second case moves the view every frame. Off-screen context; each frame is
// finished (glFinish). Arguments: seconds per case (default 4).

#include "devices/gps/render/DeviceGpsRenderer.h"

#include "framework/base/DeviceCatalogue.h"
#include "devices/gps/model/DeviceGps.h"
#include "devicesettings/GpsMarker.h"
#include "opengl/render/GLContext.h"
#include "opengl/shaders/ShaderMgr.h"

#include "LumoraFixtures.h"
#include "support/Spread.h"

#include <QGuiApplication>
#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The fixes, the renderer's fixed centre and the flat chart all take this point, so the trail
// starts at the same place in the view wherever the origin is put.
const app::CLatLong kOrigin(57.1, -2.1, 0.0);
constexpr int kGpsType = 34;
constexpr int kTrailPoints = 500;
constexpr double kFrameBudgetMs = 1000.0 / 60.0;

// Each fix lies 2 m north of the one before, so 500 of them span 998 m. The longitude is a
// sawtooth: it grows for 40 fixes and returns to the origin's at fix 40, which keeps the trail
// narrow. The time starts at 1 and rises with every fix.
VQF::GpsDataRecord fixAt(int i)
{
    VQF::GpsDataRecord rec;
    rec.latitudeDeg = kOrigin.latitude() + i * 2.0 / 111320.0;
    rec.longitudeDeg = kOrigin.longitude() + (i % 40) * 2.0 / 67000.0;
    rec.fixTime = i + 1;
    rec.headingDeg = 10.0;
    rec.flags = VQF::GpsDataRecord::PositionValid;
    return rec;
}

// Draws and times frames until the seconds are used up, but at least five, so even a duration of 0
// gives a median. A null renderer times the bare clear, which every other case includes too. The
// last frame stays in the framebuffer, where main reads it.
std::vector<double> frameTimes(opengl::GLContext& gl, QOpenGLFramebufferObject& fbo,
                               gpsrender::DeviceGpsRenderer* renderer, bool moving, double seconds)
{
    std::vector<double> times;
    const auto start = std::chrono::steady_clock::now();
    while (bench::secondsSince(start) < seconds || times.size() < 5) {
        const auto t = std::chrono::steady_clock::now();
        fbo.bind();
        gl->glViewport(0, 0, fbo.width(), fbo.height());
        gl->glClearColor(0.1f, 0.2f, 0.3f, 1.0f);
        gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // Alternates by -1 and +1, starting with -1, so the view changes on every frame yet never
        // drifts away from the trail.
        if (moving)
            gl.m_camera.translate(times.size() % 2 ? 1.0f : -1.0f, 0.0f, 0.0f);
        if (renderer)
            renderer->paintGL(gl);
        // Waits until the commands are carried out; without it the time would cover little more
        // than queueing them.
        gl->glFinish();
        times.push_back(bench::secondsSince(t));
    }
    return times;
}

void print(const char* name, const std::vector<double>& times)
{
    const bench::Spread s = bench::spreadOf(times);
    std::printf("%-36s %8.3f ms/frame median %8.3f minimum  (%zu frames)\n", name, s.median * 1e3, s.minimum * 1e3,
                times.size());
}

// Pixels that differ from the empty chart's: the renderer drew something.
int drawnPixels(const QImage& empty, const QImage& drawn)
{
    int count = 0;
    // Steps by two in both directions, so 960 x 540 = 518,400 pixels of the full view are
    // compared. Both images must have the same size, as the drawn one's coordinates are used for
    // both.
    for (int y = 0; y < drawn.height(); y += 2)
        for (int x = 0; x < drawn.width(); x += 2)
            count += drawn.pixel(x, y) != empty.pixel(x, y);
    return count;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::printf("gps_chart_frame_bench [seconds per case]\n"
                    "Frame times of a 1920x1080 chart: empty, and with a GPS and its 500-icon trail; prints\n"
                    "medians, minimums, the difference to the empty chart and the 16.7 ms budget.\n");
        return 0;
    }
    QGuiApplication app(argc, argv);
    // Text that is not a number becomes 0, and each case then runs its minimum of five frames.
    const double seconds = argc > 1 ? std::atof(argv[1]) : 4.0;

    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    if (!context.create() || !context.makeCurrent(&surface)) {
        std::fprintf(stderr, "no OpenGL context\n");
        return 1;
    }
    QOpenGLFramebufferObjectFormat format;
    // Qt's default format has no depth attachment, and the frames clear a depth buffer.
    format.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
    QOpenGLFramebufferObject fbo(QSize(1920, 1080), format);
    opengl::ShaderMgr::loadShaders(&context);
    opengl::GLContext gl(&context);
    // Must match the framebuffer's 1920 x 1080, which is set separately above.
    gl.m_width = 1920;
    gl.m_height = 1080;
    // 1.2 km across: the whole trail (1 km north, 80 m east) is on screen.
    gl.m_projection.ortho(-600, 600, -100, 1100, -10000, 10000);
    // The width of the view over its pixels: 1200 / 1920 = 0.625 m per pixel. It has to follow any
    // change to the projection's horizontal range or to the width.
    gl.m_scale = 1200.0f / 1920.0f;

    auto gps = std::make_shared<gui::DeviceGps>(gui::DeviceCatalogue().findType(kGpsType));
    // A reference into the settings of gps, so it is valid only while they keep this marker.
    // Everything is switched on before the renderer is created.
    devset::GPSMarker& marker = *gps->settings().marker;
    marker.setTrailLength(kTrailPoints);
    marker.setShowTrail(true);
    marker.setShowTrailLinks(true);
    marker.setShowName(true);
    marker.setShowCoords(true);
    marker.setShowOverlay(true);
    {
        // The inner block ends the renderer's life while the context is still current, ahead of
        // the shader cleanup and doneCurrent below.
        gpsrender::DeviceGpsRenderer renderer(gps, nullptr, std::make_shared<opengl::test::FixedCentre>(kOrigin));
        renderer.setChartDisplay(std::make_shared<opengl::test::FlatChart>(kOrigin));
        renderer.initialiseGL(gl);
        // Fixes until the trail holds its longest (thinning keeps it at most 500).
        for (int i = 0; i < 4 * kTrailPoints && renderer.trail().points().size() < kTrailPoints; ++i)
            renderer.onProcessGpsRec(fixAt(i));
        std::printf("view 1920x1080, one GPS, trail of %zu icons with links, labels and the vessel outline\n",
                    renderer.trail().points().size());

        const auto empty = frameTimes(gl, fbo, nullptr, false, seconds);
        // Copied at once, because the next case draws into the same framebuffer.
        const QImage emptyImage = fbo.toImage();
        print("empty chart", empty);
        const auto trail = frameTimes(gl, fbo, &renderer, false, seconds);
        // Compared before the moving case, which shifts the camera and, after an odd number of
        // frames, leaves it one unit off.
        const int drawn = drawnPixels(emptyImage, fbo.toImage());
        print("GPS with its trail", trail);
        const auto moving = frameTimes(gl, fbo, &renderer, true, seconds);
        print("  the same, view moving every frame", moving);
        const double e = bench::spreadOf(empty).median * 1e3;
        const double t = bench::spreadOf(trail).median * 1e3;
        const double m = bench::spreadOf(moving).median * 1e3;
        std::printf("pixels drawn (every fourth looked at): %d\n", drawn);
        // With medians of 0.5 ms empty and 2.0 ms with the trail, this prints 2.0 / 16.67 = 0.12
        // of the budget, 1.5 ms above the empty chart and a ratio of 4.
        std::printf("trail frame %.3f ms = %.4f of the %.1f ms budget (moving %.4f); %.3f ms above the empty "
                    "chart (ratio %.2f)\n",
                    t, t / kFrameBudgetMs, kFrameBudgetMs, m / kFrameBudgetMs, t - e, t / e);
        renderer.cleanup(gl);
        // Without a changed pixel the times would not be those of a drawn trail, so the run counts
        // as failed even though the figures are already printed.
        if (drawn == 0) {
            std::fprintf(stderr, "the renderer drew nothing\n");
            return 1;
        }
    }
    opengl::ShaderMgr::cleanup(&context);
    context.doneCurrent();
    return 0;
}
