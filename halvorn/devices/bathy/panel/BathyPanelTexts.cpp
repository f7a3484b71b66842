/*
 * Turns raw counters and packed identity words into short panel texts; each function is a plain
 * conversion that shares no state with the others.
 */
#include "devices/bathy/panel/BathyPanelTexts.h"

namespace bathy {

QString runTimeText(std::uint32_t s)
{
    const std::uint32_t h = s / 3600;
    const std::uint32_t d = h / 24;
    // 168 h still reads 7d0h; from 169 h the text becomes 1w0d and the remaining hours are
    // dropped.
    if (h <= 168)
        return QStringLiteral("%1s (%2d%3h)").arg(s).arg(d).arg(h - 24 * d);
    const std::uint32_t w = d / 7;
    return QStringLiteral("%1s (%2w%3d)").arg(s).arg(w).arg(d - 7 * w);
}

QString boardLabel(std::uint16_t identity)
{
    // The top seven bits pick the label: 6764 / 512 is 13, so CPU, and boardRevision reads 3 / 12
    // from the lower nine.
    switch (identity / 512) {
    case 7: return QStringLiteral("SOAP");
    case 13: return QStringLiteral("CPU");
    case 14:
    case 15: return QStringLiteral("COM");
    case 16: return QStringLiteral("PSU");
    case 19: return QStringLiteral("SIB");
    case 33: return QStringLiteral("614-0720");
    default: return QStringLiteral("---");
    }
}

QString boardRevision(std::uint16_t identity)
{
    return QStringLiteral("%1 / %2").arg((identity / 32) % 16).arg(identity % 32);
}

QString v7FirmwareText(std::uint8_t versionCode, std::uint8_t fpgaByte17, std::uint8_t fpgaByte8)
{
    QString hex = QStringLiteral("%1").arg(fpgaByte8, 2, 16, QLatin1Char('0')).toUpper();
    // 0x0A becomes A; a zero byte loses both digits and leaves empty brackets.
    while (hex.startsWith(QLatin1Char('0')))
        hex.remove(0, 1);
    return QStringLiteral("S%1 F%2[%3]").arg(versionCode).arg(fpgaByte17).arg(hex);
}

} // namespace bathy
