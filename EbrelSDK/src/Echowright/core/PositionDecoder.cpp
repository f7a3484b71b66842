/*
 * Decodes the five sentence types that carry parts of a fix into one common structure.
 * decodePosition picks a reader by formatter, and the reader checks its fields before marking the
 * measured ones in a bit mask, so users must test the bit before trusting a value. An empty field
 * leaves its bit clear, while a malformed one that is read refuses the whole sentence. Which bits
 * can appear depends on the type: a date, for instance, comes from RMC or ZDA alone.
 */
#include "core/PositionDecoder.h"

#include "core/NmeaFields.h"

namespace echowright {

namespace {

// The field and its bit change together; an absent value leaves both as they were.
void store(FieldValue value, uint32_t bit, double& field, uint32_t& valid)
{
    if (value.present) {
        field = value.value;
        valid |= bit;
    }
}

// Latitude and longitude from four fields starting at `first`; both or neither.
bool readLatLon(const NmeaSentence& s, size_t first, PositionFields& item)
{
    FieldValue lat, lon;
    if (!readLatitude(s.field(first), s.field(first + 1), lat) || !readLongitude(s.field(first + 2), s.field(first + 3), lon))
        return false;
    // One bit covers both coordinates, so a latitude without a longitude is refused.
    if (lat.present != lon.present)
        return false;
    store(lat, ValidLatLon, item.latitudeDeg, item.valid);
    // Needs no bit of its own: if absent, latitude is absent too, and the 0 written here stays
    // unmarked.
    item.longitudeDeg = lon.value;
    return true;
}

bool readGga(const NmeaSentence& s, PositionFields& item)
{
    FieldValue time, quality, satellites, hdop, altitude, separation;
    // Fields 1 to 4 are the coordinates, and field 9, the altitude's unit letter, is not read.
    if (!readTime(s.field(0), time) || !readLatLon(s, 1, item) || !readNumber(s.field(5), quality) ||
        !readNumber(s.field(6), satellites) || !readNumber(s.field(7), hdop) || !readNumber(s.field(8), altitude) ||
        !readNumber(s.field(10), separation))
        return false;
    // These limits make the casts to uint8_t below fit. An empty field has value 0 and passes, so
    // a missing quality counts as no fix.
    if (quality.value < 0 || quality.value > 9 || satellites.value < 0 || satellites.value > 99)
        return false;
    store(time, ValidTime, item.utcSecondsOfDay, item.valid);
    store(hdop, ValidHdop, item.hdop, item.valid);
    store(altitude, ValidAltitude, item.altitudeM, item.valid);
    // The separation has no valid bit here; a missing one reads as 0.
    item.geoidSeparationM = separation.value;
    item.fixQuality = static_cast<uint8_t>(quality.value);
    item.satellites = static_cast<uint8_t>(satellites.value);
    if (satellites.present)
        item.valid |= ValidSatellites;
    // Gives GGA the same 'A' or 'V' status the other types send as a letter: quality 4 becomes
    // 'A', quality 0 becomes 'V'.
    item.status = item.fixQuality > 0 ? 'A' : 'V';
    return true;
}

bool readStatus(std::string_view text, PositionFields& item)
{
    // An empty status is refused as well, unlike the empty numeric fields.
    if (text != "A" && text != "V")
        return false;
    item.status = text[0];
    // RMC and GLL are read without a quality number, so 1 or 0 is derived from the status.
    item.fixQuality = item.status == 'A' ? 1 : 0;
    return true;
}

bool readRmc(const NmeaSentence& s, PositionFields& item)
{
    FieldValue time, speed, course, date, variation;
    // The status and coordinates go into item before the later fields are checked; on failure
    // decodePosition discards the partly filled item.
    if (!readTime(s.field(0), time) || !readStatus(s.field(1), item) || !readLatLon(s, 2, item) ||
        !readNumber(s.field(6), speed) || !readNumber(s.field(7), course) || !readDate(s.field(8), date) ||
        !readSignedByLetter(s.field(9), s.field(10), variation))
        return false;
    store(time, ValidTime, item.utcSecondsOfDay, item.valid);
    store(speed, ValidSpeed, item.speedKnots, item.valid);
    store(course, ValidCourse, item.courseDeg, item.valid);
    store(variation, ValidVariation, item.magneticVariationDeg, item.valid);
    if (date.present) {
        // readDate has already packed the date as yyyymmdd, a whole number that a double holds
        // exactly.
        item.date = static_cast<uint32_t>(date.value);
        item.valid |= ValidDate;
    }
    return true;
}

bool readGll(const NmeaSentence& s, PositionFields& item)
{
    FieldValue time;
    // In GLL the coordinates come first and the time follows them, the reverse of GGA and RMC.
    if (!readLatLon(s, 0, item) || !readTime(s.field(4), time) || !readStatus(s.field(5), item))
        return false;
    store(time, ValidTime, item.utcSecondsOfDay, item.valid);
    return true;
}

// VTG: course true and magnetic, speed in knots and km/h, and (NMEA 2.3) the mode; mode N: not valid.
bool readVtg(const NmeaSentence& s, PositionFields& item)
{
    FieldValue course, speed;
    // Eight fields are the form without a mode. Field 4 is the speed in knots; the km/h value is
    // not read.
    if (s.fields.size() < 8 || !readNumber(s.field(0), course) || !readNumber(s.field(4), speed))
        return false;
    // A missing mode reads as empty and passes on to the values. Mode N is still a well-formed
    // sentence, so it succeeds with no bits set.
    if (s.field(8) == "N")
        return true;
    store(course, ValidCourse, item.courseDeg, item.valid);
    store(speed, ValidSpeed, item.speedKnots, item.valid);
    return true;
}

// ZDA: time, day, month and four-digit year, then the local zone.
bool readZda(const NmeaSentence& s, PositionFields& item)
{
    FieldValue time, day, month, year;
    if (s.fields.size() < 4 || !readTime(s.field(0), time) || !readNumber(s.field(1), day) ||
        !readNumber(s.field(2), month) || !readNumber(s.field(3), year))
        return false;
    store(time, ValidTime, item.utcSecondsOfDay, item.valid);
    // A clock that knows the time but not the date leaves all three blank, and the time alone is
    // kept.
    if (!day.present && !month.present && !year.present)
        return true;
    // A partly filled date is refused. The range tests stand before the casts so that only small
    // values are converted to int, and the comparisons then reject fractions such as day 3.5.
    if (!day.present || !month.present || !year.present || day.value < 1 || day.value > 31 || month.value < 1 ||
        month.value > 12 || year.value < 1980 || year.value > 2100 || day.value != static_cast<int>(day.value) ||
        month.value != static_cast<int>(month.value) || year.value != static_cast<int>(year.value))
        return false;
    // Packs 2024, 3 and 9 as 20240309, the same form RMC dates have.
    item.date = static_cast<uint32_t>(year.value) * 10000 + static_cast<uint32_t>(month.value) * 100 +
                static_cast<uint32_t>(day.value);
    item.valid |= ValidDate;
    return true;
}

} // namespace

bool isPositionSentence(std::string_view formatter)
{
    return formatter == "GGA" || formatter == "RMC" || formatter == "GLL" || formatter == "VTG" || formatter == "ZDA";
}

// A formatter outside the five leaves ok false and gives nullopt, just like a malformed sentence;
// callers tell the two apart by asking isPositionSentence first.
std::optional<PositionFields> decodePosition(const NmeaSentence& sentence)
{
    PositionFields item;
    bool ok = false;
    if (sentence.formatter == "GGA")
        ok = readGga(sentence, item);
    else if (sentence.formatter == "RMC")
        ok = readRmc(sentence, item);
    else if (sentence.formatter == "GLL")
        ok = readGll(sentence, item);
    else if (sentence.formatter == "VTG")
        ok = readVtg(sentence, item);
    else if (sentence.formatter == "ZDA")
        ok = readZda(sentence, item);
    if (!ok)
        return std::nullopt;
    return item;
}

} // namespace echowright
