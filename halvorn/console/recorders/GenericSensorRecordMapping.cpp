#include "console/recorders/GenericSensorRecordMapping.h"

#include "console/ConsoleMessages.h"
#include "console/DeviceController.h"
#include "console/recorders/EcdLogger.h"

#include "ECDLogDataTypes/SensorRecords.h"

#include <cmath>
#include <cstring>

namespace console {

namespace {

using echowright::HeadingItem;
using echowright::PositionItem;

constexpr uint16_t kFirstAuxiliaryPortNode = 110;
constexpr uint16_t kLastAuxiliaryPortNode = 129;
constexpr double kSecondsPerDay = 86400.0;
// 9999-12-31: the last day an eight-digit yyyymmdd date holds.
constexpr double kLastDay = 2932896.0;
// A heading record whose second value is this holds a magnetic heading.
constexpr float kMagneticHeading = 1.0f;

// Days since 1970-01-01 of a proleptic Gregorian date.
int64_t daysFromCivil(int64_t year, unsigned month, unsigned day)
{
    year -= month <= 2;
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const unsigned yearOfEra = static_cast<unsigned>(year - era * 400);
    const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + static_cast<int64_t>(dayOfEra) - 719468;
}

// yyyymmdd of a day since 1970-01-01.
uint32_t civilFromDays(int64_t days)
{
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const unsigned dayOfEra = static_cast<unsigned>(days - era * 146097);
    const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned mp = (5 * dayOfYear + 2) / 153;
    const unsigned day = dayOfYear - (153 * mp + 2) / 5 + 1;
    const unsigned month = mp < 10 ? mp + 3 : mp - 9;
    const int64_t year = static_cast<int64_t>(yearOfEra) + era * 400 + (month <= 2);
    return static_cast<uint32_t>(year * 10000 + month * 100 + day);
}

bool dateOf(uint32_t date, int64_t& days)
{
    const unsigned day = date % 100;
    const unsigned month = (date / 100) % 100;
    const int64_t year = date / 10000;
    if (year < 1970 || month < 1 || month > 12 || day < 1 || day > 31)
        return false;
    days = daysFromCivil(year, month, day);
    return true;
}

template <typename Item>
bool readItem(const void* record, uint16_t length, Item& item)
{
    if (!record || length < sizeof(Item))
        return false;
    std::memcpy(&item, record, sizeof(Item));
    return true;
}

template <typename Record>
std::unique_ptr<Record> withSource(const char* source)
{
    auto record = std::make_unique<Record>();
    record->m_source = CMFC_CString(source);
    return record;
}

void fixRecords(const PositionItem& fix, std::vector<std::unique_ptr<CSensorInfo>>& out)
{
    using namespace echowright;
    const char* source = GenericSensorRecordMapping::kGpsSource;
    if (fix.valid & ValidLatLon) {
        auto position = withSource<CSensorPos>(source);
        position->m_position = { fix.latitudeDeg, fix.longitudeDeg, fix.altitudeM };
        position->m_value1 = static_cast<float>(fix.hdop);
        position->m_value2 = static_cast<float>(fix.geoidSeparationM);
        position->m_value3 = (fix.valid & ValidAltitude) ? 1.0f : 0.0f;
        position->m_status = static_cast<uint16_t>(fix.fixQuality | (fix.satellites << 8));
        out.push_back(std::move(position));
    }
    if (fix.valid & (ValidSpeed | ValidCourse)) {
        auto motion = withSource<CSensorSpeedCourse>(source);
        motion->m_speed = static_cast<float>(fix.speedKnots);
        motion->m_course = static_cast<float>(fix.courseDeg);
        motion->m_value2 = (fix.valid & ValidSpeed) ? 1.0f : 0.0f;
        motion->m_value4 = (fix.valid & ValidCourse) ? 1.0f : 0.0f;
        out.push_back(std::move(motion));
    }
    if (fix.valid & ValidTime) {
        // Seconds since 1970 when the fix carries its date, else seconds of the day.
        int64_t days = 0;
        const bool dated = (fix.valid & ValidDate) && dateOf(fix.date, days);
        auto time = withSource<CSensorTime>(source);
        time->m_utc.setSeconds((dated ? static_cast<double>(days) * kSecondsPerDay : 0.0) + fix.utcSecondsOfDay);
        out.push_back(std::move(time));
    }
}

} // namespace

std::vector<std::unique_ptr<CSensorInfo>> GenericSensorRecordMapping::toSensorRecords(uint16_t node, uint8_t kind,
                                                                                      const void* record,
                                                                                      uint16_t length)
{
    using namespace echowright;
    std::vector<std::unique_ptr<CSensorInfo>> out;
    if (kind == kPositionKind) {
        PositionItem fix;
        if (readItem(record, length, fix))
            fixRecords(fix, out);
    } else if (kind == kHeadingKind) {
        HeadingItem heading;
        if (!readItem(record, length, heading) || !(heading.valid & (ValidHeadingTrue | ValidHeadingMagnetic)))
            return out;
        const bool auxiliaryPort = node >= kFirstAuxiliaryPortNode && node <= kLastAuxiliaryPortNode;
        auto gyro = withSource<CSensorGyro>(auxiliaryPort ? kAuxiliaryPortSource : "");
        // One heading per record: the true one when the item has it.
        const bool trueHeading = heading.valid & ValidHeadingTrue;
        gyro->m_heading = static_cast<float>(trueHeading ? heading.headingTrueDeg : heading.headingMagneticDeg);
        gyro->m_value2 = trueHeading ? 0.0f : kMagneticHeading;
        out.push_back(std::move(gyro));
    } else if (kind == kAltimeterReadingKind) {
        AltimeterReading reading;
        if (!readItem(record, length, reading) || reading.valid == 0)
            return out;
        auto altitude = std::make_unique<CSensorAlt>();
        altitude->m_altitude = static_cast<float>(reading.altitudeM);
        out.push_back(std::move(altitude));
    }
    return out;
}

bool GenericSensorRecordMapping::toDataRecord(const CSensorInfo& record, uint8_t& kind, uint16_t& length,
                                              const void*& data)
{
    using namespace echowright;
    m_fix.prefix.size = sizeof m_fix;
    m_fix.prefix.decodedType = Processor::DecodedPosition;
    const auto fix = [&](uint32_t valid) {
        m_fix.valid = valid;
        kind = kPositionKind;
        length = sizeof m_fix;
        data = &m_fix;
        return true;
    };
    if (auto* position = dynamic_cast<const CSensorPos*>(&record)) {
        m_fix.latitudeDeg = position->m_position.x;
        m_fix.longitudeDeg = position->m_position.y;
        m_fix.altitudeM = position->m_position.z;
        m_fix.hdop = position->m_value1;
        m_fix.geoidSeparationM = position->m_value2;
        m_fix.fixQuality = static_cast<uint8_t>(position->m_status & 0xFF);
        m_fix.satellites = static_cast<uint8_t>(position->m_status >> 8);
        return fix(ValidLatLon | (position->m_value3 != 0.0f ? ValidAltitude : 0u));
    }
    if (auto* motion = dynamic_cast<const CSensorSpeedCourse*>(&record)) {
        m_fix.speedKnots = motion->m_speed;
        m_fix.courseDeg = motion->m_course;
        uint32_t valid = (motion->m_value2 != 0.0f ? ValidSpeed : 0u) | (motion->m_value4 != 0.0f ? ValidCourse : 0u);
        // Records that do not say which of the two they hold hold both.
        return fix(valid ? valid : ValidSpeed | ValidCourse);
    }
    if (auto* time = dynamic_cast<const CSensorTime*>(&record)) {
        const double seconds = time->m_utc.seconds();
        if (!std::isfinite(seconds) || seconds < 0.0)
            return false;
        const double days = std::floor(seconds / kSecondsPerDay);
        if (days > kLastDay)
            return false;   // a stored time past the year 9999 is damaged, not a date
        m_fix.utcSecondsOfDay = seconds - days * kSecondsPerDay;
        m_fix.date = days > 0.0 ? civilFromDays(static_cast<int64_t>(days)) : 0;
        return fix(ValidTime | (days > 0.0 ? ValidDate : 0u));
    }
    if (auto* gyro = dynamic_cast<const CSensorGyro*>(&record)) {
        // A GPS heading too: the position item has no place for one.
        m_heading = HeadingItem {};
        m_heading.prefix.size = sizeof m_heading;
        m_heading.prefix.decodedType = Processor::DecodedHeading;
        if (gyro->m_value2 == kMagneticHeading) {
            m_heading.headingMagneticDeg = gyro->m_heading;
            m_heading.valid = ValidHeadingMagnetic;
        } else {
            m_heading.headingTrueDeg = gyro->m_heading;
            m_heading.valid = ValidHeadingTrue;
        }
        kind = kHeadingKind;
        length = sizeof m_heading;
        data = &m_heading;
        return true;
    }
    if (auto* altitude = dynamic_cast<const CSensorAlt*>(&record)) {
        m_altitude = AltimeterReading {};
        m_altitude.altitudeM = altitude->m_altitude;
        m_altitude.valid = 1;
        kind = kAltimeterReadingKind;
        length = sizeof m_altitude;
        data = &m_altitude;
        return true;
    }
    // Attitude records have no place in a heading item; other kinds belong to no sensor here.
    return false;
}

void installGenericSensorRecordMapping(DeviceController& controller)
{
    if (auto ecd = std::dynamic_pointer_cast<EcdLogger>(controller.nodeTable().at(kEcdRecorderNode)))
        ecd->setSensorRecordMapping(std::make_shared<GenericSensorRecordMapping>());
}

} // namespace console
