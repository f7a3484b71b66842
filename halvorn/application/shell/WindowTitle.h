#pragma once
// The main window's title: the project name, the application name, the marks
// of the minified and untethered modes, and the mark of an uncertified build.

#include <QString>

namespace app {

// Whether this machine runs a certified build: only the exact text "False" in
// the machine-wide value "Data/Certified" makes it uncertified; an absent
// value counts as certified.
bool readCertification();

// GUI thread: reads the run-mode flags. A certified build clears the
// developer-mode flag, since it never runs in developer mode.
QString mainWindowTitle(const QString& projectName, bool certified);

} // namespace app
