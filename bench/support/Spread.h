// Median and minimum of repeated timings: the median is the figure to quote,
// the minimum what the code reaches when nothing else gets in its way.
#pragma once

#include <algorithm>
#include <chrono>
#include <vector>

namespace bench {

struct Spread {
    double median = 0;
    double minimum = 0;
};

inline Spread spreadOf(std::vector<double> samples)
{
    if (samples.empty())
        return {};
    std::sort(samples.begin(), samples.end());
    const size_t n = samples.size();
    const double median = n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
    return {median, samples.front()};
}

inline double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace bench
