#pragma once
// Writes the traces of a scanned profiler log into a SEG-Y file whose
// headers are already in place. Every trace has the same size, so each one's
// place in the file is known beforehand: several threads each turn a run of
// traces into a buffer of their own (kept for their next run) and write it at
// its place, so that converting one run overlaps the writing of another.

#include "logger/segy/SegyLogRecords.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace segy {

struct TraceShape {
    std::size_t samples = 0;              // written per trace
    std::int16_t sampleInterval = 0;      // microseconds, as the headers state it
    bool fixedRange = false;              // resample each scan to the common interval
    double commonIntervalMicroseconds = 0.0;
};

// The 16-bit samples of one trace, big-endian, into `out` (2 × shape.samples
// bytes); `bigEndianLevels` holds sampleLevels of the scan's (span, low) in
// file byte order.
void writeTraceSamples(const ProfilerScan& scan, const std::array<std::uint16_t, 256>& bigEndianLevels,
                       const TraceShape& shape, char* out);
std::array<std::uint16_t, 256> bigEndianLevels(std::uint8_t span, std::uint8_t low);

// Trace k goes at firstTraceAt + k × (240 + 2 × samples). False when a write failed.
bool writeTraces(int fd, std::size_t firstTraceAt, const std::vector<Trace>& traces, const TraceShape& shape,
                 unsigned threads);

} // namespace segy
