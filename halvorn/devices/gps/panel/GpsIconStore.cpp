/*
 * Checks a chosen icon file, finds a free name for it in the Charts folder and copies it there.
 * The returned path falls back to the chosen file when folder or copy fails, so only a bad name or
 * a missing file is refused.
 */
#include "devices/gps/panel/GpsIconStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace gpspanel {

bool acceptableIconName(const QString& fileName)
{
    // Two dots in a row are refused anywhere, so "a..png" fails too.
    return !fileName.isEmpty() && !fileName.contains(QLatin1Char('/')) && !fileName.contains(QLatin1Char('\\')) &&
           !fileName.contains(QStringLiteral("..")) && fileName != QStringLiteral(".");
}

IconCopy storeCustomIcon(const QString& chosen, const QString& dataLocation)
{
    IconCopy result;
    QString source = chosen;
    source.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString name = source.mid(source.lastIndexOf(QLatin1Char('/')) + 1);
    if (!acceptableIconName(name) || !QFileInfo(source).isFile()) {
        result.refused = true;
        return result;
    }
    QString folder = QDir::cleanPath(dataLocation + QStringLiteral("/Charts"));
    QString target = folder + QLatin1Char('/') + name;
    // Tested before the name search, which would otherwise find the file itself and copy it to a
    // "_0" name.
    if (QFileInfo(target).absoluteFilePath() == QFileInfo(source).absoluteFilePath()) {
        result.path = target;
        return result;
    }
    if (!QDir(folder).exists() && !QDir().mkpath(folder)) {
        result.path = source;
        return result;
    }
    if (QFileInfo::exists(target)) {
        // Split at the first point: "ship.v2.png" becomes "ship_0.v2.png".
        const int point = name.indexOf(QLatin1Char('.'));
        const QString base = point < 0 ? name : name.left(point);
        const QString suffix = point < 0 ? QString() : name.mid(point + 1);
        for (int n = 0;; ++n) {
            target = folder + QLatin1Char('/') + base + QLatin1Char('_') + QString::number(n) +
                     (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
            if (!QFileInfo::exists(target))
                break;
        }
    }
    result.path = QFile::copy(source, target) ? target : source;
    return result;
}

} // namespace gpspanel
