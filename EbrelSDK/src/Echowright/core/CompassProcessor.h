#pragma once
// A compass (processor type 1): its heading sentences become compass records
// (decoded type 21), as its compass configuration selects and corrects them.
// An attitude sensor's commands are sent on to it as V4 packets.
//
// An attitude sensor also reports in two line forms of this program's own:
// - the status sentence "$PHVAS,<status>,<heading>,<pitch>,<roll>[,<q0>,<q1>,
//   <q2>,<q3>]*hh": the status word of the compass record in hexadecimal (up
//   to eight digits; its bits are those of the record: acknowledgements,
//   calibration states, measurement status, AHRS), the attitude in degrees
//   (heading 0 to 360, pitch and roll -180 to 180; empty fields read 0) and,
//   with calibration angles, the sensor's turn as a unit quaternion. It
//   becomes a compass record whatever the heading selection, and its checksum
//   is checked as the configuration says;
// - the information sentence "$PHVAI,<name>,<serial>,<firmware>,<self test>*hh"
//   (self test: the decimal bits of the passed tests), passed on as the text
//   line "ahrs_info,<name>,<serial>,<firmware>,<self test>" (decoded type 0).

#include "Echowright/SensorConfigs.h"
#include "core/HeadingDecoder.h"
#include "core/SensorLineProcessor.h"

namespace echowright {

class CompassProcessor : public SensorLineProcessor {
public:
    CompassProcessor();

    uint32_t configure(uint32_t size, const void* record, std::vector<DecodedItem>& out) override;
    const Processor::CompassConfig& config() const { return m_config; }

protected:
    ChecksumRule checksumRule() const override;
    std::optional<DecodedItem> decodeSentence(const NmeaSentence& sentence) const override;

private:
    std::optional<DecodedItem> decodeStatus(const NmeaSentence& sentence) const;
    static std::optional<DecodedItem> decodeInfo(const NmeaSentence& sentence);
    uint32_t sendSensorCommand(const PointerConfig& command, std::vector<DecodedItem>& out) const;

    Processor::CompassConfig m_config;
};

} // namespace echowright
