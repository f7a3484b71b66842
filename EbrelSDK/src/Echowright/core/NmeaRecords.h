#pragma once
// The sensor data records an NMEA stream gives: a GPS record for every fix,
// a compass record for every heading and an altimeter record for every depth
// below the transducer. The date of the last RMC is kept, so that the GGA and
// GLL fixes after it carry a full time as well.

#include "core/SentenceDecoder.h"
#include "core/SentenceFields.h"

namespace echowright {

class NmeaRecords {
public:
    DecodedItem gpsRecord(const PositionFields& fix);
    static DecodedItem compassRecord(const HeadingFields& heading);
    static DecodedItem altimeterRecord(const DepthFields& depth);

private:
    uint32_t m_date = 0;   // yyyymmdd, 0 until a sentence gives one
};

// Seconds since 1970 of a yyyymmdd date at midnight UTC.
int64_t secondsAtDate(uint32_t date);

} // namespace echowright
