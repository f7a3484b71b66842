/*
 * Builds the fixed-size blocks of a SEG-Y file in memory and converts recorded levels to 16-bit
 * samples; writing them out is left to the caller. The headers start zeroed or blank and are
 * filled through put16 and put32, which take the standard's byte numbers counted from 1. A trace
 * header combines traceCoordinates with the local time from a LocalClock, the one piece that keeps
 * state between calls. Passing the same clock for a run of traces saves time-zone lookups without
 * changing the result.
 */
#include "logger/segy/SegyFormat.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace segy {

namespace {

// Byte number 115 fills elements 114 and 115, high byte first. Only the low 16 bits of the value
// survive, so callers must stay in range; -1000 is written as FC 18.
template <std::size_t N>
void put16(std::array<std::uint8_t, N>& bytes, std::size_t byteNumber, std::int32_t value)
{
    const auto v = static_cast<std::uint16_t>(static_cast<std::int16_t>(value));
    bytes[byteNumber - 1] = static_cast<std::uint8_t>(v >> 8);
    bytes[byteNumber] = static_cast<std::uint8_t>(v);
}

template <std::size_t N>
void put32(std::array<std::uint8_t, N>& bytes, std::size_t byteNumber, std::int32_t value)
{
    const auto v = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        bytes[byteNumber - 1 + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

// Code page 037 for the characters the header uses; anything else is a blank.
std::uint8_t ebcdic(char c)
{
    if (c >= '0' && c <= '9')
        return static_cast<std::uint8_t>(0xF0 + (c - '0'));
    if (c >= 'A' && c <= 'I')
        return static_cast<std::uint8_t>(0xC1 + (c - 'A'));
    if (c >= 'J' && c <= 'R')
        return static_cast<std::uint8_t>(0xD1 + (c - 'J'));
    if (c >= 'S' && c <= 'Z')
        return static_cast<std::uint8_t>(0xE2 + (c - 'S'));
    switch (c) {
    case '-': return 0x60;
    case '/': return 0x61;
    case ':': return 0x7A;
    default: return 0x40;
    }
}

std::int32_t clamp32(long long v)
{
    // Clamped while still 64 bits wide, because a plain narrowing would wrap a large coordinate to
    // an unrelated one, possibly with the opposite sign.
    return static_cast<std::int32_t>(
        std::clamp<long long>(v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

} // namespace

long long roundHalfEven(double x)
{
    // Mirrored for negative values: x + 0.5 cut towards zero would move
    // every negative coordinate up by one unit.
    if (x < 0.0)
        return -roundHalfEven(-x);
    const double whole = std::trunc(x);
    // Only an exact half needs the even rule: 2.5 gives 2 and 3.5 gives 4, and through the
    // mirroring above -2.5 gives -2.
    if (x - whole == 0.5) {
        const auto w = static_cast<long long>(whole);
        return w % 2 != 0 ? w + 1 : w;
    }
    return static_cast<long long>(std::trunc(x + 0.5));
}

std::array<std::uint8_t, 3200> textualHeader()
{
    static const char* const kLines[] = {
        "C 1 CLIENT                        COMPANY                       CREW NO",
        "C 2 LINE 0001       AREA                        MAP ID",
        "C 3 REEL NO 1         DAY-START OF REEL     YEAR      OBSERVER",
        "C 4 INSTRUMENT: VELLMORA SBP   MODEL            SERIAL NO",
        "C 5 DATA TRACES/RECORD 1      AUXILIARY TRACES/RECORD 0       CDF FOLD 0",
        "C 6 SAMPLE INTERVAL         SAMPLES/TRACE       BITS/IN 16  BYTES/SAMPLE 2",
        "C 7 RECORDING FORMAT 3      FORMAT THIS REEL 3      MEASUREMENT SYSTEM 1",
        "C 8 SAMPLE CODE: FLOATING PT     FIXED PT     FIXED PT-GAIN     CORRELATED",
        "C 9 GAIN  TYPE: FIXED     BINARY     FLOATING POINT     OTHER",
        "C10 FILTERS: ALIAS     HZ  NOTCH     HZ  BAND     -     HZ  SLOPE    -    DB/OCT",
        "C11 SOURCE: TYPE            NUMBER/POINT        POINT INTERVAL",
        "C12     PATTERN:                           LENGTH        WIDTH",
        "C13 SWEEP: START    HZ END       HZ  LENGTH      MS  CHANNEL NO     TYPE",
        "C14 TAPER: START LENGTH       MS  END LENGTH       MS  TYPE OTHER",
        "C15 SPREAD: OFFSET        MAX DISTANCE        GROUP INTERVAL",
        "C16 GEOPHONES: PER GROUP     SPACING     FREQUENCY     MFG          MODEL",
        "C17     PATTERN:                           LENGTH        WIDTH",
        "C18 TRACES SORTED BY: RECORD",
        "C19 AMPLITUDE RECOVERY: NONE",
        "C20 MAP PROJECTION                      ZONE ID       COORDINATE UNITS",
        "C21 PROCESSING:",
        "C22 PROCESSING:",
    };
    std::array<std::uint8_t, 3200> bytes;
    bytes.fill(0x40);
    // Forty lines of 80 characters fill the 3200 bytes with no line breaks. Lines without text in
    // the table still carry their number, C23 to C39.
    for (int line = 0; line < 40; ++line) {
        std::string text;
        if (line < static_cast<int>(std::size(kLines)))
            text = kLines[line];
        else if (line == 39)
            text = "C40 END EBCDIC";
        else
            text = "C" + std::to_string(line + 1);
        // Exactly 80 characters, padded or cut, since the copy below reads that many and the next
        // line starts right after them.
        text.resize(80, ' ');
        for (int i = 0; i < 80; ++i)
            bytes[line * 80 + i] = ebcdic(text[i]);
    }
    return bytes;
}

std::array<std::uint8_t, 400> binaryHeader(std::int16_t sampleInterval, std::int16_t samples)
{
    std::array<std::uint8_t, 400> bytes {};
    // Byte numbers as the standard counts them, from 3201.
    const auto at = [](int fileByte) { return static_cast<std::size_t>(fileByte - 3200); };
    // at(3205) is 5, so this fills elements 4 to 7. Fields not named here stay zero.
    put32(bytes, at(3205), 1);
    put32(bytes, at(3209), 1);
    put16(bytes, at(3213), 1);
    // Interval and sample count are each written twice, for this file and for the original
    // recording, which are the same here.
    put16(bytes, at(3217), sampleInterval);
    put16(bytes, at(3219), sampleInterval);
    put16(bytes, at(3221), samples);
    put16(bytes, at(3223), samples);
    // Format 3 is two-byte integers; it has to agree with the int16 samples of convertSample and
    // with the format stated in the textual header.
    put16(bytes, at(3225), 3);
    put16(bytes, at(3229), 1);
    put16(bytes, at(3231), 1);
    put16(bytes, at(3239), 1);
    put16(bytes, at(3247), 3);
    put16(bytes, at(3249), 1);
    put16(bytes, at(3251), 2);
    put16(bytes, at(3253), 1);
    put16(bytes, at(3255), 1);
    put16(bytes, at(3257), 2);
    return bytes;
}

std::array<std::uint8_t, 240> traceHeader(const TraceFields& trace, LocalClock& clock)
{
    std::array<std::uint8_t, 240> bytes {};
    const std::int32_t t = trace.index;
    // One trace per record, so the same index serves as trace and record number in all these
    // fields, while the number within the record, at byte 13, is fixed at 1.
    for (std::size_t at : {1u, 5u, 9u, 17u, 21u})
        put32(bytes, at, t);
    put32(bytes, 13, 1);
    for (std::size_t at : {29u, 31u, 33u, 35u})
        put16(bytes, at, 1);
    // A negative scalar is a divisor: readers divide the coordinates by 1000. It belongs with the
    // factor 1000 in traceCoordinates and with unit code 2, seconds of arc, at byte 89; changing
    // one alone would misplace every trace.
    put16(bytes, 71, -1000);
    const auto coordinates = traceCoordinates(trace.latitude, trace.longitude);
    // The offset counts from 0, so the 16 bytes land on header bytes 73 to 88, directly after the
    // scalar.
    std::memcpy(bytes.data() + kTraceCoordinatesAt, coordinates.data(), coordinates.size());
    put16(bytes, 89, 2);
    put16(bytes, 115, trace.samples);
    put16(bytes, 117, trace.sampleInterval);
    put16(bytes, 119, 1);
    put16(bytes, 121, 1);
    put16(bytes, 125, 1);
    put16(bytes, 133, 4);
    put16(bytes, 139, 3);
    // Local time throughout, as time basis code 1 says, with the day of the year the standard defines.
    const LocalClock::Fields when = clock.local(trace.time);
    put16(bytes, 157, when.year);
    put16(bytes, 159, when.dayOfYear);
    put16(bytes, 161, when.hour);
    put16(bytes, 163, when.minute);
    put16(bytes, 165, when.second);
    put16(bytes, 167, 1);
    return bytes;
}

std::array<std::uint8_t, 16> traceCoordinates(double latitude, double longitude)
{
    std::array<std::uint8_t, 16> bytes{};
    // Thousandths of a second of arc: a longitude of -1.5 degrees becomes -5400000. Real
    // coordinates fit easily, as 180 degrees is 648000000; the clamp acts only beyond about 596
    // degrees.
    const std::int32_t x = clamp32(roundHalfEven(longitude * 3600.0 * 1000.0));
    const std::int32_t y = clamp32(roundHalfEven(latitude * 3600.0 * 1000.0));
    put32(bytes, 1, x);
    put32(bytes, 5, y);
    // The group position repeats the source position, longitude first in both pairs.
    put32(bytes, 9, x);
    put32(bytes, 13, y);
    return bytes;
}

std::array<std::uint8_t, 240> traceHeader(const TraceFields& trace)
{
    // A fresh clock looks up the zone offset on every call; for many traces use the overload that
    // takes a clock.
    LocalClock clock;
    return traceHeader(trace, clock);
}

LocalClock::Fields LocalClock::local(double secondsSince1970)
{
    const auto ms = static_cast<qint64>(secondsSince1970 * 1000.0);
    // Number of the quarter hour since 1970. The floor keeps stamps before 1970 in slots of their
    // own instead of merging the two around zero.
    const long long slot = static_cast<long long>(std::floor(static_cast<double>(ms) / 900000.0));
    // m_known is needed beside the slot number, because the initial -1 is also the true slot of
    // the last quarter hour before 1970.
    if (!m_known || slot != m_slot) {
        m_offsetSeconds = QDateTime::fromMSecsSinceEpoch(ms, Qt::LocalTime).offsetFromUtc();
        m_slot = slot;
        m_known = true;
    }
    // The offset is added to the stamp and the sum read as UTC, which gives local fields without a
    // zone lookup. The date moves along: 23:30 UTC at an offset of 3600 seconds gives 00:30 and
    // the next day of the year.
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(ms + qint64(m_offsetSeconds) * 1000, Qt::UTC);
    return {when.date().year(), when.date().dayOfYear(), when.time().hour(), when.time().minute(),
            when.time().second()};
}

// Turns the level, in steps of 0.33 dB, into a linear amplitude scaled so that a level equal to
// span gives 63, then spreads it over 16 bits. With span 60 and low 0, level 60 gives 256 * 63 - 1
// = 16127 and level 0 gives -1.
std::int16_t convertSample(std::uint8_t level, std::uint8_t span, std::uint8_t low)
{
    // Levels above span + low are treated as that sum, so they all give the same sample.
    const int top = std::min(span + low, 255);
    double d = std::pow(10.0, span * 0.33 / 20.0) - 1.0;
    // A span of 0 makes the divisor 0; 1 stands in for it to keep the division below defined.
    if (d == 0.0)
        d = 1.0;
    const double e = (std::pow(10.0, std::min<int>(level, top) * 0.33 / 20.0) - 1.0) * 63.0 / d;
    const long long r = roundHalfEven(e);
    // A level above span can scale past 63; from r = 129 on the result would exceed 32767 and wrap
    // without the clamp.
    return static_cast<std::int16_t>(std::clamp<long long>(256 * r - 1, -32768, 32767));
}

std::array<std::int16_t, 256> sampleLevels(std::uint8_t span, std::uint8_t low)
{
    std::array<std::int16_t, 256> levels{};
    // An int counter, because a uint8_t would wrap from 255 to 0 and the loop would not end.
    for (int v = 0; v < 256; ++v)
        levels[static_cast<std::size_t>(v)] = convertSample(static_cast<std::uint8_t>(v), span, low);
    return levels;
}

} // namespace segy
