#pragma once
// Puts the recording control into the main window: the logger controller
// (held by the window through a shared pointer), then the .ecd and log-set
// logger nodes, handed to the GUI client in that order.

#include <memory>

class LoggerController;
class MainWindow;

namespace gui {

std::shared_ptr<LoggerController> installRecordingControl(MainWindow& window);

} // namespace gui
