/*
 * Turns one Epoch into NMEA text in two steps: bodiesFor picks the builder for a sentence and
 * gives bodies without "$" or checksum, and frame wraps one body for the line. The builders share
 * the helpers for time, angles and printf-style text, so a position reads the same in GGA, RMC and
 * GLL. One table ties each Sentence to its name and serves both directions of the lookup. Nothing
 * here keeps state between calls; the result depends on the arguments alone.
 */
#include "NmeaSentences.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <ctime>

namespace nmeasim {

namespace {

struct Named {
    Sentence sentence;
    const char* name;
};
// The order here is also the order of allSentences, and so the order in which an epoch's sentences
// are written by default.
constexpr Named kNames[] = {
    {Sentence::Gga, "GGA"}, {Sentence::Rmc, "RMC"}, {Sentence::Gll, "GLL"}, {Sentence::Vtg, "VTG"},
    {Sentence::Hdt, "HDT"}, {Sentence::Gsa, "GSA"}, {Sentence::Gsv, "GSV"}, {Sentence::Zda, "ZDA"},
};

// The attribute lets the compiler check the arguments against the pattern.
std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* pattern, ...)
{
    char text[256];
    va_list args;
    va_start(args, pattern);
    const int n = std::vsnprintf(text, sizeof text, pattern, args);
    va_end(args);
    // vsnprintf returns the length it wanted, which may exceed the buffer, so the count is held to
    // the 255 characters really stored. A negative result gives an empty string.
    return std::string(text, n < 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(n), sizeof text - 1));
}

std::tm utcOf(std::int64_t seconds)
{
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm out{};
    // gmtime_r fills the caller's own struct; gmtime's shared one could be overwritten by another
    // thread while the player runs.
    gmtime_r(&t, &out);
    return out;
}

std::string timeField(const Epoch& e)
{
    const std::tm t = utcOf(e.utcSeconds);
    return format("%02d%02d%02d.%02d", t.tm_hour, t.tm_min, t.tm_sec, e.centiseconds);
}

// ddmm.mmmmm,N / dddmm.mmmmm,E
std::string angleField(double degrees, int degreeDigits, char positive, char negative)
{
    const char hemisphere = degrees < 0 ? negative : positive;
    const double magnitude = std::fabs(degrees);
    int whole = static_cast<int>(magnitude);
    double minutes = (magnitude - whole) * 60.0;
    // The minutes are printed with five decimals, so 59.999996 would come out as 60.00000. Such a
    // value is carried into the degrees here: 56 degrees 59.999996 minutes becomes 5700.00000.
    if (std::round(minutes * 100000.0) >= 6000000.0) {
        ++whole;
        minutes = 0.0;
    }
    // The zero padding keeps the columns fixed: -2.09 with three degree digits gives
    // "00205.40000,W".
    return format("%0*d%08.5f,%c", degreeDigits, whole, minutes, hemisphere);
}

std::string positionFields(const Epoch& e)
{
    return angleField(e.latitudeDeg, 2, 'N', 'S') + "," + angleField(e.longitudeDeg, 3, 'E', 'W');
}

std::string gga(const Epoch& e, const std::string& talker)
{
    // Held to 12, the number of satellite slots GSA has.
    const int used = static_cast<int>(e.satellites.size() > 12 ? 12 : e.satellites.size());
    // A 2-D fix has no height.
    const std::string altitude = e.fix2D ? std::string(",M") : format("%.1f,M", e.altitudeM);
    return talker + "GGA," + timeField(e) + "," + positionFields(e) + format(",1,%02d,%.8g,", used, e.hdop) +
           altitude + ",48.0,M,,";
}

std::string rmc(const Epoch& e, const std::string& talker)
{
    const std::tm t = utcOf(e.utcSeconds);
    // tm_mon counts from 0 and tm_year from 1900, so 1 June 2026 is month 5 and year 126 and
    // prints as 010626.
    return talker + "RMC," + timeField(e) + ",A," + positionFields(e) +
           format(",%.2f,%.2f,%02d%02d%02d,,,A", e.speedKnots, e.courseDeg, t.tm_mday, t.tm_mon + 1,
                  t.tm_year % 100);
}

std::string gll(const Epoch& e, const std::string& talker)
{
    return talker + "GLL," + positionFields(e) + "," + timeField(e) + ",A,A";
}

