/*
 * Joins the tracking fields with commas and fixed decimals, then wraps that text in a time-stamped
 * serial sentence with a checksum.
 */
#include "devices/lumora/outputs/PkrvtrSentence.h"

#include "charts/geometry/GeoHelpers.h"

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

std::string pkrvtrSentence(const QDateTime& localTime, const QString& text)
{
    // The format gives three millisecond digits and the chop drops two, so 09:05:04.321 becomes
    // 090504.3, cut rather than rounded.
    QString stamp = localTime.toString(QStringLiteral("ddMMyyyy,HHmmss.zzz"));
    stamp.chop(2);   // tenths of a second
    const std::string body = (QStringLiteral("PKRVTR,") + stamp + QLatin1Char(',') + text).toStdString();
    return '$' + body + '*' + ::nmeaChecksum('$' + body) + "\r\n";
}

} // namespace gui::lumora
