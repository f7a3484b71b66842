#pragma once
// Joins the imaging sonars' diver menus to the program's recording control:
// RECORD starts and stops the recording, and a shutdown confirmed while one
// runs waits until the stopped recording has been archived.

#include <memory>

class LoggerController;

namespace gui {

void connectDiverRecording(const std::shared_ptr<LoggerController>& logger);
void disconnectDiverRecording();

} // namespace gui
