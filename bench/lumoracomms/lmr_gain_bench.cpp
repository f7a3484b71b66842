// Cost of a gain configuration change on a current head: the three gain
// curves computed, run-length encoded and packed (what the sonar's worker does
// before a gain upload), beside the curve formulas alone and a plain loop of
// the per-sample logarithm, for heads at 435 kHz, 720 kHz and 1.2 MHz over the
// full 150 m.
//
//   build/release/bench/lumoracomms/lmr_gain_bench [changes per head, default 200]
//
// The three work arrays are allocated per change; when malloc hands their
// pages back between changes, first touching them again costs more than the
// encoding. MALLOC_TRIM_THRESHOLD_=100000000 MALLOC_MMAP_THRESHOLD_=100000000
// in the environment shows the change without that share.

#include "config/LmrPingConfig.h"
#include "gain/GainCoefficients.h"
#include "gain/GainCurves.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

using Clock = std::chrono::steady_clock;

double microsecondsSince(Clock::time_point start, int count)
{
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / count;
}

struct Head {
    const char* name;
    double carrierHz;
    int clockMode;
};

volatile double g_sink;

} // namespace

int main(int argc, char** argv)
{
    const int changes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    const Head heads[] = {{"435 kHz", 435000, 1}, {"720 kHz", 720000, 1}, {"1.2 MHz", 1200000, 2}};

    std::printf("%-8s %8s %14s %14s %14s %8s  %s\n", "head", "samples", "change us", "formulas us", "log10 loop us",
                "ratio", "tolerance per stage");
    for (const Head& head : heads) {
        lmr::GainCoefficients gain;
        lmr::LmrPingConfig config;
        config.setU16(lmr::LmrPingConfig::SpeedOfSound, 15000);

        // A whole change: new end range, curves, tables, the three packed copies.
        lmr::PackedGainTable packed;
        const auto changeStart = Clock::now();
        for (int i = 0; i < changes; ++i) {
            config.setU16(lmr::LmrPingConfig::EndRange, static_cast<uint16_t>(3000 + i % 2));
            gain.PatchPingConfig(config);
            gain.TakeChanged();
            gain.ComputeCurves(head.carrierHz, head.clockMode, false);
            for (uint32_t stage = 0; stage < lmr::GainStageCount; ++stage)
                gain.PackedTable(stage, packed);
            g_sink = packed[4];
        }
        const double changeUs = microsecondsSince(changeStart, changes);

        // The formulas alone.
        lmr::GainCurveInputs inputs;
        inputs.endRange = 3000;
        lmr::GainCurves curves;
        const auto formulaStart = Clock::now();
        for (int i = 0; i < changes; ++i) {
            lmr::ComputeGainCurves(inputs, {head.carrierHz, head.clockMode, false}, curves);
            g_sink = curves.digital.back();
        }
        const double formulaUs = microsecondsSince(formulaStart, changes);

        // The least any per-sample curve costs: one logarithm per sample.
        const size_t samples = curves.digital.size();
        const auto logStart = Clock::now();
        for (int i = 0; i < changes; ++i) {
            double sum = 0;
            for (size_t j = 1; j <= samples; ++j)
                sum += std::log10(static_cast<double>(j) * curves.resolution);
            g_sink = sum;
        }
        const double logUs = microsecondsSince(logStart, changes);

        std::printf("%-8s %8zu %14.1f %14.1f %14.1f %8.2f  %g %g %g\n", head.name, samples, changeUs, formulaUs,
                    logUs, changeUs / logUs, gain.EncodingTolerance(0), gain.EncodingTolerance(1),
                    gain.EncodingTolerance(2));
    }
    std::printf("ratio: a whole change against the log10 loop\n");
    return 0;
}
