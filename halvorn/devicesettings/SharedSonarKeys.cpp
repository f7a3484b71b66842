/*
 * Moves parts of a head's parameter block between memory and a settings node, and reads a position
 * reference and a position back, through the caller's reader or writer. The put and read functions
 * for the head come in pairs whose key strings must stay identical, since a key changed on one
 * side would no longer be found by the other. No range checks are added here.
 */
#include "devicesettings/SharedSonarKeys.h"

#include "application/records/SettingsNode.h"

namespace devset {

void putFrequencies(NodeWriter& w, const ParamsBInfo& head)
{
    w.put("txN_loFreq", head.txLoFrequency);
    w.put("txN_hiFreq", head.txHiFrequency);
    w.put("rxN_loFreq", head.rxLoFrequency);
    w.put("rxN_hiFreq", head.rxHiFrequency);
}

void readFrequencies(const NodeReader& r, ParamsBInfo& head)
{
    r.read("txN_loFreq", head.txLoFrequency);
    r.read("txN_hiFreq", head.txHiFrequency);
    r.read("rxN_loFreq", head.rxLoFrequency);
    r.read("rxN_hiFreq", head.rxHiFrequency);
}

void putGainsAndSlopes(NodeWriter& w, const ParamsBInfo& head)
{
    w.put("ad_spanLo", head.adSpanLo);
    w.put("ad_spanHi", head.adSpanHi);
    w.put("ad_lowLo", head.adLowLo);
    w.put("ad_lowHi", head.adLowHi);
    w.put("gainLo", head.gainLo);
    w.put("gainHi", head.gainHi);
    w.put("slopeLo", head.slopeLo);
    w.put("slopeHi", head.slopeHi);
    w.put("slope_delayLo", head.slopeDelayLo);
    w.put("slope_delayHi", head.slopeDelayHi);
}

void readGainsAndSlopes(const NodeReader& r, ParamsBInfo& head)
{
    r.read("ad_spanLo", head.adSpanLo);
    r.read("ad_spanHi", head.adSpanHi);
    r.read("ad_lowLo", head.adLowLo);
    r.read("ad_lowHi", head.adLowHi);
    r.read("gainLo", head.gainLo);
    r.read("gainHi", head.gainHi);
    r.read("slopeLo", head.slopeLo);
    r.read("slopeHi", head.slopeHi);
    r.read("slope_delayLo", head.slopeDelayLo);
    r.read("slope_delayHi", head.slopeDelayHi);
}

std::int32_t readPositionReference(const NodeReader& r, std::int32_t current)
{
    if (r.child("useFixedReference_on")) {
        // The older key decides by being present: if its value does not convert, fixed stays false
        // and the result is 0, without a look at position_reference.
        bool fixed = false;
        r.read("useFixedReference_on", fixed);
        return fixed ? 1 : 0;
    }
    r.read("position_reference", current);
    return current;
}

void readPosition(const NodeReader& r, const char* latitudeKey, const char* longitudeKey, app::CLatLong& position)
{
    // Starting from the current values lets either key be missing on its own: with only a latitude
    // stored, the old longitude stays.
    double latitude = position.latitude();
    double longitude = position.longitude();
    r.read(latitudeKey, latitude);
    r.read(longitudeKey, longitude);
    // The altitude has no key here, so it is carried over from the old position.
    position = app::CLatLong(latitude, longitude, position.altitude());
}

} // namespace devset
