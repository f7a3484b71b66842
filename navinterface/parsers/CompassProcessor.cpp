/*
 * Decodes one line or binary packet from a compass or motion sensor into m_rec and marks the
 * readings obtained in its Flags. processText picks a decoder from the first characters and the
 * presence of commas, dots and blanks. The record persists between calls: without a reset, flag
 * bits from successive lines accumulate, and several decoders leave values alone that their input
 * does not carry. The bits are 0x01 heading, 0x02 roll, 0x04 pitch, 0x08 temperature, 0x10
 * magnetic axes and 0x20 heave. hdgHeading and checksum also serve the auxiliary input's decoder.
 */
#include "parsers/CompassProcessor.h"

#include "parsers/KeyLetterPairs.h"
#include "parsers/TextFields.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace zephalnav {

namespace {

// Folds unreadable text and an explicit "no value" number into one marker, so callers need a
// single comparison.
double markerRead(const std::string& text, double marker)
{
    double v;
    return parseNumber(text, v) ? v : marker;
}

// Stores a value read with a marker; the marker value is not stored.
bool storeMarked(const std::string& text, double marker, double& field, uint8_t& flags, uint8_t bit)
{
    const double v = markerRead(text, marker);
    // On false both the field and its bit are untouched. Callers rely on this to flip a sign only
    // on a value they have just stored.
    if (v == marker)
        return false;
    field = v;
    flags |= bit;
    return true;
}

// Assembles the bits by shifting, so the host's byte order does not matter: 3F 80 00 00 gives 1.0.
// The caller must have checked that four bytes are present.
float bigEndianFloat(const uint8_t* p)
{
    const uint32_t bits = (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
}

bool tssColumn(const std::string& text, std::size_t from, std::size_t to, long& out)
{
    // 1-based inclusive columns.
    if (to > text.size())
        return false;
    // Columns 9 to 13 become substr(8, 5). Leading blanks are then removed, so a right-aligned
    // number reads as a plain integer.
    std::string column = text.substr(from - 1, to - from + 1);
    if (!column.empty() && column[0] == ' ')
        column.erase(0, 1);
    while (!column.empty() && column[0] == ' ')
        column.erase(0, 1);
    return parseInteger(column, out);
}

} // namespace

bool hdgHeading(const std::string& f1, const std::string& f2, const std::string& f3, const std::string& f4,
                const std::string& f5, double& heading)
{
    // Without a usable heading the output argument is left as it was.
    double h = markerRead(f1, -1);
    if (h == -1)
        return false;
    // An unreadable correction counts as 0, and a direction that does not start with a capital E
    // or W changes nothing. At most one correction is applied: the pair f4/f5 if both are filled,
    // otherwise f2/f3.
    auto apply = [&h](const std::string& value, const std::string& direction) {
        const double v = markerRead(value, 0);
        if (!direction.empty() && direction[0] == 'E')
            h += v;
        else if (!direction.empty() && direction[0] == 'W')
            h -= v;
    };
    if (!f4.empty() && !f5.empty())
        apply(f4, f5);
    else if (!f2.empty() && !f3.empty())
        apply(f2, f3);
    // Brings the sum back into one turn: 350 with 15 E is 365 and becomes 5, and 5 with 10 W is -5
    // and becomes 355.
    if (h >= 360)
        h = std::fmod(h, 360.0);
    if (h < 0)
        h = 360 - std::fabs(h);
    // A tiny negative value can round to exactly 360 in the step above, so this folds it to 0.
    if (h >= 360)
        h = 0;
    heading = h;
    return true;
}

// XORs everything between the first character and the last five, which are the star, two digits
// and the line end. For "$AB*03\r\n" that is 0x41 ^ 0x42, giving "03". The text must therefore
// still have its CR LF. Text under 6 characters gives "00", and the size test keeps size() - 5
// from wrapping.
std::string CompassProcessor::checksum(const std::string& text)
{
    uint8_t x = 0;
    if (text.size() >= 6)
        for (std::size_t i = 1; i < text.size() - 5; ++i)
            x ^= static_cast<uint8_t>(text[i]);
    char buf[4];
    std::snprintf(buf, sizeof buf, "%02X", x);
    return buf;
}

void CompassProcessor::processText(const std::string& text, bool reset, double)
{
    // Done before the empty check, so an empty line with reset still clears the flags. The values
    // themselves stay.
    if (reset)
        m_rec.Flags = 0;
    if (text.empty())
        return;
    // A comma separates the two kinds of $ line: field sentences have one, key-letter lines do
    // not. Lines starting with $AS or $MAS are ignored either way.
    const bool hasComma = text.find(',') != std::string::npos;
    if (text[0] == '$' && !hasComma && text.rfind("$AS", 0) != 0 && text.rfind("$MAS", 0) != 0)
        keyLetterDollar(text);
    else if (text[0] == '$' && hasComma) {
        if (text.rfind("$AS", 0) == 0 || text.rfind("$MAS", 0) == 0)
            return;
        commaSentence(text, reset);
    } else if (text[0] == 'H')
        keyLetterH(text, true, true);
    else if (text[0] == 'P')
        keyLetterP(text);
    else if (text.rfind("AH", 0) == 0)
        keyLetterH(text, false, false);
    else if (text[0] == ':' && text.find(' ') != std::string::npos && !hasComma && text.find('.') == std::string::npos)
        tss1(text);
    else if (static_cast<uint8_t>(text[0]) == 0xFA)
        binary(text);
}

void CompassProcessor::keyLetterDollar(const std::string& text)
{
    const KeyLetterPairs pairs = keyLetterPairs(text);
    // A line in which the star was not reached is dropped here, before the old angles are zeroed.
    if (!pairs.reachedStar)
        return;
    m_rec.Heading = m_rec.Roll = m_rec.Pitch = 0;
    double v;
    // The comma expression stores the value whenever the key is present; the result of the second
    // read decides only whether the bit is set. The next three readings work the same way.
    if (pairs.has('C') && (pairs.number('C', v), m_rec.Heading = v, pairs.number('C', v)))
        m_rec.Flags |= 0x01;
    if (pairs.has('P') && (pairs.number('P', v), m_rec.Pitch = v, pairs.number('P', v)))
        m_rec.Flags |= 0x04;
    if (pairs.has('R') && (pairs.number('R', v), m_rec.Roll = v, pairs.number('R', v)))
        m_rec.Flags |= 0x02;
    if (pairs.has('T') && (pairs.number('T', v), m_rec.Temperature = v, pairs.number('T', v)))
        m_rec.Flags |= 0x08;
    double x = 0, y = 0, z = 0;
    const bool hx = pairs.has('X'), hy = pairs.has('Y'), hz = pairs.has('Z');
    const bool nx = pairs.number('X', x), ny = pairs.number('Y', y), nz = pairs.number('Z', z);
    if (hx) m_rec.MagX = x;
    if (hy) m_rec.MagY = y;
    if (hz) m_rec.MagZ = z;
    // Each axis present is stored, but the shared bit needs all three to be readable.
    if (nx && ny && nz)
        m_rec.Flags |= 0x10;
    if (pairs.has('E')) {
        pairs.number('E', v);
        // Clamped to the 32-bit range first, because converting a larger double to an integer is
        // undefined. The fraction is cut off, so 3.9 becomes 3.
        m_rec.ErrorCode = static_cast<int32_t>(std::trunc(std::fmax(std::fmin(v, 2147483647.0), -2147483648.0)));
    }
}

void CompassProcessor::keyLetterH(const std::string& text, bool withE, bool tenthsRule)
{
    const KeyLetterPairs pairs = keyLetterPairs(text);
    m_rec.Heading = m_rec.Roll = m_rec.Pitch = 0;
    // For H lines a text without any dot is in tenths, so 1234 gives a heading of 123.4. AH lines
    // come in with the rule off, and heave is never scaled.
    const double scale = (tenthsRule && text.find('.') == std::string::npos) ? 0.1 : 1.0;
    double v;
    if (pairs.has('H')) {
        const bool ok = pairs.number('H', v);
        m_rec.Heading = v * scale;
        if (ok) m_rec.Flags |= 0x01;
    }
    if (pairs.has('P')) {
        const bool ok = pairs.number('P', v);
        m_rec.Pitch = v * scale;
        if (ok) m_rec.Flags |= 0x04;
    }
    if (pairs.has('R')) {
        const bool ok = pairs.number('R', v);
        m_rec.Roll = v * scale;
        if (ok) m_rec.Flags |= 0x02;
    }
    if (withE && pairs.has('E')) {
        const bool ok = pairs.number('E', v);
        m_rec.Heave = v;
        if (ok) m_rec.Flags |= 0x20;
    }
}

void CompassProcessor::keyLetterP(const std::string& text)
{
    const KeyLetterPairs pairs = keyLetterPairs(text);
    // Heading is zeroed although this kind of line carries none, so a reader must go by the
    // heading bit.
    m_rec.Heading = m_rec.Roll = m_rec.Pitch = 0;
    double v;
    if (pairs.has('P')) {
        const bool ok = pairs.number('P', v);
        m_rec.Pitch = v;
        if (ok) m_rec.Flags |= 0x04;
    }
    if (pairs.has('R')) {
        const bool ok = pairs.number('R', v);
        m_rec.Roll = v;
        if (ok) m_rec.Flags |= 0x02;
    }
}

void CompassProcessor::tss1(const std::string& text)
{
    // The columns are fixed, so only the exact length is accepted, and it counts whatever line end
    // is still attached.
    if (text.size() != 27)
        return;
    long heave, roll, pitch;
    // Values are in hundredths: 123 gives 1.23. Decoding stops at the first unreadable column and
    // keeps what came before it, so heave can be valid without roll or pitch.
    if (!tssColumn(text, 9, 13, heave))
        return;
    m_rec.Heave = heave / 100.0;
    m_rec.Flags |= 0x20;
    if (!tssColumn(text, 15, 19, roll))
        return;
    m_rec.Roll = roll / 100.0;
    m_rec.Flags |= 0x02;
    if (!tssColumn(text, 21, 25, pitch))
        return;
    m_rec.Pitch = pitch / 100.0;
    m_rec.Flags |= 0x04;
}

void CompassProcessor::commaSentence(const std::string& text, bool reset)
{
    // Only the heading is zeroed on a reset; roll and pitch keep their values, with their bits
    // already cleared.
    if (reset)
        m_rec.Heading = 0;
    const std::vector<std::string> f = splitFields(text);
    const std::size_t n = f.size();
    const std::string& name = f[0];
    uint8_t& flags = m_rec.Flags;
    if (endsWithNoCase(name, "HDG") && n >= 6) {
        double h;
        if (hdgHeading(f[1], f[2], f[3], f[4], f[5], h)) {
            m_rec.Heading = h;
            flags |= 0x01;
        }
    }
    if ((endsWithNoCase(name, "HDT") || endsWithNoCase(name, "HDM")) && n >= 2)
        storeMarked(f[1], -1, m_rec.Heading, flags, 0x01);
    if (endsWithNoCase(name, "TRO") && n >= 5) {
        // P makes the pitch negative: "2.0,P" gives -2.0. Flipping only after a successful store
        // keeps a missing field from inverting the previous pitch.
        if (storeMarked(f[1], -1, m_rec.Pitch, flags, 0x04) && f[2] == "P")
            m_rec.Pitch = -m_rec.Pitch;
        // Only the first character is compared, so a B with more text behind it still matches.
        if (storeMarked(f[3], -1, m_rec.Roll, flags, 0x02) && !f[4].empty() && f[4][0] == 'B')
            m_rec.Roll = -m_rec.Roll;
    }
    if (endsWithNoCase(name, "TRH") && n >= 7) {
        if (storeMarked(f[1], -1, m_rec.Pitch, flags, 0x04) && f[2] == "P")
            m_rec.Pitch = -m_rec.Pitch;
        if (storeMarked(f[3], -1, m_rec.Roll, flags, 0x02) && f[4] == "B")
            m_rec.Roll = -m_rec.Roll;
        double heave = markerRead(f[5], -1);
        if (heave != -1) {
            if (!f[6].empty() && f[6][0] == 'O')
                heave = -heave;
            // Multiplied by standard gravity: 0.1 is stored as 0.980665, and an O in the next
            // field makes it negative.
            m_rec.Heave = heave * 9.80665;
            flags |= 0x20;
        }
    }
    if (endsWithNoCase(name, "SXN") && n >= 6 && f[1] == "10") {
        // Degrees per radian, so 0.1 becomes about 5.73. The -1 marker is compared before the
        // conversion.
        const double k = 57.295779513082320877;
        double v;
        if ((v = markerRead(f[3], -1)) != -1) { m_rec.Pitch = v * k; flags |= 0x04; }
        if ((v = markerRead(f[4], -1)) != -1) { m_rec.Roll = v * k; flags |= 0x02; }
        if ((v = markerRead(f[5], -1)) != -1) { m_rec.Heading = v * k; flags |= 0x01; }
    }
    if (endsWithNoCase(name, "MCS") && n >= 4) {
        // The markers here differ from the -1 used above, so an ordinary angle of -1 is stored.
        storeMarked(f[1], -31, m_rec.Roll, flags, 0x02);
        storeMarked(f[2], -31, m_rec.Pitch, flags, 0x04);
        storeMarked(f[3], -11, m_rec.Heave, flags, 0x20);
    }
    if (endsWithNoCase(name, "MCD") && n >= 7) {
        const std::string& last = f[6];
        // The last field must be six characters, a star and the two digits. The comparison is
        // case-sensitive and checksum returns capitals, so lower-case digits do not match.
        if (last.size() >= 9 && last[6] == '*' && last.substr(7, 2) == checksum(text)) {
            storeMarked(f[1], -31, m_rec.Roll, flags, 0x02);
            storeMarked(f[2], -31, m_rec.Pitch, flags, 0x04);
            storeMarked(f[3], -361, m_rec.Heading, flags, 0x01);
        }
    }
    if (endsWithNoCase(name, "POSII") && n >= 9) {
        const std::string& last = f[8];
        if (last.size() >= 5 && last[2] == '*' && last.substr(3, 2) == checksum(text)) {
            const double depth = markerRead(f[2], -1);
            // Depth has no place in this record and goes to the callback, if one is set.
            // Unreadable values and those of -1 or below are not reported.
            if (depth > -1 && m_depth)
                m_depth(depth);
            storeMarked(f[6], -31, m_rec.Roll, flags, 0x02);
            storeMarked(last.substr(0, last.rfind('*')), -31, m_rec.Pitch, flags, 0x04);
            storeMarked(f[4], -361, m_rec.Heading, flags, 0x01);
        }
    }
    if (endsWithNoCase(name, "HCC") && n >= 2)
        storeMarked(f[1], -361, m_rec.Heading, flags, 0x01);
    // Roll and heading are optional trailing fields, each read only if the sentence is long
    // enough.
    if (endsWithNoCase(name, "DID") && n >= 2) {
        storeMarked(f[1], -1, m_rec.Pitch, flags, 0x04);
        if (n >= 3)
            storeMarked(f[2], -1, m_rec.Roll, flags, 0x02);
        if (n >= 4)
            storeMarked(f[3], -361, m_rec.Heading, flags, 0x01);
    }
}

void CompassProcessor::binary(const std::string& text)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    // At least four bytes are needed before the length byte at index 3 can be read. The payload
    // after it is a chain of records: a two-byte id, a size byte, then the data.
    if (text.size() <= 3 || bytes[2] != 0x36)
        return;
    const std::size_t declared = bytes[3];
    // The walk stays inside the bytes present, whatever the length byte says.
    const std::size_t available = text.size() > 4 ? text.size() - 4 : 0;
    const std::size_t length = std::min(declared, available);
    const uint8_t* payload = bytes + 4;
    auto angleOk = [](double v) { return v >= -360 && v <= 360; };
    std::size_t offset = 0;
    // length is unsigned, so the test for 0 must come before length - 1. The checks below stop the
    // walk when a record's header or data would run past the end, which keeps the float reads
    // inside the text.
    while (length > 0 && offset < length - 1) {
        if (offset + 3 > length)
            break;
        const unsigned id = (unsigned(payload[offset]) << 8) | payload[offset + 1];
        const std::size_t size = payload[offset + 2];
        const std::size_t data = offset + 3;
        if (data + size > length)
            break;
        if (id == 0x2030 && size == 12) {
            double roll = bigEndianFloat(payload + data), pitch = bigEndianFloat(payload + data + 4);
            double yaw = bigEndianFloat(payload + data + 8);
            // 999 fails angleOk, so a NaN leaves its bit unset. Roll and pitch then become 0,
            // while the heading keeps its earlier value.
            if (std::isnan(roll)) roll = 999;
            if (std::isnan(pitch)) pitch = 999;
            if (std::isnan(yaw)) yaw = 999;
            if (angleOk(roll)) { m_rec.Roll = roll; m_rec.Flags |= 0x02; } else m_rec.Roll = 0;
            if (angleOk(-pitch)) { m_rec.Pitch = -pitch; m_rec.Flags |= 0x04; } else m_rec.Pitch = 0;
            if (angleOk(yaw)) {
                if (yaw < 0)
                    yaw += 360;
                // Works in whole hundredths of a degree so the remainder is exact. Yaw 10 gives
                // 1000 + 27000 = 28000, then 360 - 280 = 80. The result lies above 0 and goes up
                // to 360, which is what yaw 90 gives.
                const long centi = static_cast<long>(std::nearbyint(yaw * 100));
                double heading = 360 - static_cast<double>((centi + 27000) % 36000) / 100.0;
                if (heading < 0)
                    heading += 360;
                m_rec.Heading = heading;
                m_rec.Flags |= 0x01;
            }
        } else if (id == 0x2010 && size == 16) {
            const double q0 = bigEndianFloat(payload + data), q1 = bigEndianFloat(payload + data + 4);
            const double q2 = bigEndianFloat(payload + data + 8), q3 = bigEndianFloat(payload + data + 12);
            // A NaN component ends the whole walk, so records behind this one are not read either.
            if (std::isnan(q0) || std::isnan(q1) || std::isnan(q2) || std::isnan(q3))
                break;
            const double deg = 180.0 / M_PI;
            const double roll = std::atan2(2 * (q0 * q1 + q2 * q3), 1 - 2 * (q1 * q1 + q2 * q2)) * deg;
            // Rounding can push the argument slightly past 1, where asin would return NaN, hence
            // the clamp.
            const double pitch = std::asin(std::fmax(-1.0, std::fmin(1.0, 2 * (q0 * q2 - q3 * q1)))) * deg;
            const double yaw = std::atan2(2 * (q0 * q3 + q1 * q2), 1 - 2 * (q2 * q2 + q3 * q3)) * deg;
            if (angleOk(roll)) { m_rec.Roll = roll; m_rec.Flags |= 0x02; } else m_rec.Roll = 0;
            if (angleOk(-pitch)) { m_rec.Pitch = -pitch; m_rec.Flags |= 0x04; } else m_rec.Pitch = 0;
            double heading = yaw - 90;
            if (heading < 0)
                heading += 360;
            if (angleOk(heading)) { m_rec.Heading = heading; m_rec.Flags |= 0x01; } else m_rec.Heading = 0;
        }
        // Records with another id or size are stepped over by their own length. The offset grows
        // by at least the three header bytes, so the loop ends.
        offset = data + size;
    }
}

} // namespace zephalnav
