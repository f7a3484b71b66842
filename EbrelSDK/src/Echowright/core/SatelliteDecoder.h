#pragma once
// GSA and GSV: the fix type, the dilution and the satellites in view.

#include "core/NmeaSentence.h"
#include "core/SentenceFields.h"

#include <optional>
#include <string_view>

namespace echowright {

bool isSatelliteSentence(std::string_view formatter);
// Nothing when a field is malformed or out of its range.
std::optional<SatelliteFields> decodeSatellites(const NmeaSentence& sentence);

} // namespace echowright
