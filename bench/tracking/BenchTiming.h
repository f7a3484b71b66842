#pragma once
// Timed runs of one step and the lines the tracking bench prints them in:
// a measured figure beside its reference and their ratio.

#include "support/Spread.h"

#include <cstdio>
#include <functional>

namespace bench {

inline Spread timeRuns(int runs, const std::function<void(int)>& step)
{
    std::vector<double> samples;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        step(i);
        samples.push_back(secondsSince(start) * 1000.0);
    }
    return spreadOf(samples);
}

inline void printLine(const char* what, const Spread& s)
{
    std::printf("  %-44s %8.3f ms median %8.3f minimum\n", what, s.median, s.minimum);
}

inline void printPair(const char* what, const Spread& ours, const char* reference, const Spread& theirs)
{
    printLine(what, ours);
    printLine(reference, theirs);
    std::printf("  ratio, medians: %.2f\n", theirs.median > 0 ? ours.median / theirs.median : 0.0);
}

} // namespace bench
