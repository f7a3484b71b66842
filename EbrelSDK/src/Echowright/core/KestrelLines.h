#pragma once
// The measurement lines of the altimeter-with-attitude unit at node 45. The
// unit sends them as text between its V4 packets, one line per reading, each
// with its NMEA checksum (required) and a CR LF line end:
//
//   $PKAHA,<channel>,<range m>,<altitude m>,<valid>,<time of day ms>*hh
//       channel 'A' (200 kHz) or 'B' (500 kHz); valid 0 or 1; the time of
//       day 0 ... 86399999 (0: the unit has no clock);
//   $PKAHH,<heading deg>,<pitch deg>,<roll deg>,<flags>*hh
//       flags: bit 0 heading, bit 1 pitch, bit 2 roll valid (0 ... 7).
//
// The first becomes an altimeter record (decoded type 9), the second a
// compass record (decoded type 21), both named "KA200/500 AHRS".

#include "core/ProcessorCore.h"

#include <optional>
#include <string_view>

namespace echowright {

constexpr size_t MaxKestrelLine = 96;

// Nothing for a line that is not one of the two, or malformed.
std::optional<DecodedItem> decodeKestrelLine(std::string_view line);

} // namespace echowright
