/*
 * Opens a log file for this run and sends the System and Data channels to it. The file is tried
 * before a sink is attached, so a failure returns an empty path and attaches none. Older logs are
 * trimmed on the disk worker.
 */
#include "mainwindow/RunLog.h"

#include "application/threading/DiskWork.h"

#include <logger/Log.h>
#include <logger/Logger.h>

#include <boost/log/utility/setup/common_attributes.hpp>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <fstream>

namespace mainwindow {

namespace {

// Used both to name the file and to find old ones; logs named with an earlier prefix or suffix
// would no longer be trimmed.
const QString kPrefix = QStringLiteral("halvorn-");
const QString kSuffix = QStringLiteral(".log");

} // namespace

QString startRunLog()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/logs");
    if (!QDir().mkpath(folder)) {
        SYS_LOG(warning) << "No folder for the program's log: " << folder.toStdString();
        return {};
    }
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString path = folder + QLatin1Char('/') + kPrefix + stamp + kSuffix;
    // A second start within the same second gets the ending -2, a third one -3.
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = folder + QLatin1Char('/') + kPrefix + stamp + QLatin1Char('-') + QString::number(n) + kSuffix;
    // Opening for append creates the file and shows that it can be written; the temporary stream
    // closes at once.
    if (!std::ofstream(path.toStdString(), std::ios::out | std::ios::app)) {
        SYS_LOG(warning) << "The program's log cannot be written: " << path.toStdString();
        return {};
    }
    // The records' times, in the file and on standard error alike.
    boost::log::add_common_attributes();
    for (const logger::Channel channel : {logger::Channel::System, logger::Channel::Data})
        logger::addFileSink(path.toStdString(), logger::channelName(channel), logger::severity_level::info);
    // The names sort by their start: the oldest go first.
    app::diskwork::post([folder] {
        QStringList logs = QDir(folder).entryList({kPrefix + QStringLiteral("*") + kSuffix}, QDir::Files, QDir::Name);
        // With 12 logs in the folder, the first two names are removed.
        while (logs.size() > kKeptRunLogs)
            QFile::remove(folder + QLatin1Char('/') + logs.takeFirst());
    });
    return path;
}

} // namespace mainwindow
