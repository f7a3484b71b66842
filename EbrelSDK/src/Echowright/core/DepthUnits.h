#pragma once
// The depth fields shared by the NMEA depth sentences (DBT, DBS): feet,"f",
// metres,"M", fathoms,"F".

#include "core/NmeaFields.h"
#include "core/NmeaSentence.h"

namespace echowright {

// The depth in metres from the first unit present (metres first). False when
// no unit is present or a present one is malformed, negative or mislabelled.
bool readDepthInUnits(const NmeaSentence& sentence, double& metres);

} // namespace echowright
