/*
 * Formats the parts of a status line from plain values and joins them; no state is kept between
 * calls. Coordinates go through number, which pads to a minimum width, and lengths are first
 * converted to the chosen unit system. An empty text stands for a part with nothing to show.
 */
#include "views/StatusLineFormat.h"

#include "application/units/Units.h"

#include <QLocale>

#include <cmath>

namespace mainwindow {
namespace statusline {

namespace {

const QString numberWithSuffix = QStringLiteral("%1%2");

// The width covers the digits without the suffix: 1.5 with width 9 and 2 decimals becomes five
// spaces, "1.50" and the suffix. Longer numbers are not cut.
QString number(double value, int width, int decimals, const QString& suffix)
{
    return numberWithSuffix.arg(value, width, 'f', decimals, QLatin1Char(' ')).arg(suffix);
}

double displayLength(double metres, int unitSystem)
{
    return units::convertFromMetric(unitSystem, units::length, metres);
}

QString lengthSuffix(int unitSystem)
{
    return units::unitSuffixFor(unitSystem, units::length);
}

QString xyz(const QString& x, const QString& y, const QString& z)
{
    return QStringLiteral("X: ") + x + QStringLiteral(" Y: ") + y + QStringLiteral(" Z: ") + z;
}

} // namespace

QString viewCoordinateText(const QVector3D& metres, int unitSystem)
{
    // Exactly zero on all three axes counts as no coordinate; one nonzero axis is enough to show
    // all of them.
    if (metres.x() == 0.0f && metres.y() == 0.0f && metres.z() == 0.0f)
        return QString();
    const QString suffix = lengthSuffix(unitSystem);
    return xyz(number(displayLength(metres.x(), unitSystem), 9, 2, suffix),
               number(displayLength(metres.y(), unitSystem), 9, 2, suffix),
               number(displayLength(metres.z(), unitSystem), 9, 2, suffix));
}

QString geoPositionText(const QVector3D& position, int unitSystem)
{
    const double x = position.x();
    // The size of x alone picks the format for both x and y: 500000 is shown as "500000.00E"
    // padded for width 16, 12.5 as "12.50000E" for width 12. Exactly 999 still gets five decimals.
    // The unit system affects z only.
    const bool metric = x > 999.0 || x < -999.0;
    const int width = metric ? 16 : 12;
    const int decimals = metric ? 2 : 5;
    return xyz(number(x, width, decimals, QStringLiteral("E")),
               number(position.y(), width, decimals, QStringLiteral("N")),
               number(displayLength(position.z(), unitSystem), 7, 2, lengthSuffix(unitSystem)));
}

QString presetCoordinateText(const QString& first, const QString& second)
{
    // Texts longer than 12 characters are kept whole.
    return first.rightJustified(12, QLatin1Char(' ')) + QLatin1Char(' ') + second.rightJustified(12, QLatin1Char(' '));
}

QString dateTimeText(const QDateTime& now)
{
    if (!now.time().isValid())
        return QString();
    // The day's name in English whatever the locale, as the rest of the line.
    return QLocale::c().toString(now, QStringLiteral("ddd dd/MM/yyyy hh:mm:ss"));
}

// The result runs from 1 to 1000 and is never 0: at 250 ms it is 750, and on a full second it is
// 1000. An invalid time also gives 1000.
int msecsToNextSecond(const QDateTime& now)
{
    return now.time().isValid() ? 1000 - now.time().msec() : 1000;
}

QString statusLine(const QString& information, const QString& coordinate, const QString& dateTime)
{
    const QString gap = QStringLiteral("    ");
    return information + gap + coordinate + gap + dateTime;
}

QString statusLine(const QString& pingsLost, const QString& information, const QString& coordinate,
                   const QString& dateTime)
{
    const QString rest = statusLine(information, coordinate, dateTime);
    return pingsLost.isEmpty() ? rest : pingsLost + QStringLiteral("    ") + rest;
}

QString pingsLostText(const QString& sonar, uint count)
{
    // One pass: a "%1" in the sonar's name is text, not a place for the count.
    return QStringLiteral("%1 pings lost: %2").arg(sonar, QString::number(count));
}

// A negative lost count means there is none to show, whereas 0 is shown. With 2 lost and 3 not
// drawn the text ends in "pings lost: 2, not drawn: 3"; with -1 and 0 it is empty.
QString pingsText(const QString& sonar, qint64 lost, quint64 notDrawn)
{
    // Has to come before the cast to uint, which would turn a negative count into a huge one.
    if (lost < 0)
        return notDrawn > 0 ? QStringLiteral("%1 pings not drawn: %2").arg(sonar).arg(notDrawn) : QString();
    const QString text = pingsLostText(sonar, static_cast<uint>(lost));
    // arg applies to the appended literal alone, so a "%1" in the sonar's name stays untouched.
    return notDrawn > 0 ? text + QStringLiteral(", not drawn: %1").arg(notDrawn) : text;
}

} // namespace statusline
} // namespace mainwindow
