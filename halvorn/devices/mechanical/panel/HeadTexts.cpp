/*
 * Turns raw numbers a head reports into short display texts; the functions keep no state between
 * calls.
 */
#include "devices/mechanical/panel/HeadTexts.h"

namespace devset {

QString runTimeText(std::uint32_t seconds)
{
    const std::uint32_t hours = seconds / 3600;
    const std::uint32_t days = hours / 24;
    QString bracket;
    // 168 hours still counts in days, so 604800 seconds gives "(7d0h)" and weeks start at 169
    // hours.
    if (hours <= 168) {
        bracket = QStringLiteral("(%1d%2h)").arg(days).arg(hours - 24 * days);
    } else {
        const std::uint32_t weeks = days / 7;
        bracket = QStringLiteral("(%1w%2d)").arg(weeks).arg(days - 7 * weeks);
    }
    return QStringLiteral("%1s ").arg(seconds) + bracket;
}

QString attitudeSerialText(std::uint32_t serial)
{
    if (serial < 999999)
        return QString::number(serial);
    // The last part is padded to two digits: 1000005 becomes "10000-05".
    return QStringLiteral("%1-%2").arg(serial / 100).arg(serial % 100, 2, 10, QLatin1Char('0'));
}

BoardSlot boardSlot(std::uint16_t word)
{
    BoardSlot slot;
    // 7217 is 14 * 512 + 1 * 32 + 17, so it reads as COM, ArcNet and "1 / 17".
    switch (word >> 9) {
    case 7: slot.kind = QStringLiteral("SOAP"); break;
    case 13: slot.kind = QStringLiteral("CPU"); break;
    case 14: slot.kind = QStringLiteral("COM"), slot.lanMode = QStringLiteral("ArcNet"); break;
    case 15: slot.kind = QStringLiteral("COM"), slot.lanMode = QStringLiteral("Ethernet"); break;
    case 16: slot.kind = QStringLiteral("PSU"); break;
    case 19: slot.kind = QStringLiteral("SIB"); break;
    case 33: slot.kind = QStringLiteral("614-2287"), slot.lanMode = QStringLiteral("Ethernet"); break;
    default: slot.kind = QStringLiteral("---"); break;
    }
    slot.versions = QStringLiteral("%1 / %2").arg((word >> 5) & 15).arg(word & 31);
    return slot;
}

} // namespace devset
