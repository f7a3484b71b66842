#pragma once
// The lines the bathymetric processor writes to its data outputs: one line
// per reading and enabled output, in the output's format (which fields) and
// mode (how they are written).
//
// Fields by format: Corvale Proc: depth, altitude, temperature,
// conductivity, salinity, density, sound velocity; Corvale Raw: absolute
// pressure, temperature, conductivity; Duskfin Short: depth, altitude;
// Duskfin Long: depth, altitude, temperature, conductivity, salinity,
// density, local and mean sound velocity, time of day; UK90 STD: depth;
// UK90 ALT: depth, altitude; MB1000/HB200: depth, sound velocity; ALT1:
// altitude; ALT2: altitude, depth. Units: m, degrees C, mS/cm, ppt, g/cm3,
// m/s, mbar, seconds since midnight.
//
// Modes: ASCII "$" tag, then the fields separated by blanks ("-" for a
// field the reading has no value for), CR LF; CSV the tag and the fields
// separated by commas (an empty field when there is no value), CR LF;
// Binary the 3-letter tag, a field count byte, then each field as a
// little-endian float64 (NaN when there is no value); Hex the Binary bytes
// as upper-case hex digits, CR LF.

#include "Echowright/BathyConfigs.h"
#include "vqf/BathyDataRecords.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace echowright {

// The line for one output; nothing for an unknown format or mode.
std::optional<std::vector<uint8_t>> bathyOutputLine(uint32_t format, uint32_t mode, const VQF::DuskfinBathyRec& reading,
                                                    double absolutePressureMbar);

} // namespace echowright
