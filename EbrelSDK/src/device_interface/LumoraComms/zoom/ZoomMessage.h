#pragma once
// The 28-byte zoom message (type 0xC9) that tells the sonar which window of
// one frequency row to send as its zoomed image.

#include <array>
#include <cstddef>
#include <cstdint>

namespace lmr {

struct ZoomMessage {
    static constexpr uint8_t Type = 0xC9;
    static constexpr size_t Length = 28;
    static constexpr size_t RowWordOffset = 8, FirstSampleOffset = 10, LastSampleOffset = 12,
                            FirstBeamOffset = 14, LastBeamOffset = 16, DecimationOffset = 18,
                            ReservedOffset = 20, CentreRangeOffset = 22, CentreAngleOffset = 24,
                            ZoomFactorOffset = 26;
    static_assert(ZoomFactorOffset + 2 == Length, "the message ends with the zoom factor");

    static constexpr uint16_t ZoomOnBit = 1;
    static constexpr uint16_t DecimationFlag = 0x100;

    using Wire = std::array<uint8_t, Length>;

    uint16_t rowWord = 0;          // row x 2, bit 0 zoom on
    uint16_t firstSample = 0;
    uint16_t lastSample = 33;
    uint16_t firstBeam = 0;
    uint16_t lastBeam = 255;
    uint16_t decimationCode = 0;   // bits 0-2 log2 of the decimation, bit 8 the caller's flag
    int16_t centreRange64 = 0;     // metres x 64
    int16_t centreAngle64 = 0;     // degrees x 64
    uint16_t zoomFactor1638 = 1;

    static uint16_t rowWordFor(uint8_t row, bool on) { return static_cast<uint16_t>(row * 2 | (on ? ZoomOnBit : 0)); }
    bool zoomOn() const { return rowWord & ZoomOnBit; }

    // Header: type, source 1; link version, device id and destination are
    // the sonar's send's to fill.
    Wire encode() const;
    static ZoomMessage decode(const Wire& bytes);

    bool operator==(const ZoomMessage& o) const;
    bool operator!=(const ZoomMessage& o) const { return !(*this == o); }
};

} // namespace lmr
