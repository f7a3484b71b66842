#pragma once
// The crash marker in the user's settings store: "application_open" is true
// while the program runs and false after a clean exit, so a start that finds
// it still true knows the previous run ended without closing properly. The
// marker is written by the disk worker (app::store::writeLater).

#include <QDateTime>
#include <QString>

namespace mainwindow {

// What the store knows of the run before this one: its log file and when it
// started, either unknown (empty, invalid) for a run that kept none.
struct PreviousRun {
    QString log;
    QDateTime started;
};

// Read before this run notes its own (noteThisRun).
PreviousRun previousRun();
// This run's log (empty: none is kept) and its start, for the next start.
void noteThisRun(const QString& log);

// Reads and updates the marker at start: true when the crash warning is due
// (the marker is then left as it is). The very first start only records
// "application_has_run". In the minified and untethered modes (`minified`)
// no warning is due and the marker is set.
bool startCrashMarker(bool minified);

// A clean exit.
void clearCrashMarker();

// The warning's text: what is known of the run that did not close, and
// where its log is.
QString crashWarningText(const PreviousRun& run);

} // namespace mainwindow
