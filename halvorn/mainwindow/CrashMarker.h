#pragma once
// The crash marker in the user's settings store: "application_open" is true
// while the program runs and false after a clean exit, so a start that finds
// it still true knows the previous run ended without closing properly. The
// marker is written by the disk worker (app::store::writeLater).

#include <QString>

namespace mainwindow {

// Reads and updates the marker at start: true when the crash warning is due
// (the marker is then left as it is). The very first start only records
// "application_has_run". In the minified and untethered modes (`minified`)
// no warning is due and the marker is set.
bool startCrashMarker(bool minified);

// A clean exit.
void clearCrashMarker();

// The warning's text, with advice that applies to this platform.
QString crashWarningText();

} // namespace mainwindow
