/*
 * Decodes one scan reply in place: lengths are checked before the fields that depend on them, and
 * the result points into the caller's bytes.
 */
#include "logger/segy/ProfilerScan.h"

namespace segy {

namespace {

std::uint16_t le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

constexpr std::uint8_t kScanReply = 2;
constexpr std::uint8_t kTwoBytesPerSample = 0x40;

} // namespace

std::optional<ProfilerScan> readProfilerScan(const std::uint8_t* bytes, std::size_t length)
{
    if (!bytes || length < kScanHeaderBytes || bytes[5] != kScanReply)
        return std::nullopt;
    const std::size_t sampleBytes = le16(bytes + 37);
    // The subtraction cannot wrap, as the length is already known to be at least 39. Extra bytes
    // after the samples are accepted.
    if (length - kScanHeaderBytes < sampleBytes)
        return std::nullopt;
    ProfilerScan scan;
    scan.span = bytes[24];
    scan.low = bytes[25];
    // Only the low 14 bits are range, in tenths of a metre: 500 gives 50.0.
    scan.rangeMetres = (le16(bytes + 15) & 0x3FFF) / 10.0;
    scan.intervalMicroseconds = le16(bytes + 28) * 640.0 / 1000.0;
    // With two bytes a sample the first of each pair is the level.
    scan.step = (bytes[13] & kTwoBytesPerSample) != 0 ? 2 : 1;
    scan.levels = bytes + kScanHeaderBytes;
    // An odd last byte is dropped: 101 bytes at step 2 give 50 samples.
    scan.count = sampleBytes / scan.step;
    return scan;
}

} // namespace segy
