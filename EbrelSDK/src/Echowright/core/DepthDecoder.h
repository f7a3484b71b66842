#pragma once
// DBT and DPT: the depth below the transducer.

#include "core/NmeaSentence.h"
#include "core/SentenceFields.h"

#include <optional>
#include <string_view>

namespace echowright {

bool isDepthSentence(std::string_view formatter);
// Nothing when a field is malformed.
std::optional<DepthFields> decodeDepth(const NmeaSentence& sentence);

} // namespace echowright
