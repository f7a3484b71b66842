#pragma once
// An altimeter (processor type 3) in one of its NMEA output formats ($KADBT,
// $SDDBT): each depth-below-transducer sentence becomes an altimeter record
// (decoded type 9) whose altitude and range are that depth. Its configuration
// (command ConfigAltimeter) says whether checksums are verified and names
// the altimeter in the records. The end range (command 60, 32-bit mm) and
// the detection (command 61, one byte) are written to the unit as $HVRNG and
// $HVPKD lines (see AltimeterMk2Processor.h).

#include "core/SensorLineProcessor.h"

namespace echowright {

class AltimeterProcessor : public SensorLineProcessor {
public:
    uint32_t configure(uint32_t size, const void* record, std::vector<DecodedItem>& out) override;

protected:
    ChecksumRule checksumRule() const override;
    std::optional<DecodedItem> decodeSentence(const NmeaSentence& sentence) const override;

    static constexpr uint8_t EndRangeCommand = 60;
    static constexpr uint8_t PeakDetectCommand = 61;

private:
    bool m_verifyChecksum = false;
    char m_name[24] = {};
};

} // namespace echowright
