/*
 * Swaps the length unit in captions and formats signed angles.
 */
#include "devices/mechanical/panel/PositionTexts.h"

#include "application/geodesy/AngleText.h"

#include <cmath>

namespace devset {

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
    // The magnitude alone is formatted and the sign added afterwards: -0.5 goes in as 0.5, since a
    // whole-degree part of 0 could not carry the minus.
    app::formatAngle(text, std::fabs(degrees), form);
    return degrees < 0.0 ? QStringLiteral("-") + text : text;
}

} // namespace devset
