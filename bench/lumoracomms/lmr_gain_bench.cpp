// Cost of a gain configuration change on a current head: the three gain
// curves computed, run-length encoded and packed (what the sonar's worker does
// before a gain upload), beside the library's curve formulas alone (the
// reference: what any change must compute) and a plain loop of one log10 per
// sample (the least a per-sample curve costs), for heads at 435 kHz, 720 kHz
// and 1.2 MHz over the full 150 m. Each change is timed on its own; the
// median and the minimum are printed.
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
#include "support/Spread.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double microsecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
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
    if (argc > 1 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::printf("usage: lmr_gain_bench [changes per head, default 200]\n"
                    "Times each gain configuration change of a current head (three curves computed, encoded and\n"
                    "packed) beside the library's curve formulas alone and a loop of one log10 per sample, for\n"
                    "435 kHz, 720 kHz and 1.2 MHz heads; prints median and minimum microseconds and the ratio of\n"
                    "the medians of a change and of the formulas.\n");
        return 0;
    }
    const int changes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    const Head heads[] = {{"435 kHz", 435000, 1}, {"720 kHz", 720000, 1}, {"1.2 MHz", 1200000, 2}};

    std::printf("%-8s %8s %18s %18s %18s %8s  %s\n", "head", "samples", "change med   min", "formulas med  min",
                "log10 loop med min", "ratio", "tolerance per stage");
    for (const Head& head : heads) {
        lmr::GainCoefficients gain;
        lmr::LmrPingConfig config;
        config.setU16(lmr::LmrPingConfig::SpeedOfSound, 15000);

        // A whole change: new end range, curves, tables, the three packed copies.
        lmr::PackedGainTable packed;
        std::vector<double> changeUs;
        for (int i = 0; i < changes; ++i) {
            const auto changeStart = Clock::now();
            config.setU16(lmr::LmrPingConfig::EndRange, static_cast<uint16_t>(3000 + i % 2));
            gain.PatchPingConfig(config);
            gain.TakeChanged();
            gain.ComputeCurves(head.carrierHz, head.clockMode, false);
            for (uint32_t stage = 0; stage < lmr::GainStageCount; ++stage)
                gain.PackedTable(stage, packed);
            g_sink = packed[4];
            changeUs.push_back(microsecondsSince(changeStart));
        }

        // The formulas alone.
        lmr::GainCurveInputs inputs;
        inputs.endRange = 3000;
        lmr::GainCurves curves;
        std::vector<double> formulaUs;
        for (int i = 0; i < changes; ++i) {
            const auto formulaStart = Clock::now();
            lmr::ComputeGainCurves(inputs, {head.carrierHz, head.clockMode, false}, curves);
            g_sink = curves.digital.back();
            formulaUs.push_back(microsecondsSince(formulaStart));
        }

        // The least any per-sample curve costs: one logarithm per sample.
        const size_t samples = curves.digital.size();
        std::vector<double> logUs;
        for (int i = 0; i < changes; ++i) {
            const auto logStart = Clock::now();
            double sum = 0;
            for (size_t j = 1; j <= samples; ++j)
                sum += std::log10(static_cast<double>(j) * curves.resolution);
            g_sink = sum;
            logUs.push_back(microsecondsSince(logStart));
        }

        const bench::Spread change = bench::spreadOf(changeUs), formulas = bench::spreadOf(formulaUs),
                            logs = bench::spreadOf(logUs);
        std::printf("%-8s %8zu %9.1f %8.1f %9.1f %8.1f %9.1f %8.1f %8.2f  %g %g %g\n", head.name, samples,
                    change.median, change.minimum, formulas.median, formulas.minimum, logs.median, logs.minimum,
                    change.median / formulas.median, gain.EncodingTolerance(0), gain.EncodingTolerance(1),
                    gain.EncodingTolerance(2));
    }
    std::printf("us per change, median and minimum; ratio: medians of a whole change against the formulas alone\n");
    return 0;
}
