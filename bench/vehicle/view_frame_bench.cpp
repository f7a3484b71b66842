// One frame of the vehicle's 3-D view, full-screen at 1920 x 1080, with the
// chart patch's web-map tiles (from the stand-in static-map service on
// 127.0.0.1; the chart's default raster chart over them), a model of about a
// million triangles (a 708 x 708 vertex grid) around the vehicle and 100
// spinning chart markers, seen through the orbit camera,
// beside a view of the same size drawing one textured quad (as fan_bench
// measures the sonar fan). Each paint is finished (glFinish) before the next.
// Needs a screen of at least 1920 x 1080: xvfb-run -a -s "-screen 0
// 1920x1080x24". Arguments: frames per case (default 20).

#include "framework/base/DeviceCatalogue.h"
#include "framework/controller/DeviceController.h"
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

#include "support/FullScreenView.h"
#include "support/QuadReference.h"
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

devset::VellmoraModelPtr gridModel()
{
    auto model = vehiclebench::seabedGridModel();
    model->colour = QColor(180, 160, 120);
    model->offset = QVector3D(-3.5f, -0.5f, -3.5f);
    return model;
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
    // The vehicle's renderer finds its chart in the program's device list.
    gui::DeviceController controller;
    chart->setDeviceID(kChartId);
    controller.deviceList().addDevice(chart, false);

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
    renderer->setWebMapFactory([&](std::shared_ptr<gui::DeviceChart> c) {
        gui::GoogleMaps::Options o;
        o.endpoint = QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));
        o.defaultKey = QStringLiteral("unused");
        return std::make_unique<gui::GoogleMaps>(c, &mapSettings, o);
    });
    opengl::GLWidget quadView(nullptr, &tick);
    quadView.addRenderer(new bench::QuadRenderer(kWidth, kHeight));
    devset::VehicleGuiConfig config = vehicle->guiConfig();
    const auto show = [&](bool modelShown, bool markersShown) {
        model->visible = modelShown;
        config.displayMarkers = markersShown;
        emit vehicle->configureVehicleGui(config);
    };
    const auto step = [&] { now += 16; };

    // Every tile of the square fetched and uploaded before timing.
    if (!bench::showFullScreen(vehicleView, kWidth, kHeight))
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
        bench::runFor(50);
    }
    if (!allTiles()) {
        std::fprintf(stderr, "the chart's tiles did not all arrive\n");
        return 1;
    }
    const std::size_t tileCount = tiles->texturedTiles();

    // Alternate the views to even out the drift of a shared machine.
    std::vector<double> full, modelOnly, markersOnly, neither, quad;
    for (int round = 0; round < 2; ++round) {
        if (!bench::showFullScreen(vehicleView, kWidth, kHeight)) {
            std::fprintf(stderr, "the view is %dx%d, not %dx%d: run under a screen of at least that size\n",
                         vehicleView.width(), vehicleView.height(), kWidth, kHeight);
            return 1;
        }
        for (auto [m, k, times] : {std::tuple{true, true, &full}, std::tuple{true, false, &modelOnly},
                                   std::tuple{false, true, &markersOnly}, std::tuple{false, false, &neither}}) {
            show(m, k);
            const auto more = bench::frameTimes(*vehicleView.glWidget(), frames / 2, step);
            times->insert(times->end(), more.begin(), more.end());
        }
        vehicleView.hide();
        if (!bench::showFullScreen(quadView, kWidth, kHeight))
            return 1;
        const auto more = bench::frameTimes(quadView, frames / 2, [] {});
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
