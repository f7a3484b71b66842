/*
 * Formats numbers for the panels and reads one form back: attitudeSerialFromText undoes the dashed
 * form that attitudeSerialText writes.
 */
#include "devices/positioning/panel/PanelTexts.h"

#include <QRegularExpression>

#include <limits>

namespace positioning {

QString runTimeText(std::uint32_t seconds)
{
    // Integer division drops the remainder. 604800 s are 168 hours and give (7d0h); one hour more
    // switches to weeks and gives (1w0d).
    const std::uint32_t hours = seconds / 3600;
    const std::uint32_t days = hours / 24;
    const QString bracket = hours <= 168 ? QStringLiteral("(%1d%2h)").arg(days).arg(hours - 24 * days)
                                         : QStringLiteral("(%1w%2d)").arg(days / 7).arg(days - 7 * (days / 7));
    return QString::number(seconds) + QStringLiteral("s ") + bracket;
}

QString hexNoLeadingZeros(std::uint8_t value)
{
    return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper().remove(QRegularExpression("^[0]*"));
}

QString hex8(std::uint32_t value) { return QStringLiteral("%1").arg(value, 8, 16, QLatin1Char('0')); }

QString attitudeSerialText(std::uint32_t serial)
{
    if (serial < 999999)
        return QString::number(serial);
    // The last two digits become the part after the dash, so 999999 gives 9999-99.
    return QString::number(serial / 100.0, 'f', 2).replace('.', '-');
}

std::optional<std::uint32_t> attitudeSerialFromText(const QString& text)
{
    static const QRegularExpression form(QStringLiteral("^([0-9]{1,8})[.-]([0-9]{2})$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    // Ten digits at most, so the sum fits a qint64. The largest text accepted is 21474836-47.
    const qint64 serial = m.captured(1).toLongLong() * 100 + m.captured(2).toLongLong();
    if (serial > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::uint32_t>(serial);
}

} // namespace positioning
