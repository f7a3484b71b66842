#pragma once
// Reads the command line once at start-up and fills the run-mode flags and the
// files to open (RunModes.h).

#include "application/cmdline/DeveloperGate.h"

#include <QString>
#include <QStringList>

class QCommandLineParser;

namespace app {

// Parses the running QCoreApplication's arguments; asks the host for the gate.
void parseCommandLine();

// The same with the arguments (program name first) and the host given.
// Unknown options, --help and --version end the process as the parser does.
void parseCommandLine(const QStringList& arguments, const HostIdentity& host,
                      const DeveloperGateConfig& gate = builtInDeveloperGate());

// True when the arguments (program name first) ask for help or the version,
// or hold an option the program does not know: the parser answers them and
// ends the process, and no window system is needed for that.
bool commandLineEndsAtOnce(const QStringList& arguments);

// Adds the help, version and fourteen mode options to a parser.
void addModeOptions(QCommandLineParser& parser);

// "Mode: ..." as written to the debug log after parsing.
QString modeLine();

} // namespace app
