#pragma once
// GGA, RMC and GLL: the fields of a position fix.

#include "core/NmeaSentence.h"
#include "core/SentenceFields.h"

#include <optional>
#include <string_view>

namespace echowright {

bool isPositionSentence(std::string_view formatter);
// Nothing when a field is malformed.
std::optional<PositionFields> decodePosition(const NmeaSentence& sentence);

} // namespace echowright
