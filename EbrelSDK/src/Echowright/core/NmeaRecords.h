#pragma once
// The sensor data records an NMEA stream gives: a GPS record for every fix,
// a compass record for every heading and an altimeter record for every depth
// below the transducer. The date of the last RMC or ZDA is kept, so that the
// GGA and GLL fixes after it carry a full time as well; the satellite
// information of the last GGA, GSA and GSV sentences is kept and carried in
// every GPS record. A heading is carried, with its flag, by the first fix
// record after it, so that the receivers that take a GPS's heading from its
// fixes get it; it is not carried twice, and so never goes stale.

#include "core/SentenceDecoder.h"
#include "core/SentenceFields.h"

#include "vqf/SensorDataRecords.h"

#include <optional>

namespace echowright {

class NmeaRecords {
public:
    using Name = char[24];

    // `withSatellites`: the fix's satellite count and HDOP are taken, and the
    // record carries the satellite information.
    DecodedItem gpsRecord(const PositionFields& fix, bool withSatellites, const Name& name);
    // A GPS record with the new satellite information and no fix flags, once it
    // is whole: after a GSA, or after the last sentence of a GSV group.
    std::optional<DecodedItem> satelliteRecord(const SatelliteFields& fields, const Name& name);
    // The compass record of a heading, which the next fix record carries too.
    DecodedItem compassRecord(const HeadingFields& heading, const Name& name);
    static DecodedItem altimeterRecord(const DepthFields& depth);

private:
    struct InView {
        int32_t count = 0;
        int32_t id[VQF::GpsSatelliteSlots] = {};
        int32_t elevationDeg[VQF::GpsSatelliteSlots] = {};
        int32_t azimuthDeg[VQF::GpsSatelliteSlots] = {};
        int32_t snr[VQF::GpsSatelliteSlots] = {};
    };

    void fillSatellites(VQF::GpsDataRecord& record) const;

    uint32_t m_date = 0;   // yyyymmdd, 0 until a sentence gives one
    int32_t m_used = 0;
    double m_hdop = 0.0;
    int32_t m_fixType = 0;
    InView m_inView;       // the last whole GSV group
    InView m_collecting;   // the group being read
    int32_t m_expectedSentence = 0;   // of the group being read; 0: none
    std::optional<double> m_heading;  // true degrees, for the next fix record
};

// Seconds since 1970 of a yyyymmdd date at midnight UTC.
int64_t secondsAtDate(uint32_t date);

} // namespace echowright
