#pragma once
// Puts the record and replay tool bar into the main window and joins it to
// the window's replay requests (Open, files named on the command line or
// dropped) and to its replay hooks.

#include <memory>

class LoggerController;
class LoggerControls;
class MainWindow;

LoggerControls* installLoggerControls(MainWindow& window, const std::shared_ptr<LoggerController>& controller);
