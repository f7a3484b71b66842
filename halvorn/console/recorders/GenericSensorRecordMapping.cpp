/*
 * Splits one published data record into the sensor records an .ecd file stores, and turns stored
 * records back into data records for replay. On recording, a record's kind selects the struct its
 * bytes are copied into, and its validity flags decide which sensor records come out. On replay,
 * the type of the stored record, and for headings its source text, decides which data record is
 * filled. The source text written on recording is therefore what leads a GPS heading back to the
 * GPS record. Recording uses locals only, while replay fills member records and hands out pointers
 * to them.
 */
#include "console/recorders/GenericSensorRecordMapping.h"

#include "console/ConsoleMessages.h"
#include "console/DeviceController.h"
#include "console/recorders/EcdLogger.h"

#include "ECDLogDataTypes/SensorRecords.h"

#include <cmath>
#include <cstring>

namespace console {

namespace {

using VQF::AltimeterDataRecord;
using VQF::CompassDataRecord;
using VQF::GpsDataRecord;

// Both ends count as auxiliary ports: nodes 110 and 129 are inside the range, 109 and 130 are not.
constexpr uint16_t kFirstAuxiliaryPortNode = 110;
constexpr uint16_t kLastAuxiliaryPortNode = 129;
// Fix times a 64-bit count of seconds holds, with room to spare either side.
constexpr double kLatestFixTime = 9.0e15;

// Copies the bytes instead of casting the pointer, so the incoming data needs no particular
// alignment. Record must be a type that can be filled byte by byte.
template <typename Record>
bool readRecord(const void* data, uint16_t length, Record& record)
{
    // A longer record is accepted and its extra bytes are ignored; a shorter one is refused whole,
    // so no field is left half filled.
    if (!data || length < sizeof(Record))
        return false;
    std::memcpy(static_cast<void*>(&record), data, sizeof(Record));
    return true;
}

template <typename Record>
std::unique_ptr<Record> withSource(const char* source)
{
    auto record = std::make_unique<Record>();
    record->m_source = CMFC_CString(source);
    return record;
}

// One GPS record yields from zero to four sensor records, appended in a fixed order: position,
// heading, speed with course, time.
void gpsRecords(const GpsDataRecord& gps, std::vector<std::unique_ptr<CSensorInfo>>& out)
{
    const char* source = GenericSensorRecordMapping::kGpsSource;
    // Both bits must be set, hence the comparison with the mask: a latitude alone gives no
    // position record.
    constexpr uint8_t position = GpsDataRecord::LatitudeValid | GpsDataRecord::LongitudeValid;
    if ((gps.flags & position) == position) {
        auto record = withSource<CSensorPos>(source);
        record->m_position = { gps.latitudeDeg, gps.longitudeDeg, gps.heightM };
        record->m_position2 = { gps.easting, gps.northing, gps.gridHeight };
        out.push_back(std::move(record));
    }
    if (gps.flags & GpsDataRecord::HeadingValid) {
        auto record = withSource<CSensorGyro>(source);
        record->m_heading = static_cast<float>(gps.headingDeg);
        out.push_back(std::move(record));
    }
    if (gps.flags & (GpsDataRecord::CourseValid | GpsDataRecord::SpeedValid)) {
        auto record = withSource<CSensorSpeedCourse>(source);
        record->m_speed = static_cast<float>(gps.speedKnots);
        record->m_course = static_cast<float>(gps.courseDeg);
        out.push_back(std::move(record));
    }
    if (gps.flags & GpsDataRecord::TimeValid) {
        auto record = withSource<CSensorTime>(source);
        record->m_utc.setSeconds(static_cast<double>(gps.fixTime));
        out.push_back(std::move(record));
    }
}

void compassRecords(uint16_t node, const CompassDataRecord& compass, std::vector<std::unique_ptr<CSensorInfo>>& out)
{
    // The node only chooses the source text. Neither choice is the GPS source, so on replay these
    // headings go to the compass record.
    const bool auxiliaryPort = node >= kFirstAuxiliaryPortNode && node <= kLastAuxiliaryPortNode;
    const char* source = auxiliaryPort ? GenericSensorRecordMapping::kAuxiliaryPortSource : "";
    if (compass.statusFlags & CompassDataRecord::HeadingValid) {
        auto record = withSource<CSensorGyro>(source);
        record->m_heading = static_cast<float>(compass.heading);
        out.push_back(std::move(record));
    }
    if (compass.statusFlags & CompassDataRecord::AttitudeValid) {
        auto record = withSource<CSensorMRU>(source);
        record->m_value1 = static_cast<float>(compass.roll);
        record->m_value2 = static_cast<float>(compass.pitch);
        // The record holds two attitude angles; the third value stays 0.
        out.push_back(std::move(record));
    }
}

// Tells a GPS heading from a compass heading, as both are stored as CSensorGyro. The constant
// passes through CMFC_CString as it did when written, so both sides of the comparison are
// converted alike. Changing kGpsSource would send the GPS headings of existing recordings to the
// compass record.
bool fromGps(const CSensorGyro& gyro)
{
    return gyro.m_source.text() == CMFC_CString(GenericSensorRecordMapping::kGpsSource).text();
}

} // namespace

// An unknown kind, a null or short record, or one with no relevant flag set gives an empty list. A
// compass record flagged for both heading and attitude gives two entries.
std::vector<std::unique_ptr<CSensorInfo>> GenericSensorRecordMapping::toSensorRecords(uint16_t node, uint8_t kind,
                                                                                      const void* record,
                                                                                      uint16_t length)
{
    std::vector<std::unique_ptr<CSensorInfo>> out;
    if (kind == kGpsKind) {
        GpsDataRecord gps;
        if (readRecord(record, length, gps))
            gpsRecords(gps, out);
    } else if (kind == kCompassKind) {
        CompassDataRecord compass;
        if (readRecord(record, length, compass))
            compassRecords(node, compass, out);
    } else if (kind == kAltimeterReadingKind) {
        AltimeterDataRecord reading;
        if (!readRecord(record, length, reading) || reading.valid == 0)
            return out;
        auto altitude = std::make_unique<CSensorAlt>();
        altitude->m_altitude = static_cast<float>(reading.altitudeM);
        out.push_back(std::move(altitude));
    }
    return out;
}

// On success, data points into this object, not to a copy: the next call that fills the same
// record overwrites it, so it must be used before then. On false the three outputs are left
// untouched.
bool GenericSensorRecordMapping::toDataRecord(const CSensorInfo& record, uint8_t& kind, uint16_t& length,
                                              const void*& data)
{
    // The GPS record is kept across records: each part replayed arrives with the parts before it.
    const auto gps = [&](uint8_t flags) {
        // The flags are replaced, not combined. After a position and then a heading, the second
        // record still holds the latitude and longitude but flags only the heading, so just the
        // newly replayed part is marked valid.
        m_gps.flags = flags;
        kind = kGpsKind;
        length = sizeof m_gps;
        data = &m_gps;
        return true;
    };
    const auto compass = [&](uint32_t flags) {
        m_compass.statusFlags = flags;
        kind = kCompassKind;
        length = sizeof m_compass;
        data = &m_compass;
        return true;
    };
    if (auto* position = dynamic_cast<const CSensorPos*>(&record)) {
        m_gps.latitudeDeg = position->m_position.x;
        m_gps.longitudeDeg = position->m_position.y;
        m_gps.heightM = position->m_position.z;
        return gps(GpsDataRecord::LatitudeValid | GpsDataRecord::LongitudeValid);
    }
    if (auto* gyro = dynamic_cast<const CSensorGyro*>(&record)) {
        if (fromGps(*gyro)) {
            m_gps.headingDeg = gyro->m_heading;
            return gps(GpsDataRecord::HeadingValid);
        }
        // Unlike the GPS record, the compass record starts afresh each time, so a heading carries
        // no roll or pitch from an earlier attitude.
        m_compass = CompassDataRecord {};
        m_compass.heading = gyro->m_heading;
        return compass(CompassDataRecord::HeadingValid);
    }
    if (auto* attitude = dynamic_cast<const CSensorMRU*>(&record)) {
        m_compass = CompassDataRecord {};
        m_compass.roll = attitude->m_value1;
        m_compass.pitch = attitude->m_value2;
        return compass(CompassDataRecord::AttitudeValid);
    }
    if (auto* motion = dynamic_cast<const CSensorSpeedCourse*>(&record)) {
        m_gps.speedKnots = motion->m_speed;
        m_gps.courseDeg = motion->m_course;
        return gps(GpsDataRecord::CourseValid | GpsDataRecord::SpeedValid);
    }
    if (auto* time = dynamic_cast<const CSensorTime*>(&record)) {
        // A stored time a 64-bit count of seconds cannot hold is no time.
        const double seconds = time->m_utc.seconds();
        // The finite test is needed besides the range test, because a NaN compares false with any
        // limit and would pass it. Converting a value that does not fit to int64_t is undefined
        // behaviour, so this must come before the cast.
        if (!std::isfinite(seconds) || std::fabs(seconds) > kLatestFixTime)
            return false;
        // The cast drops the fraction: 12.9 seconds becomes 12.
        m_gps.fixTime = static_cast<int64_t>(seconds);
        return gps(GpsDataRecord::TimeValid);
    }
    if (auto* altitude = dynamic_cast<const CSensorAlt*>(&record)) {
        m_altitude = AltimeterDataRecord {};
        m_altitude.altitudeM = altitude->m_altitude;
        // Readings marked 0 are dropped on recording, so a stored altitude was valid when it was
        // written.
        m_altitude.valid = 1;
        kind = kAltimeterReadingKind;
        length = sizeof m_altitude;
        data = &m_altitude;
        return true;
    }
    return false;
}

void installGenericSensorRecordMapping(DeviceController& controller)
{
    // The cast gives null when the node holds some other kind of device, and then nothing is
    // installed.
    if (auto ecd = std::dynamic_pointer_cast<EcdLogger>(controller.nodeTable().at(kEcdRecorderNode)))
        ecd->setSensorRecordMapping(std::make_shared<GenericSensorRecordMapping>());
}

} // namespace console
