// Trail intake per GPS fix at the longest trail (500 points), thinning
// included: the chart renderer's time and duplicate walk, the thinning when
// the trail is full and the new point's grid position; beside a plain copy
// of a 500-point trail, the least a renderer that kept its trail by value
// would pay per fix. Prints the medians and the ratio (goal: within 5x).

#include "support/Spread.h"

#include "devices/gps/render/GpsTrail.h"

#include <cstdio>
#include <deque>

namespace {

constexpr int kPoints = 500;
constexpr int kFixes = 20000;
constexpr int kRounds = 15;
constexpr int kWgs84 = 9;

volatile double g_sink = 0;

} // namespace

int main()
{
    gpsrender::GpsTrail trail;
    std::int64_t time = 0;
    for (; time < kPoints; ++time)
        trail.add(57.1 + time * 1e-6, -2.1, 0.0, time, kPoints, kWgs84);
    std::deque<gpsrender::TrailPoint> reference = trail.points();

    std::vector<double> intake;
    std::vector<double> copy;
    for (int round = 0; round < kRounds; ++round) {
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kFixes; ++i, ++time)
            trail.add(57.1 + time * 1e-6, -2.1 + (time % 7) * 1e-6, 0.0, time, kPoints, kWgs84);
        intake.push_back(bench::secondsSince(start) / kFixes * 1e9);
        g_sink = g_sink + trail.points().front().easting;

        start = std::chrono::steady_clock::now();
        for (int i = 0; i < kFixes; ++i) {
            std::deque<gpsrender::TrailPoint> kept = reference;
            g_sink = g_sink + kept.back().time;
        }
        copy.push_back(bench::secondsSince(start) / kFixes * 1e9);
    }
    const bench::Spread in = bench::spreadOf(intake);
    const bench::Spread plain = bench::spreadOf(copy);
    std::printf("trail intake per fix at %d points: median %.0f ns (min %.0f)\n", kPoints, in.median, in.minimum);
    std::printf("plain copy of %d points:          median %.0f ns (min %.0f)\n", kPoints, plain.median, plain.minimum);
    std::printf("ratio intake / copy: %.2f (goal: at most 5)\n", in.median / plain.median);
    return 0;
}
