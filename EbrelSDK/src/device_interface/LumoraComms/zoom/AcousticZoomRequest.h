#pragma once
// The caller's zoom request: the 48-byte record the library's callers set
// and read, with its explicit little-endian layout.

#include <array>
#include <cstddef>
#include <cstdint>

namespace lmr {

struct AcousticZoomRequest {
    static constexpr size_t ZoomOnOffset = 0;
    static constexpr size_t ForceOffset = 1;
    static constexpr size_t ComparedOffset = 2;   // bytes 3-7 are padding
    static constexpr size_t ZoomFactorOffset = 8;
    static constexpr size_t RangeStartOffset = 16;
    static constexpr size_t RangeEndOffset = 24;
    static constexpr size_t AngleStartOffset = 32;
    static constexpr size_t AngleEndOffset = 40;
    static constexpr size_t WireSize = 48;
    static_assert(AngleEndOffset + sizeof(double) == WireSize, "the record ends with the angle end");
    static_assert(sizeof(double) == 8, "the record carries 64-bit doubles");

    static constexpr double MinAngleStart = -60.0;
    static constexpr double MaxAngleEnd = 60.0;

    using Wire = std::array<uint8_t, WireSize>;

    uint8_t zoomOn = 0;       // non-zero: the sonar sends the zoomed window
    uint8_t force = 0;        // store even when nothing changed
    uint8_t compared = 0;     // only compared for changes
    double zoomFactor = 1.5;
    double rangeStart = 0.0;  // metres
    double rangeEnd = 0.0;
    double angleStart = 0.0;  // degrees
    double angleEnd = 0.0;

    // Padding bytes are written as 0 and ignored on read.
    Wire encode() const;
    static AcousticZoomRequest decode(const Wire& bytes);

    // Angle start raised to -60 and angle end lowered to +60; a missing
    // (NaN) angle takes that limit.
    AcousticZoomRequest clamped() const;
    // Whether storing `other` over this one is a change: the zoom-on and
    // compared bytes and the five doubles, bit for bit (the force byte is
    // an instruction, not state).
    bool differsFrom(const AcousticZoomRequest& other) const;
};

} // namespace lmr
