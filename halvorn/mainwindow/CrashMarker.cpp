/*
 * Tells a start how the previous run ended, from a few values kept in the settings store, and
 * words the warning shown for it. The open flag is set at the start and put back by
 * clearCrashMarker, while the log and start time give the warning its details. Because noteThisRun
 * overwrites the keys previousRun reads, calling them in the other order would make the warning
 * describe the running program itself.
 */
#include "mainwindow/CrashMarker.h"

#include "application/settings/StoreWrites.h"

#include <QCoreApplication>

namespace mainwindow {
namespace {
const QString kHasRun = QStringLiteral("application_has_run");
const QString kOpen = QStringLiteral("application_open");
const QString kLog = QStringLiteral("application_log");
const QString kStarted = QStringLiteral("application_started");
} // namespace

PreviousRun previousRun()
{
    PreviousRun run;
    run.log = app::store::value(kLog).toString();
    run.started = app::store::value(kStarted).toDateTime();
    return run;
}

void noteThisRun(const QString& log)
{
    app::store::writeLater({{kLog, log.isEmpty() ? QVariant() : QVariant(log)},
                            {kStarted, QDateTime::currentDateTimeUtc()}});
}

// The marker's writes go to the disk worker (the program's exit waits for
// it); a read sees what was handed over before.
bool startCrashMarker(bool minified)
{
    if (!app::store::contains(kHasRun)) {
        app::store::writeLater({{kHasRun, true}});
        return false;
    }
    // A missing flag counts as open. The very first start returns above without setting it, so if
    // that run dies before clearCrashMarker, the second start finds the default true and warns.
    if (app::store::value(kOpen, true).toBool() && !minified)
        return true;
    app::store::writeLater({{kOpen, true}});
    return false;
}

void clearCrashMarker()
{
    app::store::writeLater({{kOpen, false}});
}

QString crashWarningText(const PreviousRun& run)
{
    const auto tr = [](const char* text) { return QCoreApplication::translate("MainWindow", text); };
    // A start time that was not stored reads as invalid.
    QString text = run.started.isValid()
                       ? tr("Halvorn did not close properly the last time it ran (started %1 UTC).")
                             .arg(run.started.toUTC().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")))
                       : tr("Halvorn did not close properly the last time it ran.");
    text += QLatin1Char(' ') + tr("It ended without closing, as a crash, a forced stop or a loss of power ends it.");
    text += QStringLiteral("\n\n");
    text += run.log.isEmpty()
                ? tr("No log of that run was kept.")
                : tr("Its log, up to its last record, is kept in:\n%1").arg(run.log);
    text += QStringLiteral("\n\n") +
            tr("If this happens again, please send that log to Vellmora support with a word of what was being done "
               "when it ended.");
    return text;
}

} // namespace mainwindow
