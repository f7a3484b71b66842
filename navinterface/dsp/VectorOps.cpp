#include "dsp/VectorOps.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <mutex>

namespace zephalnav::dsp {

namespace {

// FFTW's planner is not reentrant; plans are made and freed under one lock.
std::mutex& plannerLock()
{
    static std::mutex lock;
    return lock;
}

// Below this product of lengths the plain loop is faster than the FFT.
constexpr std::size_t DirectLimit = 1u << 16;

std::size_t fftSize(std::size_t n)
{
    // A size of small factors (2, 3, 5) at or above n, which FFTW handles quickly.
    std::size_t best = 1;
    while (best < n)
        best <<= 1;
    for (std::size_t p5 = 1; p5 <= best; p5 *= 5)
        for (std::size_t p35 = p5; p35 <= best; p35 *= 3)
            for (std::size_t m = p35; m <= best; m *= 2)
                if (m >= n && m < best)
                    best = m;
    return best;
}

void directConv(const double* a, std::size_t na, const double* b, std::size_t nb, double* out)
{
    const std::size_t n = na + nb - 1;
    std::fill(out, out + n, 0.0);
    for (std::size_t i = 0; i < na; ++i) {
        const double ai = a[i];
        double* o = out + i;
        for (std::size_t j = 0; j < nb; ++j)
            o[j] += ai * b[j];
    }
}

} // namespace

bool winBlackmanStd(double* data, std::size_t n)
{
    if (!data || n < 3)
        return false;
    const double m = static_cast<double>(n - 1);
    for (std::size_t i = 0; i < n; ++i) {
        const double x = 2 * M_PI * static_cast<double>(i) / m;
        data[i] *= 0.42 - 0.5 * std::cos(x) + 0.08 * std::cos(2 * x);
    }
    return true;
}

bool flip(double* data, std::size_t n)
{
    if (!data || n == 0)
        return false;
    std::reverse(data, data + n);
    return true;
}

bool firGenBandpass(double low, double high, double* taps, std::size_t n)
{
    if (!taps || n < 5 || !(low > 0) || !(high > low) || !(high < 0.5))
        return false;
    // Cut-offs as fractions of the Nyquist frequency.
    const double left = 2 * low, right = 2 * high;
    const double alpha = 0.5 * static_cast<double>(n - 1);
    auto sinc = [](double x) { return x == 0 ? 1.0 : std::sin(M_PI * x) / (M_PI * x); };
    double scale = 0;
    const double centre = 0.5 * (left + right);
    for (std::size_t i = 0; i < n; ++i) {
        const double m = static_cast<double>(i) - alpha;
        double h = right * sinc(right * m) - left * sinc(left * m);
        h *= 0.54 - 0.46 * std::cos(2 * M_PI * static_cast<double>(i) / static_cast<double>(n - 1));
        taps[i] = h;
        scale += h * std::cos(M_PI * m * centre);
    }
    if (scale == 0 || !std::isfinite(scale))
        return false;
    for (std::size_t i = 0; i < n; ++i)
        taps[i] /= scale;
    return true;
}

bool conv(const double* a, std::size_t na, const double* b, std::size_t nb, double* out)
{
    if (!a || !b || !out || na == 0 || nb == 0)
        return false;
    if (na * nb <= DirectLimit || std::min(na, nb) <= 64) {
        directConv(a, na, b, nb, out);
        return true;
    }
    KernelConvolver c;
    if (!c.prepare(a, na, nb))
        return false;
    return c.run(b, out);
}

bool mulInPlace(double* data, std::size_t n)
{
    if (!data)
        return false;
    for (std::size_t i = 0; i < n; ++i)
        data[i] *= data[i];
    return true;
}

bool sqrtInPlace(double* data, std::size_t n)
{
    if (!data)
        return false;
    bool ok = true;
    for (std::size_t i = 0; i < n; ++i) {
        if (data[i] < 0)
            ok = false;
        data[i] = std::sqrt(data[i]);
    }
    return ok;
}

bool maxIndex(const double* data, std::size_t n, double& value, std::size_t& index)
{
    if (!data || n == 0)
        return false;
    index = 0;
    value = data[0];
    for (std::size_t i = 1; i < n; ++i)
        if (data[i] > value) {
            value = data[i];
            index = i;
        }
    return true;
}

bool dotProduct(const double* a, const double* b, std::size_t n, double& out)
{
    if (!a || !b)
        return false;
    double s[4] = {0, 0, 0, 0};
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4)
        for (int u = 0; u < 4; ++u)
            s[u] += a[i + u] * b[i + u];
    for (; i < n; ++i)
        s[0] += a[i] * b[i];
    out = (s[0] + s[1]) + (s[2] + s[3]);
    return true;
}

