#pragma once
// Checks a frame from the wire or a file before anything indexes it. A frame
// that fails is dropped and counted by reason; the counts are read by the
// settings panel's diagnostics and by tests.

#include <array>
#include <atomic>
#include <cstdint>

class CTgtImg;

namespace lumora {

enum class FrameFault : int {
    None = 0,
    EmptyImage,        // no beams or no range lines
    TooLarge,          // beams or range lines beyond what any sonar sends
    PixelBlockSize,    // pixel block is not range lines x beams bytes
    BearingTable,      // table shorter than the beams, or not finite
    SampleRate,        // zero sample rate with range lines to convert
    SpeedOfSound,      // not a positive finite speed
    RangeLines,        // negative or reversed range-line span
    ZoomBlock,         // zoom counts, span or pixels inconsistent
    PingTime,          // not a finite time
    Count
};

constexpr std::uint32_t kMaxBeams = 4096;
constexpr std::uint32_t kMaxRangeLines = 16384;

const char* frameFaultName(FrameFault fault);
FrameFault validateFrame(const CTgtImg& frame);

// Counts of dropped frames, one per fault; safe from any thread.
class FrameValidator {
public:
    // True when the frame may be used; otherwise counts it.
    bool accept(const CTgtImg& frame);
    std::uint64_t dropped(FrameFault fault) const;
    std::uint64_t droppedTotal() const;

private:
    std::array<std::atomic<std::uint64_t>, std::size_t(FrameFault::Count)> m_dropped{};
};

} // namespace lumora
