#pragma once
// A pressure/depth sensor (processor type 7): its depth sentences become
// depth records (decoded type 27), as its depth configuration selects.
//
// The lines it takes, each "$" ... "*hh" with the NMEA checksum:
//   DBS       (NMEA 0183, any talker): depth in feet,"f",metres,"M",fathoms,"F";
//             DBT is the altimeter's sentence and is not taken.
//   PDQS      "$PDQS,<absolute pressure, mbar>,<temperature, degC>" (the "DQ"
//             form): the depth is the pressure above the configured
//             atmospheric pressure over the configured density and local
//             gravity, depth m = (p - p_atm) * 100 / (density * 1000 * g).
//   PYSI      "$PYSI,<depth, m>,<temperature, degC>" (the "YSI" form): the
//             depth as the sensor worked it out, in metres, not negative.
// "Auto" takes every one of them; "None" takes none.

#include "Echowright/SensorConfigs.h"
#include "core/SensorLineProcessor.h"

namespace echowright {

class DepthSensorProcessor : public SensorLineProcessor {
public:
    DepthSensorProcessor();

    uint32_t configure(uint32_t size, const void* record, std::vector<DecodedItem>& out) override;
    const Processor::DepthConfig& config() const { return m_config; }

protected:
    ChecksumRule checksumRule() const override;
    std::optional<DecodedItem> decodeSentence(const NmeaSentence& sentence) const override;

private:
    std::optional<double> depthOf(const NmeaSentence& sentence) const;

    Processor::DepthConfig m_config;
};

} // namespace echowright
