#pragma once
// The arithmetic of the zoom window: which beams of a row an angle span
// covers, the decimation a sample span asks for, and the message of one row
// computed from a request. No state and no locks.

#include "zoom/AcousticZoomRequest.h"
#include "zoom/ZoomMessage.h"

#include <cstddef>
#include <cstdint>

namespace lmr::zoomwindow {

// Angles of one row are read into a buffer of this many floats.
constexpr size_t AngleCapacity = 1025;
// A row reported with more angles holds two sectors one after the other.
constexpr size_t SectorBeams = 512;

struct AngleSpan {
    size_t offset = 0;   // first angle of the row in the buffer
    size_t count = 0;    // angles of the row from there
};

// Where the row's angles lie among `reported` angles of which the buffer
// holds `held`: above 512, row 1 takes the first 512 and every other row
// the following ones (at most 512, never past what the buffer holds).
AngleSpan rowAngles(uint8_t row, size_t reported, size_t held);

struct BeamInterval {
    uint16_t first = 0;
    uint16_t last = 0;
};

// `angles` in radians, ascending; `startDegrees`/`endDegrees` the span.
// First beam: one before the first angle above the start (at least 0; 0 when
// none is). Last beam: one after the last angle below the end (at most
// count - 1; count - 1 when none is). Exchanged when first > last.
// `count` must be at least 1.
BeamInterval beamInterval(const float* angles, size_t count, double startDegrees, double endDegrees);

// log2 of the decimation for a sample span (G = span / 500; the largest power
// of two not above G - 1, 1 when G <= 2, at most 16), plus 0x100 with the flag.
uint16_t decimationCode(uint16_t firstSample, uint16_t lastSample, bool flag);

// Conversions that saturate instead of overflowing (NaN gives 0).
int16_t truncToInt16(double value);
uint16_t truncToUint16(double value);

struct RowInputs {
    uint8_t row = 0;
    uint16_t startSample = 0;   // the host's sample of the range start
    uint16_t endSample = 0;     // and of the range end
    const float* angles = nullptr;   // the row's angles (radians), already placed by rowAngles
    size_t angleCount = 0;
    bool flag = false;          // the caller's decimation flag
};

// The message of one row for `request`. Without angles the beam interval of
// `previous` is kept: with nothing to measure against, the window stays on
// the beams it had (the whole 256-beam fan before any computation).
ZoomMessage computeMessage(const AcousticZoomRequest& request, const RowInputs& in, const ZoomMessage& previous);

} // namespace lmr::zoomwindow
