// Forward and inverse transverse Mercator for a million random positions,
// beside PROJ's cs2cs converting the same positions (read from and written to
// files, as cs2cs must). The ratio cs2cs / ours is printed; the goal is >= 1.

#include "Programs.h"
#include "support/Spread.h"

#include "charts/geodesy/TransverseMercator.h"

#include <cstdio>
#include <functional>
#include <fstream>
#include <random>

namespace {

constexpr int Points = 1000000;

double timeOurs(const std::function<void()>& step)
{
    std::vector<double> samples;
    for (int i = 0; i < 5; ++i) {
        const auto start = std::chrono::steady_clock::now();
        step();
        samples.push_back(bench::secondsSince(start));
    }
    return bench::spreadOf(samples).median;
}

} // namespace

int main()
{
    std::mt19937_64 random(42);
    std::uniform_real_distribution<double> lat(0.0, 83.0);
    std::uniform_real_distribution<double> dlon(-3.0, 3.0);
    std::vector<CLatLong> positions(Points);
    for (CLatLong& p : positions)
        p = CLatLong(lat(random), 3.0 + dlon(random), 0); // zone 31
    const CUTMZone zone(31, 'N', false);

    CUTMConverter converter(CEllipsoid::eWGS84);
    std::vector<CUTMEastingNorthing> grid(Points);
    for (int i = 0; i < Points; ++i) // warm-up: pages and caches
        grid[i] = converter.toUTM(positions[i], zone);
    const double forward = timeOurs([&] {
        for (int i = 0; i < Points; ++i)
            grid[i] = converter.toUTM(positions[i], zone);
    });
    std::vector<CLatLong> back(Points);
    const double inverse = timeOurs([&] {
        for (int i = 0; i < Points; ++i)
            back[i] = converter.toLatLong(grid[i]);
    });
    const double perCall = timeOurs([&] {
        for (int i = 0; i < Points; ++i)
            grid[i] = latLongToUTM(positions[i], CEllipsoid::eWGS84, zone);
    });

    const std::string geoFile = "/tmp/halvorn-tm-bench-geo.txt";
    const std::string gridFile = "/tmp/halvorn-tm-bench-grid.txt";
    {
        std::ofstream g(geoFile), e(gridFile);
        g.precision(12);
        e.precision(12);
        for (int i = 0; i < Points; ++i) {
            g << positions[i].longitude << ' ' << positions[i].latitude << '\n';
            e << grid[i].easting << ' ' << grid[i].northing << '\n';
        }
    }
    const std::string geographic = "+proj=longlat +a=6378137 +b=6356752.3142";
    const std::string utm = "+proj=utm +zone=31 +a=6378137 +b=6356752.3142";
    auto cs2cs = [](const std::vector<std::string>& args) {
        std::vector<double> samples;
        for (int i = 0; i < 3; ++i)
            samples.push_back(chartsbench::timedRun("cs2cs", args));
        return bench::spreadOf(samples).median;
    };
    const double projForward = cs2cs({"-f", "%.3f", geographic, "+to", utm, geoFile});
    const double projInverse = cs2cs({"-f", "%.9f", utm, "+to", geographic, gridFile});
    std::remove(geoFile.c_str());
    std::remove(gridFile.c_str());

    std::printf("transverse Mercator, %d positions in zone 31, WGS 84 (median of 5; cs2cs median of 3)\n", Points);
    std::printf("  forward, one converter        %8.3f s\n", forward);
    std::printf("  forward, a converter per call %8.3f s\n", perCall);
    std::printf("  inverse, one converter        %8.3f s\n", inverse);
    std::printf("  cs2cs forward (files)         %8.3f s\n", projForward);
    std::printf("  cs2cs inverse (files)         %8.3f s\n", projInverse);
    std::printf("ratio cs2cs / ours: forward %.1f, inverse %.1f (goal >= 1)\n", projForward / forward,
                projInverse / inverse);
    return 0;
}
