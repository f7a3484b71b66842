#pragma once
// A recorded scan reply of the sub-bottom profiler as the SEG-Y export reads
// it: 39 header bytes, then the sample bytes the header counts.

#include <cstdint>
#include <optional>
#include <vector>

namespace segy {

struct ProfilerScan {
    std::uint8_t span = 0;
    std::uint8_t low = 0;
    double rangeMetres = 0.0;
    double intervalMicroseconds = 0.0;
    std::vector<std::uint8_t> samples;   // one level per sample
};

constexpr std::size_t kScanHeaderBytes = 39;

// Nothing unless the reply is a scan (kind 2) whose header and counted sample
// bytes are all present.
std::optional<ProfilerScan> readProfilerScan(const std::uint8_t* bytes, std::size_t length);

} // namespace segy
