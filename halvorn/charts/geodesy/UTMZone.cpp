/*
 * Derives a zone number and band letter from a position, from text or from separate values. The
 * text and number constructors go through set(), which stores both parts or resets both, while the
 * position constructor computes them itself after a range check. Rejected input leaves the zone
 * unset.
 */
#include "charts/geodesy/UTMZone.h"

#include "charts/geodesy/LatLong.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {
constexpr const char* BandLetters = "CDEFGHJKLMNPQRSTUVWX";

bool isBandLetter(char c)
{
    return c >= 'C' && c <= 'X' && c != 'I' && c != 'O';
}
} // namespace

CUTMZone::CUTMZone(const CLatLong& position, bool exceptions)
{
    if (!position.isInUTMRange())
        return;
    // Bands are 8 degrees high: latitude 60.4 gives 7 + 10 = 17, letter V. Latitudes from 80 up
    // would give 20, so the clamp extends band X northwards.
    int band = static_cast<int>(std::floor(position.latitude / 8.0)) + 10;
    if (band > 19)
        band = 19;
    // Longitude 180 would give zone 61 and is counted in zone 60.
    int zone = static_cast<int>(std::floor(position.longitude / 6.0)) + 31;
    if (zone > 60)
        zone = 60;
    const double lon = position.longitude;
    if (exceptions) {
        // Southwest Norway: latitude 60.4, longitude 5.3 falls in zone 31 by the formula and is
        // moved to 32.
        if (band == 17 && zone == 31 && lon >= 3.0)
            zone = 32;
        if (band == 19) {
            // Svalbard: zones 32, 34 and 36 are not used in band X.
            if (zone == 32)
                zone = lon < 9.0 ? 31 : 33;
            else if (zone == 34)
                zone = lon < 21.0 ? 33 : 35;
            else if (zone == 36)
                zone = lon < 33.0 ? 35 : 37;
        }
    }
    m_zone = zone;
    m_band = BandLetters[band];
}

CUTMZone::CUTMZone(const std::string& text, bool flag) : m_flag(flag)
{
    unsigned long number = 0;
    char band = ' ';
    if (text.size() == 2 || text.size() == 3) {
        // Leading blanks are skipped as an unsigned conversion skips them, but
        // the number itself is digits only: strtoul would also take a sign.
        std::size_t start = 0;
        while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start])))
            ++start;
        if (start < text.size() && std::isdigit(static_cast<unsigned char>(text[start]))) {
            char* end = nullptr;
            number = std::strtoul(text.c_str() + start, &end, 10);
            // Exactly one character must follow the digits. Otherwise the band stays blank and
            // set() rejects the text.
            if (end != nullptr && std::strlen(end) == 1)
                band = *end;
        }
    }
    set(static_cast<unsigned>(number), band);
}

CUTMZone::CUTMZone(int zone, char band, bool flag) : m_flag(flag)
{
    set(static_cast<unsigned>(zone), band);
}

// A negative number from the int constructor arrives as a huge unsigned value and fails the range
// test, so the -1 marker is reachable only through setNone().
void CUTMZone::set(unsigned zone, char band)
{
    if (zone >= 1 && zone <= 60 && isBandLetter(band)) {
        m_zone = static_cast<int32_t>(zone);
        m_band = band;
    } else {
        m_zone = 0;
        m_band = ' ';
    }
}

void CUTMZone::clear()
{
    m_zone = 0;
    m_flag = false;
}

// The blank band makes isValid() false and toString() empty, while -1 still tells this state from
// an unset zone.
void CUTMZone::setNone()
{
    m_zone = -1;
    m_band = ' ';
}

std::string CUTMZone::toString() const
{
    if (m_zone == 0 || m_band == ' ')
        return {};
    return std::to_string(m_zone) + m_band;
}

CUTMZone getUTMZone(const CLatLong& position, bool exceptions)
{
    return CUTMZone(position, exceptions);
}