std::string vtg(const Epoch& e, const std::string& talker)
{
    return talker + format("VTG,%.2f,T,,M,%.2f,N,%.2f,K,A", e.courseDeg, e.speedKnots, e.speedKnots * 1.852);
}

std::string hdt(const Epoch& e, const std::string& talker) { return talker + format("HDT,%.2f,T", e.headingDeg); }

std::string gsa(const Epoch& e, const std::string& talker)
{
    std::string body = talker + "GSA,A," + (e.fix2D ? "2" : "3");
    // All twelve slots are written, the unused ones empty, so the fields after them keep their
    // places whatever the number of satellites.
    for (std::size_t i = 0; i < 12; ++i)
        body += i < e.satellites.size() ? format(",%02d", e.satellites[i].id) : std::string(",");
    // Not worked out from the satellites' geometry, but fixed multiples of the HDOP: 0.87654321
    // prints as PDOP 1.23 and VDOP 0.96.
    const double pdop = e.hdop * 1.4;
    const double vdop = e.hdop * 1.1;
    return body + format(",%.2f,%.8g,%.2f", pdop, e.hdop, vdop);
}

std::vector<std::string> gsv(const Epoch& e, const std::string& talker)
{
    const std::size_t inView = e.satellites.size();
    // Rounded up to whole groups of four: 8 satellites give 2 messages, 9 give 3. With none in
    // view one message still goes out, with a count of 00 and no satellite fields.
    const std::size_t messages = inView == 0 ? 1 : (inView + 3) / 4;
    std::vector<std::string> bodies;
    for (std::size_t m = 0; m < messages; ++m) {
        std::string body = talker + format("GSV,%zu,%zu,%02zu", messages, m + 1, inView);
        for (std::size_t i = m * 4; i < inView && i < m * 4 + 4; ++i) {
            const Satellite& s = e.satellites[i];
            body += format(",%02d,%02d,%03d,%02d", s.id, s.elevationDeg, s.azimuthDeg, s.snrDb);
        }
        bodies.push_back(body);
    }
    return bodies;
}

std::string zda(const Epoch& e, const std::string& talker)
{
    const std::tm t = utcOf(e.utcSeconds);
    return talker + "ZDA," + timeField(e) + format(",%02d,%02d,%04d,00,00", t.tm_mday, t.tm_mon + 1, t.tm_year + 1900);
}

} // namespace

const char* sentenceName(Sentence sentence)
{
    for (const Named& n : kNames)
        if (n.sentence == sentence)
            return n.name;
    return "";
}

bool parseSentenceName(const std::string& name, Sentence& out)
{
    // `out` is written only on a match; after false it holds what it held before.
    for (const Named& n : kNames)
        if (name == n.name) {
            out = n.sentence;
            return true;
        }
    return false;
}

std::vector<Sentence> allSentences()
{
    std::vector<Sentence> all;
    for (const Named& n : kNames)
        all.push_back(n.sentence);
    return all;
}

unsigned checksumOf(const std::string& body)
{
    unsigned sum = 0;
    for (const char c : body)
        sum ^= static_cast<unsigned char>(c);
    return sum;
}

std::string frame(const std::string& body, bool corrupt)
{
    // The mask keeps the sum to two hex digits: a corrupted FF wraps to 00, which is still wrong
    // for the body.
    const unsigned sum = (checksumOf(body) + (corrupt ? 1u : 0u)) & 0xffu;
    return "$" + body + format("*%02X\r\n", sum);
}

std::vector<std::string> bodiesFor(Sentence sentence, const Epoch& epoch, const std::string& talker)
{
    switch (sentence) {
    case Sentence::Gga:
        return {gga(epoch, talker)};
    case Sentence::Rmc:
        return {rmc(epoch, talker)};
    case Sentence::Gll:
        return {gll(epoch, talker)};
    case Sentence::Vtg:
        return {vtg(epoch, talker)};
    case Sentence::Hdt:
        return {hdt(epoch, talker)};
    case Sentence::Gsa:
        return {gsa(epoch, talker)};
    case Sentence::Gsv:
        return gsv(epoch, talker);
    case Sentence::Zda:
        return {zda(epoch, talker)};
    }
    return {};
}

} // namespace nmeasim
