// Writes the signal-processing layer's results for fixed inputs, one
// "name value value ..." line each, for the SciPy comparison script.
#include "dsp/VectorOps.h"

#include <cmath>
#include <cstdio>
#include <vector>

using namespace zephalnav::dsp;

namespace {
void line(const char* name, const std::vector<double>& v)
{
    std::printf("%s", name);
    // Seventeen significant digits let the reader recover each double exactly.
    for (double x : v)
        std::printf(" %.17g", x);
    std::printf("\n");
}
// Deterministic test signal: a sine plus a weaker cosine whose phase grows with the square of the
// index, so its frequency rises along the sequence.
std::vector<double> sequence(std::size_t n, double a, double b)
{
    std::vector<double> v(n);
    for (std::size_t i = 0; i < n; ++i)
        v[i] = std::sin(a * i) + 0.25 * std::cos(b * i * i * 1e-3);
    return v;
}
} // namespace

int main()
{
    std::vector<double> taps(52);
    // The band edges are passed as ratios, here 0.2 and 0.28.
    if (!firGenBandpass(20000.0 / 100000, 28000.0 / 100000, taps.data(), taps.size()))
        return 1;
    line("firwin52", taps);
    std::vector<double> odd(31);
    if (!firGenBandpass(0.05, 0.2, odd.data(), odd.size()))
        return 1;
    line("firwin31", odd);
    // Filled with ones, so that a window applied by multiplication comes out as its bare
    // coefficients.
    std::vector<double> window(101, 1.0);
    winBlackmanStd(window.data(), window.size());
    line("blackman101", window);
    const auto a = sequence(5000, 0.37, 1.3), b = sequence(10051, 0.11, 0.7);
    // A full convolution has n + m - 1 values: 5000 + 10051 - 1 = 15050.
    std::vector<double> out(a.size() + b.size() - 1);
    if (!conv(a.data(), a.size(), b.data(), b.size(), out.data()))
        return 1;
    line("conv5000x10051", out);
    const auto c = sequence(52, 0.9, 2.0), d = sequence(300, 0.2, 0.4);
    std::vector<double> small(c.size() + d.size() - 1);
    conv(c.data(), c.size(), d.data(), d.size(), small.data());
    line("conv52x300", small);
    KernelConvolver k;
    std::vector<double> again(out.size());
    // prepare must succeed before run is tried. The inputs are those of conv5000x10051, which
    // makes the two output lines directly comparable.
    if (!k.prepare(a.data(), a.size(), b.size()) || !k.run(b.data(), again.data()))
        return 1;
    line("kernel5000x10051", again);
    return 0;
}
