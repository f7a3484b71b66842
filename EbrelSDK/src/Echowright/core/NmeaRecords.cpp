/*
 * Builds sensor data records from decoded sentences and remembers what one sentence says for the
 * records of later ones. Dates, satellite use, HDOP and whole satellite groups stay until
 * replaced, while a heading is handed to one fix record and then cleared. The builders therefore
 * depend on being called in the order the sentences arrive, and one object should serve one
 * stream.
 */
#include "core/NmeaRecords.h"

#include "core/HeadingDecoder.h"
#include "core/RecordText.h"

#include <algorithm>
#include <cmath>

namespace echowright {

int64_t secondsAtDate(uint32_t date)
{
    // Days from the civil date (proleptic Gregorian calendar).
    int64_t year = date / 10000;
    const int64_t month = (date / 100) % 100;
    const int64_t day = date % 100;
    // January and February count as months of the year before, which puts the leap day at the end
    // of the counted year and keeps the month formula free of leap cases.
    year -= month <= 2 ? 1 : 0;
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yearOfEra = year - era * 400;
    // Months run from March as 0, and 153 days for five months gives their starts: 1 March is day
    // 0 and 1 January is day 306.
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // 719468 is the day number of 1970-01-01 in this count: era 4 gives 584388 and day of era
    // 135080, which add up to exactly that, so the date yields 0.
    return (era * 146097 + dayOfEra - 719468) * 86400;
}

void NmeaRecords::fillSatellites(VQF::GpsDataRecord& record) const
{
    record.satellitesUsed = m_used;
    record.hdop = m_hdop;
    record.fixType = m_fixType;
    // Slots past the count keep the values the record was created with.
    for (int32_t i = 0; i < m_inView.count; ++i) {
        record.satelliteId[i] = m_inView.id[i];
        record.satelliteElevationDeg[i] = m_inView.elevationDeg[i];
        record.satelliteAzimuthDeg[i] = m_inView.azimuthDeg[i];
        record.satelliteSnr[i] = m_inView.snr[i];
    }
}

DecodedItem NmeaRecords::gpsRecord(const PositionFields& fix, bool withSatellites, const Name& name)
{
    using VQF::GpsDataRecord;
    GpsDataRecord record;
    copySlotText(record.sourceName, name);
    // Stored before the time is worked out below, so a sentence carrying both date and time uses
    // its own date.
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
    // A time of day without a known date gives no fixTime. With date 19700102 and 10.7 seconds the
    // result is 86410, as the fraction is dropped.
    if ((fix.valid & ValidTime) && m_date != 0) {
        record.fixTime = secondsAtDate(m_date) + static_cast<int64_t>(std::floor(fix.utcSecondsOfDay));
        record.flags |= GpsDataRecord::TimeValid;
    }
    // Any fix record takes the waiting heading, even one without a valid position; satellite
    // records leave it in place.
    if (m_heading) {
        record.headingDeg = *m_heading;
        record.flags |= GpsDataRecord::HeadingValid;
        m_heading.reset();
    }
    // When satellites are not taken, the remembered count and HDOP stay as they were and the
    // record keeps its defaults.
    if (withSatellites) {
        // A GGA says how many satellites the fix used and its HDOP.
        if (fix.valid & ValidSatellites)
            m_used = fix.satellites;
        if (fix.valid & ValidHdop)
            m_hdop = fix.hdop;
        fillSatellites(record);
    }
    return toDecoded(Processor::DecodedGpsRecord, record);
}

std::optional<DecodedItem> NmeaRecords::satelliteRecord(const SatelliteFields& fields, const Name& name)
{
    if (fields.kind == SatelliteFields::Status) {
        m_fixType = fields.fixType;
        m_used = fields.used;
        if (fields.hdopValid)
            m_hdop = fields.hdop;
    } else {
        // A group starts with its first sentence; a sentence out of turn drops the group.
        if (fields.sentenceNumber == 1) {
            m_collecting = InView();
            m_expectedSentence = 1;
        }
        // A repeated sentence 2 finds 3 expected and adds nothing. Between groups the expected
        // number is 0, so a group joined at sentence 2 is ignored.
        if (fields.sentenceNumber != m_expectedSentence)
            return std::nullopt;
        // Satellites beyond the slots are dropped; fillSatellites relies on this cap when it
        // indexes the arrays by count.
        for (int32_t i = 0; i < fields.count && m_collecting.count < VQF::GpsSatelliteSlots; ++i) {
            const auto& satellite = fields.satellites[i];
            const int32_t slot = m_collecting.count++;
            m_collecting.id[slot] = satellite.id;
            m_collecting.elevationDeg[slot] = satellite.elevationDeg;
            m_collecting.azimuthDeg[slot] = satellite.azimuthDeg;
            m_collecting.snr[slot] = satellite.snr;
        }
        if (fields.sentenceNumber < fields.sentenceCount) {
            ++m_expectedSentence;
            return std::nullopt;
        }
        // The group is published only when complete, so fixes that arrive between its sentences
        // still carry the previous whole group.
        m_inView = m_collecting;
        m_expectedSentence = 0;
    }
    VQF::GpsDataRecord record;
    copySlotText(record.sourceName, name);
    fillSatellites(record);
    return toDecoded(Processor::DecodedGpsRecord, record);
}

DecodedItem NmeaRecords::compassRecord(const HeadingFields& heading, const Name& name)
{
    VQF::CompassDataRecord record;
    copySlotText(record.sourceName, name);
    // A heading without a variation of its own is converted with 0.
    const double variation = (heading.valid & ValidVariation) ? heading.variationDeg : 0.0;
    record.heading = headingDegrees(heading, variation);
    record.statusFlags = VQF::CompassDataRecord::HeadingValid;
    // Kept after the conversion, so the next fix record repeats exactly the value given here.
    m_heading = record.heading;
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
