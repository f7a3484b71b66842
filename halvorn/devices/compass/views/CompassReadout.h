#pragma once
// The heading as the compass view writes it: one decimal, where a heading
// that rounds up to a full turn reads as north.
#include <QString>

namespace compass {

inline QString headingReadout(double degrees)
{
    const QString text = QString::number(degrees, 'f', 1);
    return text == QLatin1String("360.0") ? QStringLiteral("0.0") : text;
}

} // namespace compass
