#pragma once
// An altimeter (processor type 3) in one of its NMEA output formats ($KADBT,
// $SDDBT): each depth-below-transducer sentence becomes an altimeter record
// (decoded type 9) whose altitude and range are that depth. Its configuration
// (command ConfigAltimeter) says whether checksums are verified and names
// the altimeter in the records.

#include "core/SensorLineProcessor.h"

namespace echowright {

class AltimeterProcessor : public SensorLineProcessor {
public:
    uint32_t configure(uint32_t size, const void* record, std::vector<DecodedItem>& out) override;

protected:
    ChecksumRule checksumRule() const override;
    std::optional<DecodedItem> decodeSentence(const NmeaSentence& sentence) const override;

private:
    bool m_verifyChecksum = false;
    char m_name[24] = {};
};

} // namespace echowright
