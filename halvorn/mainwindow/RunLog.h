#pragma once
// The program's own log of a run, kept in a file of its own in the program's
// data folder ("logs/halvorn-<start, UTC>.log") beside the last few runs'
// logs, from severity info on: what a crash notice at the next start can
// point to. The records are written by the logging facility's own thread.

#include <QString>

namespace mainwindow {

// Starts this run's log; its path, or nothing when no file could be made
// (the run then logs to standard error alone). Older logs than the newest
// kKeptRunLogs are removed on the disk worker.
QString startRunLog();

constexpr int kKeptRunLogs = 10;

} // namespace mainwindow
