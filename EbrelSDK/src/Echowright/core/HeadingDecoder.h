#pragma once
// HDT, HDG, HDM and THS: the fields of a heading.

#include "core/NmeaSentence.h"
#include "core/SentenceFields.h"

#include <optional>
#include <string_view>

namespace echowright {

bool isHeadingSentence(std::string_view formatter);
// Nothing when a field is malformed or the sentence marks its heading as not valid.
std::optional<HeadingFields> decodeHeading(const NmeaSentence& sentence);

// The heading in degrees, 0 to 360: the true heading when the sentence gave
// one; else the magnetic heading corrected by the sentence's own deviation
// and by `variationDeg` (east positive).
double headingDegrees(const HeadingFields& heading, double variationDeg);

} // namespace echowright
