/*
 * Works out the receiver's state at a given time from the start alone, without stepping, so epochs
 * can be asked for in any order and do not build up error.
 */
#include "NmeaTrack.h"

#include <cmath>

namespace nmeasim {

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kMinutesPerDegree = 60.0;
}

NmeaTrack::NmeaTrack(TrackStart start) : m_start(std::move(start)) {}

Epoch NmeaTrack::at(std::int64_t elapsedMs) const
{
    Epoch epoch;
    // Summed in hundredths so that they carry into the seconds: 1500 ms adds 150, one second and
    // 50 hundredths.
    const std::int64_t totalCs = m_start.utcSeconds * 100 + elapsedMs / 10;
    epoch.utcSeconds = totalCs / 100;
    epoch.centiseconds = static_cast<int>(totalCs % 100);
    const double hours = static_cast<double>(elapsedMs) / 3600000.0;
    const double distanceNm = m_start.speedKnots * hours;
    const double course = m_start.courseDeg * kPi / 180.0;
    epoch.latitudeDeg = m_start.latitudeDeg + distanceNm * std::cos(course) / kMinutesPerDegree;
    const double latitude = epoch.latitudeDeg * kPi / 180.0;
    // A degree of longitude shrinks with the cosine of the latitude.
    epoch.longitudeDeg = m_start.longitudeDeg + distanceNm * std::sin(course) / (kMinutesPerDegree * std::cos(latitude));
    epoch.altitudeM = m_start.altitudeM;
    epoch.speedKnots = m_start.speedKnots;
    epoch.courseDeg = m_start.courseDeg;
    epoch.headingDeg = m_start.headingDeg;
    epoch.hdop = m_start.hdop;
    epoch.satellites = m_start.satellites;
    return epoch;
}

} // namespace nmeasim
