#pragma once
// An altimeter (processor type 3) in one of its NMEA output formats ($KADBT,
// $SDDBT): each depth-below-transducer sentence becomes an altimeter record
// (decoded type 9) whose altitude and range are that depth.

#include "core/SensorLineProcessor.h"

namespace echowright {

class AltimeterProcessor : public SensorLineProcessor {
protected:
    ChecksumRule checksumRule() const override { return ChecksumRule::Required; }
    std::optional<DecodedItem> decodeSentence(const NmeaSentence& sentence) const override;
};

} // namespace echowright
