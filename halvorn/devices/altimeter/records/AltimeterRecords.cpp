/*
 * Decodes altimeter records and holds the rules for bin counts and waterfall height. Scan
 * statistics come by two routes that must agree: scanStatistics only reads, while copyScan also
 * copies, with 16- or 32-byte vector steps on x86-64 and a byte loop for the rest. Both skip the
 * first five bytes and give no result when nothing follows them.
 */
#include "devices/altimeter/records/AltimeterRecords.h"

#include "Echowright/SensorConfigs.h"
#include "vqf/SensorDataRecords.h"

#include <QMetaType>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define HALVORN_SCAN_COPY_X86 1
#endif

namespace gui::altimeter {

std::optional<FirmwareUpgradeStatus> FirmwareUpgradeStatus::decode(const std::uint8_t* record, std::size_t length)
{
    if (!record || length < kSize)
        return std::nullopt;
    FirmwareUpgradeStatus status;
    const char* text = reinterpret_cast<const char*>(record + 24);
    // The slot need not end in a zero byte: strnlen stops at 24, so a full slot gives 24
    // characters.
    status.text.assign(text, strnlen(text, 24));
    // Copied bytewise because the record may lack 4-byte alignment; the value is read in the
    // machine's own byte order.
    std::memcpy(&status.percent, record + 48, sizeof status.percent);
    std::memcpy(&status.state, record + 52, sizeof status.state);
    return status;
}

std::size_t wholeCharacters(const std::string& text, std::size_t room)
{
    if (text.size() <= room)
        return text.size();
    // With the bytes 61 C3 A9 and room 2, index 2 holds a continuation byte, so keep drops to 1
    // and one character stays. Index keep exists because the text is longer than room.
    std::size_t keep = room;
    // Back to the start of the character the cut would split.
    while (keep > 0 && (static_cast<unsigned char>(text[keep]) & 0xC0) == 0x80)
        --keep;
    return keep;
}

unsigned binCountForResolution(unsigned height, unsigned resolution)
{
    // Only the low 16 bits count, so 65536 gives 10 bins. Height 600 at resolution 1 gives 150; 60
    // at resolution 0 gives 7, raised to 10.
    const unsigned h = height & 0xFFFF;
    const unsigned bins = resolution == 0 ? h / 8 : resolution == 1 ? h / 4 : resolution == 2 ? h / 2 : h;
    if (bins == 0)
        return kMinBins;
    return std::clamp(bins, kMinBins, kMaxBins);
}

std::optional<int> HeightHysteresis::paint(int current, int pixels)
{
    // Exactly 20 pixels is still in band, and one such paint discards the count gathered so far.
    if (std::abs(pixels - current) <= 20) {
        m_outOfBand = 0;
        return std::nullopt;
    }
    if (++m_outOfBand <= 3)
        return std::nullopt;
    // The fourth paint's own height is returned, even if the three before it differed. The caller
    // must pass it as current from then on, or the counting starts over.
    m_outOfBand = 0;
    return pixels;
}

std::optional<ScanStatistics> scanStatistics(const std::uint8_t* scan, std::size_t length)
{
    if (!scan || length <= 5)
        return std::nullopt;
    // Blocks of 256 bytes sum into 16 bits (256 x 255 < 65536) and the peak
    // stays a byte: the compiler then takes many samples a step.
    std::uint64_t sum = 0;
    std::uint8_t peak = 0;
    for (std::size_t i = 5; i < length;) {
        const std::size_t end = std::min(length, i + 256);
        std::uint16_t block = 0;
        for (; i < end; ++i) {
            block = static_cast<std::uint16_t>(block + scan[i]);
            peak = std::max(peak, scan[i]);
        }
        sum += block;
    }
    // The division drops the fraction: samples 10, 20 and 31 give mean 20 and peak 31.
    return ScanStatistics{static_cast<unsigned>(sum / (length - 5)), peak};
}

namespace {

#if defined(HALVORN_SCAN_COPY_X86)
// A step's mask for the statistics: the first five bytes of a scan carry no
// echo, and zero adds nothing to the sum and is never above the peak.
alignas(32) constexpr std::uint8_t kEchoBytes[32] = {0,    0,    0,    0,    0,    0xFF, 0xFF, 0xFF,
                                                     0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                     0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                     0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

struct Partial {
    std::size_t done = 0;
    std::uint64_t sum = 0;
    unsigned peak = 0;
};

unsigned peakOf(__m128i peaks)
{
    // Each shift folds the upper half onto the lower, 16 bytes to 8, 4, 2 and 1, until the lowest
    // byte holds the maximum.
    peaks = _mm_max_epu8(peaks, _mm_srli_si128(peaks, 8));
    peaks = _mm_max_epu8(peaks, _mm_srli_si128(peaks, 4));
    peaks = _mm_max_epu8(peaks, _mm_srli_si128(peaks, 2));
    peaks = _mm_max_epu8(peaks, _mm_srli_si128(peaks, 1));
    return static_cast<unsigned>(_mm_cvtsi128_si32(peaks)) & 0xFFu;
}

std::uint64_t sumOf(__m128i sums)
{
    return static_cast<std::uint64_t>(_mm_cvtsi128_si64(sums)) +
           static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
}

// 16 bytes a step (x86-64 always has SSE2): stored as read, summed in two
// 64-bit lanes, their peak kept per byte. Whole steps only; length >= 16.
Partial copySse2(std::uint8_t* target, const std::uint8_t* scan, std::size_t length)
{
    const __m128i zero = _mm_setzero_si128();
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(scan));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(target), v);
    // Masked after the store, so the target still receives the first five bytes unchanged. The
    // aligned load relies on the table's alignas(32).
    v = _mm_and_si128(v, _mm_load_si128(reinterpret_cast<const __m128i*>(kEchoBytes)));
    __m128i sums = _mm_sad_epu8(v, zero);
    __m128i peaks = v;
    std::size_t i = 16;
    for (; i + 16 <= length; i += 16) {
        v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(scan + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(target + i), v);
        sums = _mm_add_epi64(sums, _mm_sad_epu8(v, zero));
        peaks = _mm_max_epu8(peaks, v);
    }
    return {i, sumOf(sums), peakOf(peaks)};
}

// The same 32 bytes a step, where the processor has AVX2; length >= 32.
__attribute__((target("avx2"))) Partial copyAvx2(std::uint8_t* target, const std::uint8_t* scan, std::size_t length)
{
    // The target attribute compiles this function for AVX2 whatever the build's baseline, so it
    // may run only after hasAvx2() has answered true.
    const __m256i zero = _mm256_setzero_si256();
    __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(scan));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(target), v);
    v = _mm256_and_si256(v, _mm256_load_si256(reinterpret_cast<const __m256i*>(kEchoBytes)));
    __m256i sums = _mm256_sad_epu8(v, zero);
    __m256i peaks = v;
    std::size_t i = 32;
    for (; i + 32 <= length; i += 32) {
        v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(scan + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(target + i), v);
        sums = _mm256_add_epi64(sums, _mm256_sad_epu8(v, zero));
        peaks = _mm256_max_epu8(peaks, v);
    }
    const __m128i sums2 = _mm_add_epi64(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1));
    const __m128i peaks2 = _mm_max_epu8(_mm256_castsi256_si128(peaks), _mm256_extracti128_si256(peaks, 1));
    return {i, sumOf(sums2), peakOf(peaks2)};
}

