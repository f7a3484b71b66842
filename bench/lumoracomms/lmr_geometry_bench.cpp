// Cost of one configuration change in the beam and range geometry: the two
// range gain tables for a new ping configuration plus the beam angles of a
// row, beside the plain per-sample evaluation of the same gain curves (the
// least any table computation must do) and a plain angle loop.
//
//   lmr_geometry_bench [changes]

#include "geometry/LumoraGainVars.h"
#include "geometry/OTFMutex.h"

#include "support/Spread.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace lmr;
using Clock = std::chrono::steady_clock;

namespace {

// Each timed call adds part of its result here. A volatile store has to be carried out, so the
// measured work cannot be dropped as unused.
volatile double g_sink = 0;

struct Configuration {
    double metresPerSample;
    uint16_t absorption, spreading, gainRange;
    uint8_t mark;
};

// Derives the settings from the call number alone, so the tables and the plain curves are timed on
// the same sequence. Call 5 gives 0.015 m per sample, absorption 105, spreading 15, gain range 1
// and mark 28. The gain range stays within 0 to 3, which fits the two bits it is later given.
Configuration configurationFor(int i)
{
    static const double resolutions[] = {0.01, 0.015, 0.02, 0.04};
    return {resolutions[i % 4], static_cast<uint16_t>(70 + (i * 7) % 130), static_cast<uint16_t>(10 + i % 20),
            static_cast<uint16_t>(i % 4), static_cast<uint8_t>(3 + (i * 5) % 27)};
}

// Only the per-sample curve values, no encoding: the natural floor.
double plainCurves(const Configuration& c)
{
    const double h = -9.1611 + 5.0 * c.gainRange;
    const double g = 215.97486;
    const int samples = static_cast<int>(std::ceil(120.0 / c.metresPerSample));
    std::vector<double> dac(samples), digital(samples);
    for (int i = 0; i < samples; ++i) {
        // Ranges under 1 m count as 1 m. At sample 0 the logarithm would otherwise be minus
        // infinity.
        const double r = std::max(i * c.metresPerSample, 1.0);
        const double s = c.spreading * std::log10(r);
        const double t = 2.0 * (c.absorption * r / 1000.0 + s);
        // The first stage takes the gain up to its limits of 1024 and 3500, in steps of 0.0178.
        // With gain range 1 and t = 81 the unclamped value is about 4784, so 3500 is stored.
        dac[i] = std::min(std::max((t - h) / 0.0178, 1024.0), 3500.0);
        // Carries what the clamped stage leaves over. While dac lies between its limits the
        // exponent is only (222 - g) / 20 and the value stays near 2049. In the example of t = 81
        // it rises to about 28,500.
        digital[i] = 1024.0 * std::pow(10.0, (t - dac[i] * 0.0178 - h + 222.0 - g) / 20.0);
    }
    return dac.back() + digital.back();
}

// Spaces the angles evenly in sine from -60 to +60 degrees: with 512 beams the factor after h runs
// from -511/511 to 511/511. It needs at least two beams, since it divides by beams - 1.
double plainAngles(int beams)
{
    std::vector<double> a(beams);
    const double h = std::sin(M_PI / 3);
    for (int i = 0; i < beams; ++i)
        a[i] = std::asin(h * (2.0 * i + 1 - beams) / (beams - 1));
    return a.back();
}

// Microseconds of each of n calls: median and minimum.
template <typename Fn>
bench::Spread microsecondsOf(int n, Fn&& fn)
{
    std::vector<double> times;
    for (int i = 0; i < n; ++i) {
        const auto start = Clock::now();
        fn(i);
        // The clock is read before push_back runs, so growth of the vector stays outside the
        // measured time.
        times.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    return bench::spreadOf(times);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::printf("usage: lmr_geometry_bench [changes, default 400]\n"
                    "Times each configuration change of an early head: its two range gain tables beside a plain\n"
                    "per-sample evaluation of the same gain curves, and a row of 512 beam angles beside a plain\n"
                    "angle loop; prints median and minimum microseconds and the ratio of the medians.\n");
        return 0;
    }
    const int changes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 400;
    COTFMutex geometry(nullptr);
    CLumoraGainVars record;

    const bench::Spread tables = microsecondsOf(changes, [&](int i) {
        const Configuration c = configurationFor(i);
        record.absorptionGain = c.absorption;
        record.spreadingGain = c.spreading;
        record.transmitLength = 4;
        // The gain range goes into the top two bits of the 16-bit word: 3 becomes 49152.
        record.gainWord = static_cast<uint16_t>(c.gainRange << 14);
        record.transmitMark = c.mark;
        computeRangeTables(record, c.metresPerSample);
        g_sink = g_sink + record.tableA[1].value;
    });
    const bench::Spread curves = microsecondsOf(changes, [&](int i) { g_sink = g_sink + plainCurves(configurationFor(i)); });
    const bench::Spread angles = microsecondsOf(changes, [&](int i) {
        // The aperture cycles through 120, 121 and 122, so no two calls in a row ask for the same
        // one.
        geometry.setAperture(28, 75000.0, 512, 120.0 + (i % 3), 0);
        g_sink = g_sink + geometry.getBeamAngles(nullptr, 0, 0, true);
    });
    const bench::Spread plain = microsecondsOf(changes, [&](int) { g_sink = g_sink + plainAngles(512); });

    std::printf("configuration changes: %d (resolutions 1-4 cm, 3000-12000 range samples), us median / minimum\n",
                changes);
    std::printf("range tables A+B:       %9.1f / %9.1f   plain curve evaluation %9.1f / %9.1f   ratio %.2f\n",
                tables.median, tables.minimum, curves.median, curves.minimum, tables.median / curves.median);
    std::printf("beam angles, 512 beams: %9.1f / %9.1f   plain angle loop       %9.1f / %9.1f   ratio %.2f\n",
                angles.median, angles.minimum, plain.median, plain.minimum, angles.median / plain.median);
    std::printf("one change (tables + angles), medians: %.1f us, against the worker's 1000 ms wait\n",
                tables.median + angles.median);
    return 0;
}
