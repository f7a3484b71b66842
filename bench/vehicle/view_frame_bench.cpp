// One frame of the vehicle's 3-D view, full-screen at 1920 x 1080, with the
// chart patch's web-map tiles (from the stand-in static-map service on
// 127.0.0.1; the chart's default raster chart over them), a model of about a
// million triangles (a 708 x 708 vertex grid) around the vehicle and 100
// spinning chart markers, seen through the orbit camera,
// beside a view of the same size drawing one textured quad (as fan_bench
// measures the sonar fan). Each paint is finished (glFinish) before the next.
// Needs a screen of at least 1920 x 1080: xvfb-run -a -s "-screen 0
// 1920x1080x24". Arguments: frames per case (default 20).

#include "devices/base/DeviceCatalogue.h"
#include "devices/vehicle/model/DeviceVehicle.h"
#include "devices/vehicle/render/DeviceVehicleChartRenderer.h"
#include "devices/vehicle/render/DeviceVehicleRenderer.h"
#include "devices/vehicle/views/DeviceVehicleWidget.h"

#include "application/geodesy/GeoPosition.h"
#include "application/project/ProjectSettings.h"
#include "application/settings/GoogleMapsAppSettings.h"
#include "devices/chart/model/DeviceChart.h"
#include "devices/chart/webmap/GoogleMaps.h"
#include "charts/records/ChartMarker.h"
#include "opengl/format/OpenGLFormat.h"
#include "opengl/render/GLContext.h"
#include "opengl/render/GLRendererBase.h"
#include "opengl/widget/GLWidget.h"
#include "opengl/widget/RefreshTick.h"

#include "support/Spread.h"
#include "SeabedGridModel.h"

#include <QApplication>

#include <boost/property_tree/ptree.hpp>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QOpenGLFunctions>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <memory>
#include <tuple>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kMarkers = 100;
using Clock = std::chrono::steady_clock;

devset::VellmoraModelPtr gridModel()
{
    auto model = vehiclebench::seabedGridModel();
    model->colour = QColor(180, 160, 120);
    model->offset = QVector3D(-3.5f, -0.5f, -3.5f);
    return model;
}

