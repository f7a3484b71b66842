#pragma once
// A recorded scan reply of the sub-bottom profiler as the SEG-Y export reads
// it: 39 header bytes, then the sample bytes the header counts.

#include <cstddef>
#include <cstdint>
#include <optional>

namespace segy {

// The header's figures and where the levels stand in the reply's own bytes:
// valid as long as those bytes are.
struct ProfilerScan {
    std::uint8_t span = 0;
    std::uint8_t low = 0;
    double rangeMetres = 0.0;
    double intervalMicroseconds = 0.0;
    const std::uint8_t* levels = nullptr;
    std::size_t count = 0;   // samples
    std::size_t step = 1;    // bytes from one sample's level to the next
    std::uint8_t level(std::size_t i) const { return levels[i * step]; }
};

constexpr std::size_t kScanHeaderBytes = 39;

// Nothing unless the reply is a scan (kind 2) whose header and counted sample
// bytes are all present.
std::optional<ProfilerScan> readProfilerScan(const std::uint8_t* bytes, std::size_t length);

} // namespace segy
