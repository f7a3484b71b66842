#include "core/NmeaRecords.h"

#include "core/HeadingDecoder.h"

#include "vqf/SensorDataRecords.h"

#include <cmath>

namespace echowright {

int64_t secondsAtDate(uint32_t date)
{
    // Days from the civil date (proleptic Gregorian calendar).
    int64_t year = date / 10000;
    const int64_t month = (date / 100) % 100;
    const int64_t day = date % 100;
    year -= month <= 2 ? 1 : 0;
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yearOfEra = year - era * 400;
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return (era * 146097 + dayOfEra - 719468) * 86400;
}

DecodedItem NmeaRecords::gpsRecord(const PositionFields& fix)
{
    using VQF::GpsDataRecord;
    GpsDataRecord record;
    if (fix.valid & ValidDate)
        m_date = fix.date;
    // A void fix may still repeat the last coordinates: they are not a position.
    if ((fix.valid & ValidLatLon) && fix.status == 'A') {
        record.latitudeDeg = fix.latitudeDeg;
        record.longitudeDeg = fix.longitudeDeg;
        record.flags |= GpsDataRecord::PositionValid;
    }
    if (fix.valid & ValidAltitude)
        record.heightM = fix.altitudeM;
    if (fix.valid & ValidCourse) {
        record.courseDeg = fix.courseDeg;
        record.flags |= GpsDataRecord::CourseValid;
    }
    if (fix.valid & ValidSpeed) {
        record.speedKnots = fix.speedKnots;
        record.flags |= GpsDataRecord::SpeedValid;
    }
    if ((fix.valid & ValidTime) && m_date != 0) {
        record.fixTime = secondsAtDate(m_date) + static_cast<int64_t>(std::floor(fix.utcSecondsOfDay));
        record.flags |= GpsDataRecord::TimeValid;
    }
    record.satellitesUsed = fix.satellites;
    return toDecoded(Processor::DecodedGpsRecord, record);
}

DecodedItem NmeaRecords::compassRecord(const HeadingFields& heading)
{
    VQF::CompassDataRecord record;
    const double variation = (heading.valid & ValidVariation) ? heading.variationDeg : 0.0;
    record.heading = headingDegrees(heading, variation);
    record.statusFlags = VQF::CompassDataRecord::HeadingValid;
    return toDecoded(Processor::DecodedHeadingRecord, record);
}

DecodedItem NmeaRecords::altimeterRecord(const DepthFields& depth)
{
    VQF::AltimeterDataRecord record;
    record.altitudeM = depth.depthBelowTransducerM;
    record.rangeM = depth.depthBelowTransducerM;
    record.valid = 1;
    return toDecoded(Processor::DecodedAltimeterRecord, record);
}

} // namespace echowright
