#pragma once
// The pieces of a SEG-Y file as the profiler export writes them: the
// EBCDIC textual header, the binary header, a trace header and the 2-byte
// samples. Every number is big-endian.

#include <array>
#include <cstddef>
#include <cstdint>

namespace segy {

// x rounded to the nearest integer, an exact half to the even one; negative
// values as their magnitude.
long long roundHalfEven(double x);

std::array<std::uint8_t, 3200> textualHeader();

// sampleInterval in microseconds; samples per trace.
std::array<std::uint8_t, 400> binaryHeader(std::int16_t sampleInterval, std::int16_t samples);

struct TraceFields {
    std::int32_t index = 0;        // from 0
    double latitude = 0.0;         // degrees
    double longitude = 0.0;        // degrees
    double time = 0.0;             // seconds since 1970; written as local time
    std::int16_t samples = 0;
    std::int16_t sampleInterval = 0;   // microseconds
};
// Local time of a trace's stamp. Asking the C library for every trace costs a
// look at the time-zone file each time; the offset is kept for the quarter
// hour (UTC) it was found in, since zones change their offset only on quarter
// hours.
class LocalClock {
public:
    struct Fields {
        int year, dayOfYear, hour, minute, second;
    };
    Fields local(double secondsSince1970);

private:
    long long m_slot = -1;
    bool m_known = false;
    int m_offsetSeconds = 0;
};

std::array<std::uint8_t, 240> traceHeader(const TraceFields& trace, LocalClock& clock);
// The part of a trace header its position gives: source and group
// coordinates, from header byte kTraceCoordinatesAt.
constexpr std::size_t kTraceCoordinatesAt = 72;
std::array<std::uint8_t, 16> traceCoordinates(double latitude, double longitude);
std::array<std::uint8_t, 240> traceHeader(const TraceFields& trace);

// A recorded level scaled by the scan's span and low values; levels beyond
// the 16-bit range are clamped to it.
std::int16_t convertSample(std::uint8_t level, std::uint8_t span, std::uint8_t low);
// convertSample for each of the 256 levels of one (span, low): a trace needs one table, not two powers a sample.
std::array<std::int16_t, 256> sampleLevels(std::uint8_t span, std::uint8_t low);

} // namespace segy