// The reference: one textured quad over the whole target.
class TexturedQuad {
public:
    explicit TexturedQuad(QOpenGLExtraFunctions& f) : m_f(f)
    {
        const char* vs = "#version 330\nlayout(location = 0) in vec2 p;\nout vec2 uv;\n"
                         "void main() { uv = p * 0.5 + 0.5; gl_Position = vec4(p, 0.0, 1.0); }\n";
        const char* fs = "#version 330\nuniform sampler2D t;\nin vec2 uv;\nout vec4 c;\n"
                         "void main() { c = texture(t, uv); }\n";
        m_program = m_f.glCreateProgram();
        for (auto [type, source] : {std::pair<GLenum, const char*>{GL_VERTEX_SHADER, vs}, {GL_FRAGMENT_SHADER, fs}}) {
            const GLuint shader = m_f.glCreateShader(type);
            m_f.glShaderSource(shader, 1, &source, nullptr);
            m_f.glCompileShader(shader);
            m_f.glAttachShader(m_program, shader);
            m_f.glDeleteShader(shader);
        }
        m_f.glLinkProgram(m_program);
        std::vector<unsigned char> pixels(256 * 256 * 4);
        for (std::size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = static_cast<unsigned char>(i * 7);
        m_f.glGenTextures(1, &m_texture);
        m_f.glBindTexture(GL_TEXTURE_2D, m_texture);
        m_f.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 256, 256, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        m_f.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        m_f.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        const float corners[8] = {-1, -1, 1, -1, -1, 1, 1, 1};
        m_f.glGenVertexArrays(1, &m_vao);
        m_f.glBindVertexArray(m_vao);
        m_f.glGenBuffers(1, &m_buffer);
        m_f.glBindBuffer(GL_ARRAY_BUFFER, m_buffer);
        m_f.glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
        m_f.glEnableVertexAttribArray(0);
        m_f.glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
        m_f.glBindVertexArray(0);
    }
    ~TexturedQuad()
    {
        m_f.glDeleteBuffers(1, &m_buffer);
        m_f.glDeleteVertexArrays(1, &m_vao);
        m_f.glDeleteTextures(1, &m_texture);
        m_f.glDeleteProgram(m_program);
    }
    void draw()
    {
        m_f.glViewport(0, 0, kWidth, kHeight);
        m_f.glClearColor(0, 0, 0, 1);
        m_f.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        m_f.glUseProgram(m_program);
        m_f.glActiveTexture(GL_TEXTURE0);
        m_f.glBindTexture(GL_TEXTURE_2D, m_texture);
        m_f.glBindVertexArray(m_vao);
        m_f.glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        m_f.glBindVertexArray(0);
        m_f.glUseProgram(0);
    }

private:
    QOpenGLExtraFunctions& m_f;
    GLuint m_program = 0;
    GLuint m_texture = 0;
    GLuint m_vao = 0;
    GLuint m_buffer = 0;
};

// The reference view's renderer: the textured quad over the whole view.
class QuadRenderer : public opengl::GLRendererBase {
public:
    void initialiseGL(opengl::GLContext& gl) override { m_quad = std::make_unique<TexturedQuad>(*gl.m_context->extraFunctions()); }
    void paintGL(opengl::GLContext&) override { m_quad->draw(); }
    void cleanup(opengl::GLContext&) override { m_quad.reset(); }
    QRectF boundingBox() override { return {}; }
    bool hitTest(QVector3D, QVector3D, double, double&) override { return false; }

private:
    std::unique_ptr<TexturedQuad> m_quad;
};

void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Milliseconds of each of `frames` paints of the view, each finished before the next.
std::vector<double> frameTimes(opengl::GLWidget& view, int frames, const std::function<void()>& beforeFrame)
{
    std::vector<double> ms;
    for (int i = 0; i < frames + 2; ++i) {
        beforeFrame();
        const auto start = Clock::now();
        view.repaint();
        view.makeCurrent();
        view.context()->functions()->glFinish();
        view.doneCurrent();
        if (i >= 2)   // the first frames upload
            ms.push_back(bench::secondsSince(start) * 1e3);
    }
    return ms;
}

bool showFullScreen(QWidget& widget)
{
    widget.setGeometry(0, 0, kWidth, kHeight);
    widget.show();
    for (int i = 0; i < 100 && !(widget.windowHandle() && widget.windowHandle()->isExposed()); ++i)
        runFor(20);
    runFor(100);
    return widget.width() == kWidth && widget.height() == kHeight;
}

void printLine(const char* name, const std::vector<double>& ms)
{
    const bench::Spread s = bench::spreadOf(ms);
    std::printf("%-52s median %7.2f ms (min %7.2f, %zu frames)\n", name, s.median, s.minimum, ms.size());
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QSurfaceFormat::setDefaultFormat(opengl::OpenGLFormat::getBestSurfaceFormat());
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;

    // The chart patch's tiles come from the stand-in static-map service on 127.0.0.1.
    QProcess server;
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.start(QStringLiteral("python3"), {QStringLiteral(VEHICLE_BENCH_WEBMAP_TILES)});
    if (!server.waitForStarted(10000) || !server.waitForReadyRead(30000)) {
        std::fprintf(stderr, "the tile service did not start\n");
        return 1;
    }
    const int port = server.readLine().trimmed().toInt();
    QTemporaryDir cache;
    app::GoogleMapsAppSettings mapSettings;
    mapSettings.cacheFolder = cache.path() + QStringLiteral("/Google");
    mapSettings.cacheEnabled = false;
    mapSettings.setApiKey(QStringLiteral("good"));
    auto chart = std::make_shared<gui::DeviceChart>(gui::DeviceCatalogue().findType(gui::TypeChart));
    chart->settings.googleMaps.enabled = true;
    chart->settings.googleMaps.terrainType = ::GoogleMapsChartSettings::ETerrainType(3);
    constexpr int kChartId = 7;

    // At 45 degrees a zoom-19 tile is 54 m: placed four fifths into its tile,
    // the vehicle's 300 m square needs 6 x 6 of them, the most it may take.
    auto vehicle = std::make_shared<gui::DeviceVehicle>(
        gui::DeviceCatalogue().findType(gui::DeviceVehicle::kTypeVehicle), gui::VehicleSurroundings{});
    {
        boost::property_tree::ptree node;
        vehicle->saveSettings(node);
        node.put("vehicle_state.lat", 44.999864125832836);
        node.put("vehicle_state.lng", 10.000167846679688);
        vehicle->loadSettings(node);
    }
    vehicle->guiConfig().chartDevice = kChartId;
    const devset::VellmoraModelPtr model = gridModel();
    const std::size_t triangles = model->indices.size() / 3;
    vehicle->models().push_back(model);
    emit vehicle->modelListUpdated();

    // 100 markers on a 10 x 10 pattern, 3 m apart, around the vehicle.
    app::ProjectSettings project;
    const app::GeoPosition here(vehicle->getScenePosition().position());
    for (int i = 0; i < kMarkers; ++i) {
        auto marker = std::make_shared<ChartMarker>();
        app::GeoPosition north;
        north.setXYZ(here.pointAtBearing(0.0, double(i / 10 - 5) * 3.0));
        app::GeoPosition place;
        place.setXYZ(north.pointAtBearing(90.0, double(i % 10 - 5) * 3.0));
        marker->setPosition(::CLatLong(place.position().latitude(), place.position().longitude(), 0.0));
        marker->setDisplayType(i % 4);
        marker->setIconIndex(-1);
        project.addChartMarker(marker);
    }

    opengl::RefreshTick tick;   // never advanced: the bench paints by itself
    qint64 now = 0;
    vehicle::DeviceVehicleWidget vehicleView(nullptr, &tick, [&now] { return now; });
    vehicleView.addDevice(vehicle);
    vehicle::DeviceVehicleRenderer* renderer = vehicleView.renderer();
    renderer->setChartLookup([&](int id) { return id == kChartId ? chart : nullptr; });
    renderer->setWebMapFactory([&](std::shared_ptr<gui::DeviceChart> c) {
        gui::GoogleMaps::Options o;
        o.endpoint = QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));
        o.defaultKey = QStringLiteral("unused");
        return std::make_unique<gui::GoogleMaps>(c, &mapSettings, o);
    });
    opengl::GLWidget quadView(nullptr, &tick);
    quadView.addRenderer(new QuadRenderer);
    devset::VehicleGuiConfig config = vehicle->guiConfig();
    const auto show = [&](bool modelShown, bool markersShown) {
        model->visible = modelShown;
        config.displayMarkers = markersShown;
        emit vehicle->configureVehicleGui(config);
    };
    const auto step = [&] { now += 16; };

    // Every tile of the square fetched and uploaded before timing.
    if (!showFullScreen(vehicleView))
        return 1;
    vehicle::DeviceVehicleChartRenderer* tiles = renderer->chartRenderer();
    const auto allTiles = [&] {
        const QRect t = tiles->lastTiles().tiles;
        return t.width() * t.height() > 0 && tiles->cachedTiles() >= std::size_t(t.width() * t.height()) &&
               tiles->texturedTiles() == tiles->cachedTiles();
    };
    for (int i = 0; i < 600 && !allTiles(); ++i) {
        step();
        vehicleView.glWidget()->repaint();
        runFor(50);
    }
    if (!allTiles()) {
        std::fprintf(stderr, "the chart's tiles did not all arrive\n");
        return 1;
    }
    const std::size_t tileCount = tiles->texturedTiles();

    // Alternate the views to even out the drift of a shared machine.
    std::vector<double> full, modelOnly, markersOnly, neither, quad;
    for (int round = 0; round < 2; ++round) {
        if (!showFullScreen(vehicleView)) {
            std::fprintf(stderr, "the view is %dx%d, not %dx%d: run under a screen of at least that size\n",
                         vehicleView.width(), vehicleView.height(), kWidth, kHeight);
            return 1;
        }
        for (auto [m, k, times] : {std::tuple{true, true, &full}, std::tuple{true, false, &modelOnly},
                                   std::tuple{false, true, &markersOnly}, std::tuple{false, false, &neither}}) {
            show(m, k);
            const auto more = frameTimes(*vehicleView.glWidget(), frames / 2, step);
            times->insert(times->end(), more.begin(), more.end());
        }
        vehicleView.hide();
        if (!showFullScreen(quadView))
            return 1;
        const auto more = frameTimes(quadView, frames / 2, [] {});
        quad.insert(quad.end(), more.begin(), more.end());
        quadView.hide();
    }
    std::printf("vehicle view %d x %d, %zu web-map tiles, %zu-triangle model, %d markers, orbit camera\n", kWidth,
                kHeight, tileCount, triangles, kMarkers);
    printLine("model and markers", full);
    printLine("  the model without markers", modelOnly);
    printLine("  the markers without the model (box)", markersOnly);
    printLine("  neither (box, axes, tiles)", neither);
    printLine("the same size of view drawing one textured quad", quad);
    const double ratio = bench::spreadOf(full).median / bench::spreadOf(quad).median;
    std::printf("ratio view / quad: %.2f (goal: at most 4)\n", ratio);
    server.kill();
    server.waitForFinished(10000);
    return 0;
}