bool hasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

} // namespace

std::optional<ScanStatistics> copyScan(std::uint8_t* target, const std::uint8_t* scan, std::size_t length)
{
    if (!scan || !target || length == 0)
        return std::nullopt;
    // Too short for statistics, yet copied all the same: an empty result does not mean the target
    // was left untouched.
    if (length <= 5) {
        std::memcpy(target, scan, length);
        return std::nullopt;
    }
    std::uint64_t sum = 0;
    unsigned peak = 0;
    std::size_t i = 0;
#if defined(HALVORN_SCAN_COPY_X86)
    Partial part;
    // Of a 50-byte scan AVX2 takes 32 bytes and leaves 18 to the byte loop; SSE2 takes 48 and
    // leaves 2. Below 16 bytes part stays zero and the loop does everything.
    if (length >= 32 && hasAvx2())
        part = copyAvx2(target, scan, length);
    else if (length >= 16)
        part = copySse2(target, scan, length);
    i = part.done;
    sum = part.sum;
    peak = part.peak;
#endif
    for (; i < length; ++i) {
        const std::uint8_t b = scan[i];
        target[i] = b;
        if (i >= 5) {
            sum += b;
            peak = std::max<unsigned>(peak, b);
        }
    }
    return ScanStatistics{static_cast<unsigned>(sum / (length - 5)), peak};
}

void registerAltimeterMetaTypes()
{
    // Queued connections find argument types by name, so these strings must match the spelling in
    // the signals, and registration must come before such a signal is used.
    qRegisterMetaType<VQF::AltimeterDataRecord>("VQF::AltimeterDataRecord");
    qRegisterMetaType<VQF::AltimeterDataRecordMk2>("VQF::AltimeterDataRecordMk2");
    qRegisterMetaType<Processor::AltimeterConfig>("Processor::AltimeterConfig");
    qRegisterMetaType<Processor::AltimeterMK2Config>("Processor::AltimeterMK2Config");
    qRegisterMetaType<FirmwareUpgradeStatus>("gui::altimeter::FirmwareUpgradeStatus");
}

} // namespace gui::altimeter
