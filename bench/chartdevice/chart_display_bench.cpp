// One frame's worth of chart conversions: 17 trails of 1000 points and
// 10,000 markers turned into display coordinates by the chart device, in the
// web-map and UTM projections, beside the bare conversions of the geodesy
// library (one converter kept, no zone work) on the same positions. Prints
// each median, the ratio to the reference and the share of a 60 frames/s
// frame (16.7 ms).

#include "support/Spread.h"

#include "framework/base/DeviceCatalogue.h"
#include "devices/chart/model/DeviceChart.h"

#include "charts/geodesy/MapTiles.h"
#include "charts/geodesy/TransverseMercator.h"
#include "charts/geodesy/UTMZone.h"

#include <QGuiApplication>

#include <cstdio>
#include <functional>
#include <random>

namespace {

constexpr int kTrails = 17;
constexpr int kTrailPoints = 1000;
constexpr int kMarkers = 10000;
constexpr double kFrameSeconds = 1.0 / 60.0;

double median(const std::function<void()>& step)
{
    step();   // warm-up
    std::vector<double> samples;
    for (int i = 0; i < 21; ++i) {
        const auto start = std::chrono::steady_clock::now();
        step();
        samples.push_back(bench::secondsSince(start));
    }
    return bench::spreadOf(samples).median;
}

} // namespace

int main(int argc, char** argv)
{
    // The chart loads its built-in picture: run on a screen or with QT_QPA_PLATFORM=offscreen.
    QGuiApplication app(argc, argv);
    const app::CLatLong origin(57.15, -2.08, 0);
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> spread(-0.2, 0.2);
    std::vector<app::CLatLong> positions;
    for (int i = 0; i < kTrails * kTrailPoints + kMarkers; ++i)
        positions.emplace_back(origin.latitude() + spread(random), origin.longitude() + spread(random), 0);

    gui::DeviceChart chart(gui::DeviceCatalogue().findType(gui::TypeChart));
    chart.settings.displayOrigin = gui::fromAppLatLong(origin);
    std::vector<QPointF> out(positions.size());
    double sink = 0;

    std::printf("%zu positions (17 trails x 1000 points + 10000 markers), median of 21\n", positions.size());
    for (int projection : {WebMercatorProjection, UTMProjection}) {
        chart.settings.displayProjection = projection;
        const double ours = median([&] {
            for (std::size_t i = 0; i < positions.size(); ++i)
                out[i] = chart.latLongToDisplay(positions[i]);
        });
        sink += out.back().x();
        double reference = 0;
        if (projection == WebMercatorProjection) {
            reference = median([&] {
                for (std::size_t i = 0; i < positions.size(); ++i)
                    out[i] = QPointF(longitudeToMapPixelX(positions[i].longitude()),
                                     latitudeToMapPixelY(positions[i].latitude()));
            });
        } else {
            const CUTMConverter converter(CEllipsoid::eWGS84);
            const CUTMZone zone = getUTMZone(CLatLong(origin.latitude(), origin.longitude(), 0), true);
            reference = median([&] {
                for (std::size_t i = 0; i < positions.size(); ++i) {
                    const CUTMEastingNorthing grid =
                        converter.toUTM(CLatLong(positions[i].latitude(), positions[i].longitude(), 0), zone);
                    out[i] = QPointF(grid.easting, grid.northing);
                }
            });
        }
        sink += out.back().y();
        std::printf("  %-8s chart device %8.3f ms   bare conversion %8.3f ms   ratio %5.2f   %5.1f%% of a frame\n",
                    projection == WebMercatorProjection ? "Mercator" : "UTM", ours * 1e3, reference * 1e3,
                    ours / reference, ours / kFrameSeconds * 100);
    }
    return sink == 0.123456 ? 1 : 0;   // keeps the results alive
}
