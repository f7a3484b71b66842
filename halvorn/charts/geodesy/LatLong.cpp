/*
 * Checks a latitude and longitude pair before storing it, so a rejected pair leaves the position
 * unchanged.
 */
#include "charts/geodesy/LatLong.h"

namespace {
// Comparisons are written so that NaN fails them.
bool validPair(double lat, double lon)
{
    // Longitude 180 fails; that meridian is written as -180, which gives it a single value.
    return lat >= -90.0 && lat <= 90.0 && lon >= -180.0 && lon < 180.0;
}
} // namespace

bool CLatLong::isValid() const
{
    return validPair(latitude, longitude);
}

bool CLatLong::isInUTMRange() const
{
    // Latitude -80 is inside and 84 is outside.
    return latitude >= -80.0 && latitude < 84.0 && longitude >= -180.0 && longitude < 180.0;
}

bool CLatLong::set(double lat, double lon, double h)
{
    if (!validPair(lat, lon))
        return false;
    latitude = lat;
    longitude = lon;
    height = h;
    return true;
}

bool CLatLong::setLatLong(double lat, double lon)
{
    if (!validPair(lat, lon))
        return false;
    latitude = lat;
    longitude = lon;
    return true;
}
