/*
 * Derives the archive's path from the recorded files' names, and the settings file's path from the
 * archive's. The time is passed in by the caller, so one reading can serve both names.
 */
#include "logger/LogSetNaming.h"

#include <QDir>
#include <QFileInfo>

namespace gui {

QString logSetName(const std::vector<std::string>& files, const QDateTime& localNow)
{
    QString folder;
    QString name;
    for (const std::string& file : files) {
        const QFileInfo info(QString::fromStdString(file));
        // For "data_7.dat" the base name is "data_7"; cutting the five characters of "data_"
        // leaves "7" and gives "/log_7.vqf".
        if (info.suffix() == QLatin1String("dat") && info.completeBaseName().startsWith(QLatin1String("data_")))
            name = QStringLiteral("/log_") + info.completeBaseName().mid(5) + QStringLiteral(".vqf");
        if (info.suffix() == QLatin1String("cfg"))
            folder = info.absolutePath();
    }
    QString result = folder + name;
    // The folder comes from the cfg file. Without one, "/log_7.vqf" alone would point at the root,
    // so a dated name beside an absolute path replaces it.
    if (result.isEmpty() || folder.isEmpty()) {
        for (const std::string& file : files) {
            const QFileInfo info(QString::fromStdString(file));
            if (info.isAbsolute()) {
                result = info.absolutePath() + QStringLiteral("/log_") +
                         localNow.toString(QStringLiteral("yyyy-MM-dd_HHmmss")) + QStringLiteral(".vqf");
                break;
            }
        }
    }
    return result;
}

QString settingsSnapshotPath(const QString& setName, const QDateTime& localNow)
{
    return QFileInfo(setName).path() + QDir::separator() + QStringLiteral("settings_") +
           localNow.time().toString(QStringLiteral("HHmmss")) + QStringLiteral(".xml");
}

} // namespace gui
