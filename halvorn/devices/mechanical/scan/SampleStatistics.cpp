/*
 * Sums a run of bytes and finds its largest in one pass, by SSE2 blocks where available and
 * otherwise byte by byte. The vector part advances the same index the scalar loop continues from,
 * so the loop handles whole runs shorter than sixteen and has nothing left after longer ones. A
 * count of zero reads no sample and returns the zero defaults.
 */
#include "devices/mechanical/scan/SampleStatistics.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace mechsonar {

SampleStatistics sampleStatistics(const std::uint8_t* samples, std::size_t count)
{
    SampleStatistics out;
    std::size_t i = 0;
#if defined(__SSE2__)
    if (count >= 16) {
        // psadbw against zero adds sixteen bytes into two 64-bit halves.
        __m128i sums = _mm_setzero_si128();
        __m128i peaks = _mm_setzero_si128();
        const __m128i zero = _mm_setzero_si128();
        for (; i + 16 <= count; i += 16) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(samples + i));
            sums = _mm_add_epi64(sums, _mm_sad_epu8(chunk, zero));
            peaks = _mm_max_epu8(peaks, chunk);
        }
        if (i < count) {
            // The last sixteen bytes again, those already added masked off the sum.
            alignas(16) static const std::uint8_t kTail[32] = {0,    0,    0,    0,    0,    0,    0,    0,
                                                                0,    0,    0,    0,    0,    0,    0,    0,
                                                                0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                                0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(samples + count - 16));
            // With r bytes left, the load starts r bytes into the table, giving 16 - r zeros and
            // then r times 0xFF. For count 20, i is 16 and only samples 16 to 19 pass.
            const __m128i fresh = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kTail + (count - i)));
            sums = _mm_add_epi64(sums, _mm_sad_epu8(_mm_and_si128(chunk, fresh), zero));
            // No mask is needed here, since seeing a byte twice cannot change a maximum.
            peaks = _mm_max_epu8(peaks, chunk);
            i = count;
        }
        // Each shift folds the upper half onto the lower, until the lowest byte holds the largest
        // of all sixteen.
        peaks = _mm_max_epu8(peaks, _mm_srli_si128(peaks, 8));
        peaks = _mm_max_epu8(peaks, _mm_srli_si128(peaks, 4));
        peaks = _mm_max_epu8(peaks, _mm_srli_si128(peaks, 2));
        peaks = _mm_max_epu8(peaks, _mm_srli_si128(peaks, 1));
        out.sum = static_cast<std::uint32_t>(_mm_cvtsi128_si64(sums) + _mm_cvtsi128_si64(_mm_srli_si128(sums, 8)));
        out.peak = static_cast<std::uint8_t>(_mm_cvtsi128_si32(peaks) & 0xFF);
    }
#endif
    for (; i < count; ++i) {
        out.sum += samples[i];
        out.peak = std::max(out.peak, samples[i]);
    }
    return out;
}

} // namespace mechsonar
