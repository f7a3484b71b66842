#include "devices/compass/records/AhrsInfoLine.h"

#include <QStringList>

namespace gui {

bool isAhrsInfoLine(const QString& line) { return line.contains(QLatin1String("ahrs_info")); }

std::optional<AhrsInfo> parseAhrsInfo(const QString& line)
{
    const QStringList fields = line.split(QLatin1Char(','), Qt::KeepEmptyParts);
    if (fields.size() < 5)
        return std::nullopt;
    AhrsInfo info;
    info.sensorName = fields[1];
    info.serialNumber = fields[2];
    info.firmware = fields[3];
    bool number = false;
    const ushort bits = fields[4].toUShort(&number, 10);
    info.selfTest = number ? bits : 0;
    return info;
}

QString rawLineForDisplay(const QString& line)
{
    QString cleaned;
    cleaned.reserve(line.size());
    bool ascii = true;
    for (const QChar c : line) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\t') || c == QLatin1Char('\r'))
            continue;
        if (c.unicode() > 0x7F)
            ascii = false;
        cleaned.append(c);
    }
    return ascii ? cleaned : QStringLiteral("< Non-ASCII input string received >");
}

} // namespace gui
