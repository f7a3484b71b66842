/*
 * Converts between decimal degrees and degree, minute and second parts, and builds coordinate
 * texts from them. The sign is kept apart from the digits in two ways: formatAngle puts a minus in
 * front, while formatLatLong passes magnitudes to formatOne and turns the sign into a hemisphere
 * letter.
 */
#include "application/geodesy/AngleText.h"

#include <cmath>

namespace app {
namespace {

const QChar degreeSign(0x00B0);

// The result keeps the sign of its argument, so the callers here pass magnitudes only.
double fraction(double value) { return value - std::trunc(value); }

QString fixed(double value, int decimals) { return QString::number(value, 'f', decimals); }

QString formatOne(double magnitude, int form, const QString& letter)
{
    switch (form) {
    case 0:
        return fixed(magnitude, 6) + letter;
    case 1:
        return QString::number(int(magnitude)) + degreeSign + fixed(fraction(magnitude) * 60.0, 4) + "'" + letter;
    default: {
        int d = 0;
        int m = 0;
        double s = 0.0;
        splitDegMinSec(magnitude, d, m, s);
        return QString::number(d) + degreeSign + QString::number(m) + "'" + fixed(s, 3) + "\"" + letter;
    }
    }
}

} // namespace

double degMinToDegrees(int degrees, double minutes)
{
    // Minutes count away from zero: -12 and 30 give -12.5, not -11.5. An int has no negative zero,
    // so 0 degrees takes the adding branch.
    return degrees < 0 ? degrees - minutes / 60.0 : degrees + minutes / 60.0;
}

double degMinSecToDegrees(int degrees, int minutes, double seconds)
{
    const double rest = minutes / 60.0 + seconds / 3600.0;
    return degrees < 0 ? degrees - rest : degrees + rest;
}

void splitDegMinSec(double value, int& degrees, int& minutes, double& seconds)
{
    // The sign is dropped, so a caller that needs it must keep it: -12.5125 gives 12, 30 and about
    // 45.
    const double a = std::fabs(value);
    degrees = int(a);
    const double m = fraction(a) * 60.0;
    minutes = int(m);
    seconds = fraction(m) * 60.0;
}

void formatAngle(QString& text, double value, int form)
{
    const double m = fraction(std::fabs(value)) * 60.0;
    // The sign goes with the whole text: within a degree of 0 the whole degrees
    // alone would lose it, and with it the hemisphere.
    const QString sign = value < 0.0 ? QStringLiteral("-") : QString();
    const int degrees = int(std::fabs(value));
    switch (form) {
    case 0:
        text = fixed(value, 6);
        break;
    case 1:
        text = QStringLiteral("%1%2%3%4").arg(sign).arg(degrees).arg(degreeSign).arg(fixed(m, 4));
        break;
    case 2:
        text = QStringLiteral("%1%2%3%4'%5\"")
                   .arg(sign)
                   .arg(degrees)
                   .arg(degreeSign)
                   .arg(int(m))
                   .arg(fixed(fraction(m) * 60.0, 3));
        break;
    default:
        break;
    }
}

void formatLatLong(QString& latText, QString& longText, const CLatLong& position, int form)
{
    // Tested first because formatOne's default branch would print any other number as form 2.
    if (form < 0 || form > 2)
        return;
    // Zero counts as north here and as east below.
    latText = formatOne(std::fabs(position.latitude()), form, position.latitude() >= 0.0 ? "N" : "S");
    longText = formatOne(std::fabs(position.longitude()), form, position.longitude() >= 0.0 ? "E" : "W");
}

} // namespace app
