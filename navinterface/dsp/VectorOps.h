#pragma once
// The vector operations the USBL processor runs on 64-bit reals: windows,
// flips, the band-pass design, linear convolution (FFTW3 for long inputs,
// plain loops otherwise), in-place square and root, maximum search and dot
// products. Each reports success; a bad argument is a failure.

#include <cstddef>
#include <memory>
#include <vector>

namespace zephalnav::dsp {

// Standard Blackman window (0.42, 0.5, 0.08), symmetric, in place.
bool winBlackmanStd(double* data, std::size_t n);
bool flip(double* data, std::size_t n);
// Windowed-sinc band-pass with a Hamming window, gain 1 at the band centre.
// Cut-offs are fractions of the sample rate, 0 < low < high < 0.5.
bool firGenBandpass(double low, double high, double* taps, std::size_t n);
// Full linear convolution: out has na + nb - 1 elements.
bool conv(const double* a, std::size_t na, const double* b, std::size_t nb, double* out);
bool mulInPlace(double* data, std::size_t n);   // data[i] *= data[i]
bool sqrtInPlace(double* data, std::size_t n);
// Largest value and the index of its first occurrence.
bool maxIndex(const double* data, std::size_t n, double& value, std::size_t& index);
bool dotProduct(const double* a, const double* b, std::size_t n, double& out);

// Convolution of many signals of one length with one fixed kernel: the
// kernel's spectrum and the FFT plans are made once.
class KernelConvolver {
public:
    KernelConvolver();
    ~KernelConvolver();
    KernelConvolver(const KernelConvolver&) = delete;
    KernelConvolver& operator=(const KernelConvolver&) = delete;

    bool prepare(const double* kernel, std::size_t kernelLength, std::size_t signalLength);
    bool run(const double* signal, double* out);
    std::size_t outputLength() const { return m_outLength; }

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    std::size_t m_kernelLength = 0, m_signalLength = 0, m_outLength = 0;
};

} // namespace zephalnav::dsp
