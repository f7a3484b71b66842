#pragma once
// GGA, RMC and GLL, VTG and ZDA: the position, motion and time of a fix.

#include "core/NmeaSentence.h"
#include "core/SentenceFields.h"

#include <optional>
#include <string_view>

namespace echowright {

bool isPositionSentence(std::string_view formatter);
// Nothing when a field is malformed.
std::optional<PositionFields> decodePosition(const NmeaSentence& sentence);

} // namespace echowright
