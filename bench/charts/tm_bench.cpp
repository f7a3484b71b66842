// Forward and inverse transverse Mercator for a million random positions,
// beside PROJ's C API (proj_trans_generic on the same arrays, in memory) when
// PROJ's development files were there at build time. The ratio PROJ / ours
// is printed (goal >= 1), and the largest distance between the two results,
// checked over every position (goal within 1 mm).

#include "support/Spread.h"

#include "charts/geodesy/TransverseMercator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>

#ifdef HALVORN_BENCH_HAVE_PROJ
#include <proj.h>
#endif

namespace {

constexpr int Points = 1000000;

// Runs the step the given number of times and returns the median in seconds, so a single disturbed
// run does not move the result.
double timeMedian(const std::function<void()>& step, int runs = 5)
{
    std::vector<double> samples;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        step();
        samples.push_back(bench::secondsSince(start));
    }
    return bench::spreadOf(samples).median;
}

} // namespace

int main()
{
    // The fixed seed gives the same positions in every run with the same library, so timings and
    // differences can be compared between builds.
    std::mt19937_64 random(42);
    // The latitudes stay north of the equator and below UTM's limit of 84 degrees. With 3 degrees
    // either side of the central meridian at 3 E, the positions fill zone 31 from 0 to 6 E.
    std::uniform_real_distribution<double> lat(0.0, 83.0);
    std::uniform_real_distribution<double> dlon(-3.0, 3.0);
    std::vector<CLatLong> positions(Points);
    for (CLatLong& p : positions)
        p = CLatLong(lat(random), 3.0 + dlon(random), 0); // zone 31
    // The zone is fixed for all positions, so both libraries project on the same central meridian
    // even at the zone's edges.
    const CUTMZone zone(31, 'N', false);

    CUTMConverter converter(CEllipsoid::eWGS84);
    std::vector<CUTMEastingNorthing> grid(Points);
    for (int i = 0; i < Points; ++i) // warm-up: pages and caches
        grid[i] = converter.toUTM(positions[i], zone);
    const double forward = timeMedian([&] {
        for (int i = 0; i < Points; ++i)
            grid[i] = converter.toUTM(positions[i], zone);
    });
    std::vector<CLatLong> back(Points);
    // Reads the grid the forward runs left behind, so it has to follow them.
    const double inverse = timeMedian([&] {
        for (int i = 0; i < Points; ++i)
            back[i] = converter.toLatLong(grid[i]);
    });
    // The same conversion through the free function, which is given the ellipsoid on each call.
    // The difference from the first forward time shows what keeping one converter saves.
    const double perCall = timeMedian([&] {
        for (int i = 0; i < Points; ++i)
            grid[i] = latLongToUTM(positions[i], CEllipsoid::eWGS84, zone);
    });

    std::printf("transverse Mercator, %d positions in zone 31, WGS 84 (median of 5)\n", Points);
    std::printf("  forward, one converter        %8.4f s\n", forward);
    std::printf("  forward, a converter per call %8.4f s\n", perCall);
    std::printf("  inverse, one converter        %8.4f s\n", inverse);
#ifdef HALVORN_BENCH_HAVE_PROJ
    PJ_CONTEXT* context = proj_context_create();
    PJ* utm = proj_create(context, "+proj=utm +zone=31 +ellps=WGS84");
    if (utm == nullptr) {
        std::fprintf(stderr, "PROJ could not set up zone 31\n");
        return 1;
    }
    // Plain "+proj=utm" takes and gives radians; the arrays are refilled
    // from the same positions before each run, since PROJ converts in place.
    std::vector<double> x(Points), y(Points);
    auto fillGeographic = [&] {
        for (int i = 0; i < Points; ++i) {
            x[i] = positions[i].longitude * M_PI / 180.0;
            y[i] = positions[i].latitude * M_PI / 180.0;
        }
    };
    // Timed on its own and printed only for information; in the loop below the clock starts after
    // the arrays are filled.
    const double fillTime = timeMedian(fillGeographic);
    std::vector<double> projForwardRuns, projInverseRuns;
    std::vector<double> eastings(Points), northings(Points);
    for (int r = 0; r < 5; ++r) {
        fillGeographic();
        auto start = std::chrono::steady_clock::now();
        // Both arrays are stepped by one double, and the null pointers with zero counts leave out
        // height and time. The return value is the number of positions converted, and fewer than
        // all of them ends the run.
        const size_t done = proj_trans_generic(utm, PJ_FWD, x.data(), sizeof(double), Points, y.data(),
                                               sizeof(double), Points, nullptr, 0, 0, nullptr, 0, 0);
        projForwardRuns.push_back(bench::secondsSince(start));
        if (done != size_t(Points)) {
            std::fprintf(stderr, "PROJ converted %zu of %d positions\n", done, Points);
            return 1;
        }
        // The inverse overwrites x and y in place, so the grid is copied out first, between the
        // two timed stretches. After the last round x and y hold PROJ's round trip in radians.
        eastings = x;
        northings = y;
        start = std::chrono::steady_clock::now();
        proj_trans_generic(utm, PJ_INV, x.data(), sizeof(double), Points, y.data(), sizeof(double), Points, nullptr,
                           0, 0, nullptr, 0, 0);
        projInverseRuns.push_back(bench::secondsSince(start));
    }
    // Ours once more from the same positions, then every result compared.
    for (int i = 0; i < Points; ++i) {
        grid[i] = converter.toUTM(positions[i], zone);
        back[i] = converter.toLatLong(grid[i]);
    }
    double worstGrid = 0, worstBack = 0;
    // One degree along the equator, about 111,319 m, so 1e-8 degree is some 1.1 mm. This turns
    // small angle differences into metres closely enough for a millimetre check.
    constexpr double metresPerDegree = 6378137.0 * M_PI / 180.0;
    for (int i = 0; i < Points; ++i) {
        worstGrid = std::max(worstGrid, std::hypot(grid[i].easting - eastings[i], grid[i].northing - northings[i]));
        // PROJ's radians become degrees before subtracting. The longitude difference is shrunk by
        // the cosine of the latitude, as meridians draw together: at 60 degrees it counts half.
        const double dLat = (back[i].latitude - y[i] * 180.0 / M_PI) * metresPerDegree;
        const double dLon = (back[i].longitude - x[i] * 180.0 / M_PI) * metresPerDegree *
                            std::cos(positions[i].latitude * M_PI / 180.0);
        worstBack = std::max(worstBack, std::hypot(dLat, dLon));
    }
    // The projection was created in the context, so it is destroyed first.
    proj_destroy(utm);
    proj_context_destroy(context);
    const double projForward = bench::spreadOf(projForwardRuns).median;
    const double projInverse = bench::spreadOf(projInverseRuns).median;
    std::printf("  PROJ %d.%d.%d proj_trans_generic forward %8.4f s\n", PROJ_VERSION_MAJOR, PROJ_VERSION_MINOR,
                PROJ_VERSION_PATCH, projForward);
    std::printf("  PROJ proj_trans_generic inverse     %8.4f s\n", projInverse);
    std::printf("  (filling PROJ's arrays, not counted  %8.4f s)\n", fillTime);
    // Time over time, so above 1 means ours is faster: 0.4 s for PROJ and 0.2 s for ours prints
    // 2.00.
    std::printf("ratio PROJ / ours: forward %.2f, inverse %.2f (goal >= 1)\n", projForward / forward,
                projInverse / inverse);
    std::printf("largest difference over all %d positions: grid %.3f mm, round trip %.3f mm (goal <= 1 mm)\n",
                Points, worstGrid * 1000, worstBack * 1000);
    // The exit status follows the grid difference, 0 up to 1 mm and 3 beyond it. The speed ratios
    // are printed but do not change it.
    return worstGrid <= 1e-3 ? 0 : 3;
#else
    std::printf("PROJ's development files were not there at build time: no reference\n");
    return 0;
#endif
}
