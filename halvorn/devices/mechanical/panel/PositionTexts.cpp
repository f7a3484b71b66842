#include "devices/mechanical/panel/PositionTexts.h"

#include "application/geodesy/AngleText.h"

#include <cmath>

namespace devset {

bool isUtmZoneDesignator(const QString& text)
{
    if (text.size() < 2)
        return false;
    int digits = 0;
    while (digits < text.size() && text.at(digits).isDigit())
        ++digits;
    if (digits == 0 || digits != text.size() - 1)
        return false;
    const int zone = text.left(digits).toInt();
    const QChar band = text.at(digits).toUpper();
    return zone >= 1 && zone <= 60 && band >= QLatin1Char('C') && band <= QLatin1Char('X') &&
           band != QLatin1Char('I') && band != QLatin1Char('O');
}

QString withLengthUnits(QString text, units::UnitSystem system)
{
    const QString metric = QStringLiteral("(%1)").arg(units::unitSuffixFor(units::metric, units::length));
    const QString imperial = QStringLiteral("(%1)").arg(units::unitSuffixFor(units::imperial, units::length));
    if (system == units::imperial)
        text.replace(metric, imperial);
    else
        text.replace(imperial, metric);
    return text;
}

QString angleText(double degrees, int form)
{
    QString text;
    app::formatAngle(text, std::fabs(degrees), form);
    return degrees < 0.0 ? QStringLiteral("-") + text : text;
}

} // namespace devset