struct KernelConvolver::Impl {
    std::size_t size = 0;
    double* real = nullptr;
    fftw_complex* spectrum = nullptr;
    fftw_complex* kernelSpectrum = nullptr;
    fftw_plan forward = nullptr;
    fftw_plan backward = nullptr;

    ~Impl()
    {
        std::lock_guard<std::mutex> lock(plannerLock());
        if (forward) fftw_destroy_plan(forward);
        if (backward) fftw_destroy_plan(backward);
        fftw_free(real);
        fftw_free(spectrum);
        fftw_free(kernelSpectrum);
    }
};

KernelConvolver::KernelConvolver() = default;
KernelConvolver::~KernelConvolver() = default;

bool KernelConvolver::prepare(const double* kernel, std::size_t kernelLength, std::size_t signalLength)
{
    if (!kernel || kernelLength == 0 || signalLength == 0)
        return false;
    m_impl.reset();
    auto impl = std::make_unique<Impl>();
    m_outLength = kernelLength + signalLength - 1;
    impl->size = fftSize(m_outLength);
    const std::size_t bins = impl->size / 2 + 1;
    impl->real = fftw_alloc_real(impl->size);
    impl->spectrum = fftw_alloc_complex(bins);
    impl->kernelSpectrum = fftw_alloc_complex(bins);
    if (!impl->real || !impl->spectrum || !impl->kernelSpectrum)
        return false;
    {
        std::lock_guard<std::mutex> lock(plannerLock());
        impl->forward = fftw_plan_dft_r2c_1d(static_cast<int>(impl->size), impl->real, impl->spectrum, FFTW_ESTIMATE);
        impl->backward = fftw_plan_dft_c2r_1d(static_cast<int>(impl->size), impl->spectrum, impl->real, FFTW_ESTIMATE);
    }
    if (!impl->forward || !impl->backward)
        return false;
    std::memset(impl->real, 0, impl->size * sizeof(double));
    std::memcpy(impl->real, kernel, kernelLength * sizeof(double));
    fftw_execute(impl->forward);
    std::memcpy(impl->kernelSpectrum, impl->spectrum, bins * sizeof(fftw_complex));
    m_impl = std::move(impl);
    m_kernelLength = kernelLength;
    m_signalLength = signalLength;
    return true;
}

bool KernelConvolver::run(const double* signal, double* out)
{
    if (!m_impl || !signal || !out)
        return false;
    Impl& c = *m_impl;
    const std::size_t bins = c.size / 2 + 1;
    std::memset(c.real, 0, c.size * sizeof(double));
    std::memcpy(c.real, signal, m_signalLength * sizeof(double));
    fftw_execute(c.forward);
    const double scale = 1.0 / static_cast<double>(c.size);
    for (std::size_t k = 0; k < bins; ++k) {
        const double ar = c.spectrum[k][0], ai = c.spectrum[k][1];
        const double br = c.kernelSpectrum[k][0], bi = c.kernelSpectrum[k][1];
        c.spectrum[k][0] = (ar * br - ai * bi) * scale;
        c.spectrum[k][1] = (ar * bi + ai * br) * scale;
    }
    fftw_execute(c.backward);
    std::memcpy(out, c.real, m_outLength * sizeof(double));
    return true;
}

} // namespace zephalnav::dsp
