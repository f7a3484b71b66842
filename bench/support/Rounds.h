// What a bench of several rounds prints around and after them: the machine's
// load before and after (its `uptime`), and a figure's median over the
// rounds with its spread, lowest to highest.
#pragma once

#include "Spread.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace bench {

struct Range {
    double median = 0;
    double low = 0;
    double high = 0;
};

inline Range rangeOf(const std::vector<double>& values)
{
    if (values.empty())
        return {};
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    return {spreadOf(values).median, *low, *high};
}

// "label median [low-high]", three significant figures each.
inline void printRange(const char* label, const Range& r, const char* unit = "")
{
    std::printf("%s %.3g%s [%.3g-%.3g]\n", label, r.median, unit, r.low, r.high);
}

inline void printUptime(const char* when)
{
    std::printf("uptime %s: ", when);
    std::fflush(stdout);
    if (std::system("uptime") != 0)
        std::printf("(uptime did not run)\n");
    std::fflush(stdout);
}

} // namespace bench
