#pragma once
// What the sonar's model reads from a frame, in one place: the bearing
// limits, the range, the frequency band and the zoom block. Every query is
// safe on any frame; those that need geometry answer 0 when it is missing.

#include <cstdint>

class CTgtImg;

namespace lumora {

constexpr double kDegreesPerRadian = 57.29577951308232;

bool hasBearingTable(const CTgtImg& frame);
// First and last (beam count - 1) entries of the bearing table, in degrees.
double getStartBearingDegrees(const CTgtImg& frame);
double getEndBearingDegrees(const CTgtImg& frame);
// Speed of sound x 0.5 x last range line / sample rate, in metres.
double getRange(const CTgtImg& frame);
// Bit 0 of the frequency flags: the frame was pinged at the high frequency.
bool isHighFrequency(const CTgtImg& frame);
// 1, or 2 at the high frequency.
int getFrequencyIndex(const CTgtImg& frame);
// The frame carries a zoom image: flag set, pixels present, bounds non-zero.
bool hasZoomBlock(const CTgtImg& frame);
// Metres per zoom range line relative to the main image's: the zoom image's
// range-line compression over the main image's (1 when the latter is 0).
double zoomRangeScale(const CTgtImg& frame);

} // namespace lumora
