#include "core/SatelliteDecoder.h"

#include "core/NmeaFields.h"

namespace echowright {

namespace {

// A whole number within [low, high]; an empty field reads as 0 when allowed.
bool readWhole(std::string_view text, int32_t low, int32_t high, bool emptyAllowed, int32_t& out)
{
    FieldValue value;
    if (!readNumber(text, value))
        return false;
    if (!value.present) {
        out = 0;
        return emptyAllowed;
    }
    if (value.value < low || value.value > high || value.value != static_cast<int32_t>(value.value))
        return false;
    out = static_cast<int32_t>(value.value);
    return true;
}

// GSA: mode, fix type, twelve satellite ids, PDOP, HDOP, VDOP (NMEA 4.1 adds a system id).
bool readGsa(const NmeaSentence& s, SatelliteFields& out)
{
    if (s.fields.size() < 17)
        return false;
    out.kind = SatelliteFields::Status;
    if (!readWhole(s.field(1), 1, 3, true, out.fixType))
        return false;
    for (size_t i = 2; i < 14; ++i) {
        int32_t id = 0;
        if (!readWhole(s.field(i), 1, 999, true, id))
            return false;
        if (id != 0)
            ++out.used;
    }
    FieldValue hdop;
    if (!readNumber(s.field(15), hdop) || (hdop.present && hdop.value < 0))
        return false;
    out.hdopValid = hdop.present;
    out.hdop = hdop.value;
    return true;
}

// GSV: sentence count, sentence number, satellites in view, then up to four
// groups of id, elevation, azimuth and signal-to-noise ratio.
bool readGsv(const NmeaSentence& s, SatelliteFields& out)
{
    out.kind = SatelliteFields::InView;
    if (s.fields.size() < 3 || !readWhole(s.field(0), 1, 9, false, out.sentenceCount) ||
        !readWhole(s.field(1), 1, out.sentenceCount, false, out.sentenceNumber) ||
        !readWhole(s.field(2), 0, 99, false, out.inView))
        return false;
    for (size_t first = 3; first + 4 <= s.fields.size() && out.count < 4; first += 4) {
        SatelliteFields::Satellite satellite;
        if (!readWhole(s.field(first), 1, 999, false, satellite.id) ||
            !readWhole(s.field(first + 1), -90, 90, true, satellite.elevationDeg) ||
            !readWhole(s.field(first + 2), 0, 359, true, satellite.azimuthDeg) ||
            !readWhole(s.field(first + 3), 0, 99, true, satellite.snr))
            return false;
        out.satellites[out.count++] = satellite;
    }
    return true;
}

} // namespace

bool isSatelliteSentence(std::string_view formatter) { return formatter == "GSA" || formatter == "GSV"; }

std::optional<SatelliteFields> decodeSatellites(const NmeaSentence& sentence)
{
    SatelliteFields fields;
    const bool ok = sentence.formatter == "GSA" ? readGsa(sentence, fields)
                    : sentence.formatter == "GSV" ? readGsv(sentence, fields)
                                                  : false;
    if (!ok)
        return std::nullopt;
    return fields;
}

} // namespace echowright
