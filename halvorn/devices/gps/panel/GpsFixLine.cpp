/*
 * Merges the flagged fields of each record into m_shown and prints the merged values as one line,
 * so what a record leaves out shows its last valid value.
 */
#include "devices/gps/panel/GpsFixLine.h"

#include <QDateTime>

#include <cstdio>

namespace gpspanel {

QString GpsFixLine::take(const VQF::GpsDataRecord& r)
{
    using Rec = VQF::GpsDataRecord;
    if (r.flags & Rec::LatitudeValid)
        m_shown.latitudeDeg = r.latitudeDeg;
    if (r.flags & Rec::LongitudeValid)
        m_shown.longitudeDeg = r.longitudeDeg;
    // Easting and northing share one flag, so the pair changes together and never mixes two
    // positions.
    if (r.flags & Rec::GridPositionValid) {
        m_shown.easting = r.easting;
        m_shown.northing = r.northing;
    }
    if (r.flags & Rec::HeadingValid)
        m_shown.headingDeg = r.headingDeg;
    if (r.flags & Rec::CourseValid)
        m_shown.courseDeg = r.courseDeg;
    if (r.flags & Rec::SpeedValid)
        m_shown.speedKnots = r.speedKnots;
    if (r.flags & Rec::TimeValid)
        m_shown.fixTime = r.fixTime;
    char text[256];
    // snprintf cuts the text at 255 characters and still ends it. The bracket opened here is
    // closed in the return below.
    std::snprintf(text, sizeof text,
                  "GPS Fix (Lat = %.6f, Lon = %.6f, E = %.2f, N = %.2f, heading = %.2f, Cog = %.2f, Sog = %.2f",
                  m_shown.latitudeDeg, m_shown.longitudeDeg, m_shown.easting, m_shown.northing, m_shown.headingDeg,
                  m_shown.courseDeg, m_shown.speedKnots);
    // Labelled UTC, so shown in UTC.
    const QString time =
        QDateTime::fromSecsSinceEpoch(m_shown.fixTime, Qt::UTC).toString(QStringLiteral("hh:mm:ss"));
    // Only the time of day is shown: a fixTime of 3661 prints 01:01:01.
    return QString::fromLatin1(text) + QStringLiteral(", UTC Time = ") + time + QLatin1Char(')');
}

} // namespace gpspanel
