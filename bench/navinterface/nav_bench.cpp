// ProcessPing at the defaults (4 x 10,000 samples, a 5,000-sample replica,
// 52 taps) beside the same correlations done by FFTW alone, and packets in
// to fixes out beside ProcessPing alone. Prints the times and the ratios.
#include "NavRawHubSim.h"

#include "core/NavLibrary.h"
#include "framework/ConMsg.h"
#include "usbl/UsblProcessor.h"

#include <fftw3.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

using namespace zephalnav;
using Clock = std::chrono::steady_clock;

namespace {

// Volatile, so the store at the end of channel() counts as an observable effect and the compiler
// has to keep it.
volatile double g_sink = 0;

template <typename F>
double seconds(F&& f)
{
    const auto start = Clock::now();
    f();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The best time of each job over many rounds; the jobs take turns inside
// every round, in an order that rotates, so a burst of load from other
// programs on the machine meets all of them alike.
template <std::size_t N>
std::array<double, N> bestOfRounds(int rounds, const std::array<std::function<void()>, N>& jobs)
{
    std::array<double, N> best;
    // Starts far above any real time, so the first round replaces it.
    best.fill(1e9);
    for (int r = 0; r < rounds; ++r)
        for (std::size_t i = 0; i < N; ++i) {
            // With three jobs, round 0 runs them as 0, 1, 2, round 1 as 1, 2, 0 and round 2 as 2,
            // 0, 1. The result stays filed under the job's own index j, whatever its turn.
            const std::size_t j = (i + static_cast<std::size_t>(r)) % N;
            best[j] = std::min(best[j], seconds(jobs[j]));
        }
    return best;
}

// The reference: each channel band-passed and sign-correlated with the
// replica through FFTW's real transforms with the kernels' spectra made once.
struct FftwOnly {
    int size;
    double* real;
    fftw_complex* spectrum;
    fftw_complex* tapSpectrum;
    fftw_complex* replicaSpectrum;
    fftw_plan forward, backward;

    FftwOnly(const std::vector<double>& taps, const std::vector<double>& replica, int samples)
    {
        // The smallest power of two that holds samples, taps and replica together: 10,000 + 52 +
        // 5,000 = 15,052 gives 16,384. The spare zeros matter because a product of spectra is a
        // circular convolution; in a shorter buffer the tail would wrap round onto the start.
        size = 1;
        while (size < samples + static_cast<int>(taps.size() + replica.size()))
            size <<= 1;
        real = fftw_alloc_real(size);
        spectrum = fftw_alloc_complex(size / 2 + 1);
        tapSpectrum = fftw_alloc_complex(size / 2 + 1);
        replicaSpectrum = fftw_alloc_complex(size / 2 + 1);
        // Both plans are bound to these two arrays, so all data has to pass through real and
        // spectrum. FFTW_ESTIMATE picks a plan without timing trial transforms.
        forward = fftw_plan_dft_r2c_1d(size, real, spectrum, FFTW_ESTIMATE);
        backward = fftw_plan_dft_c2r_1d(size, spectrum, real, FFTW_ESTIMATE);
        // The kernels' spectra are kept in arrays of their own, because each channel overwrites
        // the shared buffers.
        transform(taps, tapSpectrum);
        transform(replica, replicaSpectrum);
    }
    ~FftwOnly()
    {
        fftw_destroy_plan(forward);
        fftw_destroy_plan(backward);
        fftw_free(real);
        fftw_free(spectrum);
        fftw_free(tapSpectrum);
        fftw_free(replicaSpectrum);
    }
    // Zero-pads v to the full transform length and copies its spectrum out. It uses the same work
    // buffers as channel(), so it belongs before the channels, not between their steps.
    void transform(const std::vector<double>& v, fftw_complex* out)
    {
        std::memset(real, 0, size * sizeof(double));
        std::copy(v.begin(), v.end(), real);
        fftw_execute(forward);
        std::memcpy(out, spectrum, (size / 2 + 1) * sizeof(fftw_complex));
    }
    void multiply(const fftw_complex* k)
    {
        // A real transform of 16,384 points has 8,193 distinct bins, hence the inclusive bound.
        // FFTW leaves its transforms unscaled, and a forward and backward pair multiplies by size;
        // dividing here, once per pair, undoes that.
        for (int i = 0; i <= size / 2; ++i) {
            // Copied first, since the real part is overwritten before the imaginary part is worked
            // out from it.
            const double ar = spectrum[i][0], ai = spectrum[i][1];
            spectrum[i][0] = (ar * k[i][0] - ai * k[i][1]) / size;
            spectrum[i][1] = (ar * k[i][1] + ai * k[i][0]) / size;
        }
    }
    void channel(const std::vector<double>& samples, int filteredLength)
    {
        std::memset(real, 0, size * sizeof(double));
        std::copy(samples.begin(), samples.end(), real);
        fftw_execute(forward);
        multiply(tapSpectrum);
        fftw_execute(backward);
        // Keeps only the sign of the band-passed signal, with zero counted as -1. The backward
        // transform has destroyed the spectrum, so the signs need a forward transform of their
        // own.
        for (int j = 0; j < filteredLength; ++j)
            real[j] = real[j] > 0 ? 1.0 : -1.0;
        // Clears what the filter's tail does not reach, so that the second convolution has its
        // zero padding again.
        std::fill(real + filteredLength, real + size, 0.0);
        fftw_execute(forward);
        multiply(replicaSpectrum);
        fftw_execute(backward);
        g_sink = g_sink + real[samples.size() / 2];
    }
};

} // namespace

int main()
{
    navrawsim::SimOptions options;
    options.beacon = {30, 40, 20};
    navrawsim::NavRawHubSim sim(options);
    const std::vector<uint8_t> block = sim.recording(1);
    // As read here, the block has the reference at byte 99, the sample count at 103 and 16-bit
    // samples from 113.
    const uint32_t s = readU32(&block[103]);
    const double reference = readU32(&block[99]);

    UsblProcessor usbl;
    usbl.setBinaryCorrelation(true);
    // Pulse length and the two frequencies must agree with the constants of the replica built
    // below for FFTW, or the two sides would not do the same correlation.
    usbl.setPulseLength(0.05);
    usbl.setStartFreq(28000);
    usbl.setEndFreq(20000);
    usbl.setVos(1475);
    usbl.setTwoWay(true);
    usbl.setSampleCount(s);
    std::vector<std::vector<double>> channels(4, std::vector<double>(s));
    for (int ch = 0; ch < 4; ++ch)
        for (uint32_t i = 0; i < s; ++i) {
            // The block stores one whole channel after another: with s = 10,000, sample 3 of
            // channel 2 lies at byte 113 + 2 x 20,003 = 40,119. The processor's buffer is indexed
            // by sample first, then channel.
            channels[ch][i] = readI16(&block[113 + 2 * (ch * s + i)]) / 32768.0;
            usbl.samples()[i][ch] = channels[ch][i];
        }
    TUSBLFixRec fix;
    usbl.processPing(fix, 0, 100000, s, reference);   // replicas and buffers made once

    std::vector<double> replica(usbl.replicaLength());
    for (int i = 0; i < usbl.replicaLength(); ++i) {
        const double t = i / 100000.0;
        // A sweep whose frequency is 28,000 - 160,000 t, so it falls to 20,000 Hz at t = 0.05 s,
        // reduced to its signs. It is stored backwards because multiply() convolves, and
        // convolving with a reversed replica is correlating with it.
        replica[usbl.replicaLength() - 1 - i] = std::cos(2 * M_PI * 28000 * t - M_PI * 160000 * t * t) > 0 ? 1 : -1;
    }
    FftwOnly fftw(usbl.taps(), replica, static_cast<int>(s));
    // Length of the full convolution with the taps: 10,000 + 52 - 1 = 10,051.
    const int filteredLength = static_cast<int>(s) + usbl.filterLength() - 1;
    auto alone = [&] {
        for (int ch = 0; ch < 4; ++ch)
            fftw.channel(channels[ch], filteredLength);
    };

    // Packets in to fixes out: the recording's chunks through the library.
    NavLibrary lib;
    // Static, so that the callback can count without capturing anything.
    static int fixes = 0;
    lib.setCallback([](const uint8_t*, int32_t, int32_t kind) { fixes += kind == 0; });
    // Builds an 8-byte header, with the total length in the first two bytes, and puts the data
    // behind it.
    auto hubPacket = [](uint8_t type, uint8_t sequence, const uint8_t* data, std::size_t size) {
        std::vector<uint8_t> p(8 + size);
        writeU16(p.data(), static_cast<uint16_t>(p.size()));
        p[2] = 90;
        p[3] = 255;
        p[5] = type;
        p[6] = sequence;
        p[7] = 90;
        std::memcpy(p.data() + 8, data, size);
        return p;
    };
    lib.setUnitId(1);
    lib.setVos(1475);
    const uint8_t version[11] = {6};
    auto v = hubPacket(1, 0x80, version, sizeof version);
    lib.sendMessageToNode(v.data(), static_cast<int32_t>(v.size()), 0);
    std::vector<std::vector<uint8_t>> chunks;
    // The low bits of the sequence byte number the chunks and 0x80 marks the last. A block of
    // 80,113 bytes makes 20 chunks, the last with 2,289 bytes and sequence 19 | 0x80 = 0x93. The
    // numbering leaves room for 128 chunks.
    for (std::size_t at = 0, c = 0; at < block.size(); at += 4096, ++c) {
        const std::size_t n = std::min<std::size_t>(4096, block.size() - at);
        chunks.push_back(hubPacket(77, static_cast<uint8_t>(c | (at + n >= block.size() ? 0x80 : 0)), &block[at], n));
    }
    auto feed = [&] {
        for (const auto& c : chunks)
            lib.sendMessageToNode(c.data(), static_cast<int32_t>(c.size()), 0);
    };
    // One untimed pass first; its fixes are left out of the check below because the count is taken
    // after it.
    feed();
    const int before = fixes;
    const auto best = bestOfRounds<3>(200, {[&] { usbl.processPing(fix, 0, 100000, s, reference); }, alone, feed});
    const double ping = best[0], fftwAlone = best[1], packets = best[2];
    // Without a new fix the packet time would not cover the whole way from packets to fixes, so no
    // figures are printed.
    if (fixes == before) {
        std::printf("no fix came out of the packets\n");
        return 1;
    }

    std::printf("ProcessPing (4 x %u samples, %d-sample replica, %d taps): %.3f ms\n", s, usbl.replicaLength(),
                usbl.filterLength(), ping * 1e3);
    std::printf("the same correlations by FFTW alone:                     %.3f ms\n", fftwAlone * 1e3);
    std::printf("ratio ProcessPing / FFTW alone: %.2f (goal <= 1.5)\n", ping / fftwAlone);
    std::printf("share of the 0.5 s ping period: %.3f (goal <= 0.1)\n", ping / 0.5);
    // For example, 1.1 ms for the packets against 1.0 ms for ProcessPing is an overhead of 10 %.
    std::printf("packets in to fix out: %.3f ms, overhead over ProcessPing %.1f %% (goal <= 10 %%)\n", packets * 1e3,
                (packets / ping - 1) * 100);
    return 0;
}
