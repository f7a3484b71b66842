#pragma once
// What the sonar renderers read from a frame, in one place: which of the
// frame record's members carry the frequency flags, the gain law and the
// range scale, and the checks a frame from outside must pass before its
// geometry is used to index its pixels.

#include <cstddef>
#include <cstdint>

class CTgtImg;

namespace opengl {
namespace lumora_frame {

// Largest beam and range-line counts drawn (the texture limit of the drivers
// we run on is 16384; larger frames get the empty fan).
constexpr std::uint32_t kMaxBeams = 8192;
constexpr std::uint32_t kMaxRangeLines = 16384;

// A bearing table the renderers can use: beams, range lines and a positive
// bearing count all present, the table as long as its count, every bearing a
// finite number, and a one-byte pixel block of range lines x beams bytes.
bool hasBearingTable(const CTgtImg& frame);

// Speed of sound x 0.5 x last range line / sample rate, metres; 0 without a
// sample rate.
double range(const CTgtImg& frame);
// 1, or 2 when bit 0 of the frequency flags is set.
int frequencyIndex(const CTgtImg& frame);
std::int16_t recordedGain(const CTgtImg& frame);
std::int16_t gainValue(const CTgtImg& frame);
int gainMode(const CTgtImg& frame);
std::uint16_t gainSlope(const CTgtImg& frame);
std::uint16_t rangeScaleP(const CTgtImg& frame);
std::uint16_t rangeScaleQ(const CTgtImg& frame);
// Metres per range line: speed of sound x 0.5 / sample rate x P / Q (P / Q
// counts as 1 when Q is 0); 0 without a sample rate.
double lineToRange(const CTgtImg& frame);
// The frame carries a zoom block: zoom pixels, zoom line and beam counts.
bool hasZoomBlock(const CTgtImg& frame);
// A zoom image the zoom view can draw: the frame's zoom flag set, line and
// beam counts present and within the limits above, a pixel block of lines x
// beams bytes, and the block's beams inside the frame's bearing table from
// its first beam on.
bool hasUsableZoomImage(const CTgtImg& frame);
// Range lines x beams of the main image.
std::size_t pixelCount(const CTgtImg& frame);

} // namespace lumora_frame
} // namespace opengl
