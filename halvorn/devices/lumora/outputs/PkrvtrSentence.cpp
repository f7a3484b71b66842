#include "devices/lumora/outputs/PkrvtrSentence.h"

#include <cstdio>

namespace gui::lumora {

QString trackingText(unsigned deviceId, bool transmitting, const std::optional<TrackedTargetText>& target)
{
    const TrackedTargetText values = target.value_or(TrackedTargetText {});
    return QStringLiteral("%1,%2,%3,%4,%5,%6,%7")
        .arg(deviceId)
        .arg(transmitting ? 1 : 0)
        .arg(target ? 1 : 0)
        .arg(values.x, 0, 'f', 2)
        .arg(values.y, 0, 'f', 2)
        .arg(values.sizeA, 0, 'f', 2)
        .arg(values.sizeB, 0, 'f', 2);
}

std::string nmeaChecksumHex(const std::string& sentence)
{
    std::size_t i = (!sentence.empty() && sentence[0] == '$') ? 1 : 0;
    unsigned char sum = 0;
    for (; i < sentence.size() && sentence[i] != '*'; ++i)
        sum ^= static_cast<unsigned char>(sentence[i]);
    if (sum & 0x80)
        return {};   // no NMEA sentence: its characters are 7-bit
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02X", sum);
    return digits;
}

std::string pkrvtrSentence(const QDateTime& localTime, const QString& text)
{
    QString stamp = localTime.toString(QStringLiteral("ddMMyyyy,HHmmss.zzz"));
    stamp.chop(2);   // tenths of a second
    const std::string body = (QStringLiteral("PKRVTR,") + stamp + QLatin1Char(',') + text).toStdString();
    return '$' + body + '*' + nmeaChecksumHex('$' + body) + "\r\n";
}

} // namespace gui::lumora
