/*
 * Splits one NMEA sentence into fields and copies the values it carries into a single record that
 * persists between calls. processSentence clears the flags and sources, picks a branch by sentence
 * name and hands the fields to the position, time and velocity steps. Values from earlier
 * sentences stay in the record, so the flags tell which ones the latest sentence supplied. Times
 * without a date take their day from the injected clock.
 */
#include "parsers/GpsProcessor.h"

#include "framework/ConNode.h"
#include "parsers/TextFields.h"

#include <cmath>
#include <cstdlib>

namespace zephalnav {

double nmeaNumber(const std::string& text)
{
    double v;
    if (!parseNumber(text, v))
        return 0.0;
    const double a = std::fabs(v);
    if (a >= 1e100 || (a >= 1e-308 && a <= 1e-30))
        return 0.0;
    return v;
}

// The last two digits before the point belong to the minutes and whatever precedes them is
// degrees. "5321.6802" splits into 53 and 21.6802, giving about 53.36134; "12005.5" splits into
// 120 and 5.5. Without a point, the end of the text counts as its place.
double nmeaDegrees(const std::string& text)
{
    const auto dot = text.find('.');
    const std::size_t p = (dot == std::string::npos) ? text.size() + 1 : dot + 1;   // 1-based
    const std::size_t degreeChars = p >= 3 ? p - 3 : 0;
    long degrees = 0;
    const std::string degreeText = text.substr(0, degreeChars);
    bool digitsOnly = !degreeText.empty();
    for (char c : degreeText)
        digitsOnly = digitsOnly && c >= '0' && c <= '9';
    if (digitsOnly)
        degrees = std::strtol(degreeText.c_str(), nullptr, 10);
    const double minutes = nmeaNumber(text.substr(degreeChars));
    return static_cast<double>(degrees) + minutes / 60.0;
}

// Calling an empty std::function throws, so systemDateTime takes the place of a missing clock.
GpsProcessor::GpsProcessor(Clock utcNow) : m_now(utcNow ? std::move(utcNow) : Clock(&systemDateTime)) {}

namespace {

// The length test comes first, so callers may pass any offset into a short text and simply get
// false.
bool twoDigits(const std::string& text, std::size_t at, int lo, int hi, int& out)
{
    if (at + 2 > text.size())
        return false;
    const char a = text[at], b = text[at + 1];
    if (a < '0' || a > '9' || b < '0' || b > '9')
        return false;
    out = (a - '0') * 10 + (b - '0');
    return out >= lo && out <= hi;
}

bool onlyPositionChars(const std::string& text)
{
    for (char c : text)
        if (!((c >= '0' && c <= '9') || c == '.'))
            return false;
    return true;
}

} // namespace

bool GpsProcessor::convertTime(const std::string& timeIn, const std::string* date, double& out) const
{
    // Set before any check, so that each failing return below leaves the current time in out.
    out = m_now();
    std::string time = timeIn;
    if (time.size() < 6) {
        if (time.size() != 5)
            return false;
        // Restores a lost leading zero: "93015" becomes "093015", which is 09:30:15.
        time = "0" + time;
    }
    int h, m, s;
    if (!twoDigits(time, 0, 0, 23, h) || !twoDigits(time, 2, 0, 59, m) || !twoDigits(time, 4, 0, 59, s))
        return false;
    int ms = 0;
    if (time.size() >= 7 && time[6] == '.') {
        int hundredths;
        // Two digits must follow the point and further ones are ignored: ".487" counts as 480 ms.
        if (!twoDigits(time, 7, 0, 99, hundredths))
            return false;
        ms = hundredths * 10;
    }
    // A date-time value counts days, so the time of day is a fraction of one: 12:00:00 gives 0.5.
    const double dayFraction = (h * 3600000.0 + m * 60000.0 + s * 1000.0 + ms) / 86400000.0;
    if (date) {
        int day, month, year;
        if (!twoDigits(*date, 0, 1, 31, day) || !twoDigits(*date, 2, 1, 12, month))
            return false;
        if (date->size() >= 8) {
            int hi, lo;
            if (!twoDigits(*date, 4, 0, 99, hi) || !twoDigits(*date, 6, 0, 99, lo))
                return false;
            year = hi * 100 + lo;
        } else {
            // Dates shorter than eight characters carry a two-digit year, always placed in the
            // 2000s: "010624" is 1 June 2024.
            int yy;
            if (!twoDigits(*date, 4, 0, 99, yy))
                return false;
            year = 2000 + yy;
        }
        if (year < 1980 || year > 2100 || !validDate(year, month, day))
            return false;
        out = dateValue(year, month, day) + dayFraction;
        return true;
    }
    out = std::floor(m_now()) + dayFraction;
    return true;
}

void GpsProcessor::positionStep(uint8_t source, const std::string& lat, const std::string& ns, const std::string& lon,
                                const std::string& ew)
{
    if ((ns != "N" && ns != "S") || (ew != "E" && ew != "W"))
        return;
    // A text with other characters stores nothing and sets no flag, so the
    // core never takes the previous position as a new one.
    if (!onlyPositionChars(lat) || !onlyPositionChars(lon))
        return;
    double latitude = nmeaDegrees(lat);
    // nmeaDegrees gives 0 when it finds no usable number, so 0 counts as no position. The record
    // is written only after both coordinates pass, so it never mixes a new latitude with an old
    // longitude.
    if (latitude == 0)
        return;
    if (ns == "S")
        latitude = -latitude;
    double longitude = nmeaDegrees(lon);
    if (longitude == 0)
        return;
    if (ew == "W")
        longitude = -longitude;
    m_rec.PosSource = source;
    m_rec.Latitude = latitude;
    m_rec.Longitude = longitude;
    m_rec.Flags |= 0x03;
}

void GpsProcessor::timeStep(uint8_t source, const std::string& time, const std::string* date)
{
    double value;
    const bool valid = convertTime(time, date, value);
    m_rec.FixTime = value;
    // An invalid time or date is no time: the computer's clock stands in
    // for the value, but the flag and the source stay clear.
    if (!valid)
        return;
    m_rec.TimeSource = source;
    m_rec.Flags |= 0x20;
}

// Checks nothing itself; the callers have already tested the field count and, for RMC, the status.
void GpsProcessor::velocityStep(uint8_t source, const std::string& course, const std::string& speed)
{
    m_rec.VelSource = source;
    m_rec.Course = nmeaNumber(course);
    m_rec.Flags |= 0x04;
    m_rec.Speed = nmeaNumber(speed);
    m_rec.Flags |= 0x08;
}

void GpsProcessor::processSentence(const std::string& sentence)
{
    // Cleared before the sentence is checked, so after a rejected one hasData() is false.
    m_rec.PosSource = m_rec.VelSource = m_rec.HdgSource = m_rec.TimeSource = 0;
    m_rec.Flags = 0;
    const std::vector<std::string> f = splitFields(sentence);
    const std::size_t n = f.size();
    // At least three fields are certain from here on; branches that read beyond f[2] test n again.
    if (n < 3 || f[0].size() <= 3 || f[0][0] != '$')
        return;
    const std::string& name = f[0];
    // Matching the end of the name accepts any talker prefix, such as "$GPGLL" and "$GNGLL".
    if (endsWithNoCase(name, "GLL")) {
        if (n < 5)
            return;
        // A sentence with fewer than seven fields has no status to read and counts as valid.
        char status = 'A';
        if (n >= 7) {
            if (f[6].empty())
                return;
            status = f[6][0];
        }
        if (status != 'A')
            return;
        positionStep(1, f[1], f[2], f[3], f[4]);
        if (n >= 7 && !f[5].empty())
            timeStep(1, f[5], nullptr);
    } else if (endsWithNoCase(name, "RMC")) {
        if (n < 9 || f[2] != "A")
            return;
        positionStep(2, f[3], f[4], f[5], f[6]);
        velocityStep(1, f[8], f[7]);
        if (!f[1].empty())
            timeStep(2, f[1], n >= 10 ? &f[9] : nullptr);
    } else if (endsWithNoCase(name, "GGA")) {
        if (n < 7 || f[6].empty() || f[6][0] < '1' || f[6][0] > '6')
            return;
        positionStep(3, f[2], f[3], f[4], f[5]);
        // Altitude has its own flag and is stored even when positionStep rejected the coordinates.
        if (n >= 10 && !f[9].empty()) {
            m_rec.Altitude = nmeaNumber(f[9]);
            m_rec.Flags |= 0x40;
        }
        if (!f[1].empty())
            timeStep(3, f[1], nullptr);
    } else if (endsWithNoCase(name, "ZDA")) {
        if (f[1].empty())
            return;
        if (n >= 5) {
            // Joins day, month and year into the eight-digit form convertTime accepts: "01", "06"
            // and "2024" give "01062024".
            const std::string date = f[2] + f[3] + f[4];
            timeStep(4, f[1], &date);
        } else {
            timeStep(4, f[1], nullptr);
        }
    } else if (endsWithNoCase(name, "VTG")) {
        if (n < 6)
            return;
        velocityStep(2, f[1], f[5]);
    } else if (name == "$GPHDT" || name == "$HEHDT") {
        m_rec.HdgSource = name == "$GPHDT" ? 1 : 2;
        m_rec.Heading = nmeaNumber(f[1]);
        m_rec.Flags |= 0x10;
    } else if (name == "$PASHR") {
        if (n < 11)
            return;
        m_rec.HdgSource = 3;
        double t;
        // The result is not needed: on failure t holds the current time. TimeSource and the time
        // flag stay clear either way.
        convertTime(f[1], nullptr, t);
        m_rec.FixTime = t;
        m_rec.Heading = nmeaNumber(f[2]);
        m_rec.AttHeading = m_rec.Heading;
        m_rec.Roll = nmeaNumber(f[4]);
        m_rec.Pitch = nmeaNumber(f[5]);
        m_rec.Heave = nmeaNumber(f[6]);
        m_rec.AttFlags = 0x67;
        m_rec.RollAccuracy = nmeaNumber(f[7]);
        m_rec.PitchAccuracy = nmeaNumber(f[8]);
        m_rec.HeadingAccuracy = nmeaNumber(f[9]);
        // Only the first character of the field is read, and an empty field gives 0.
        m_rec.AttStatus = f[10].empty() ? 0 : static_cast<int32_t>(std::nearbyint(nmeaNumber(f[10].substr(0, 1))));
        m_rec.Flags |= 0x80;
    }
}

} // namespace zephalnav
