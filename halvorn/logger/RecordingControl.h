#pragma once
// Puts the recording control into the main window: the logger controller
// (held by the window through a shared pointer) with the journal of the
// recordings it has open (what a crash left open is told of at this start),
// then the .ecd and log-set logger nodes, handed to the GUI client in that
// order.

#include <functional>
#include <memory>

class LoggerController;
class MainWindow;

namespace gui {

class DeviceController;

// Replayed records reach the devices as live ones do; the device controller
// switches to replay with the controller and drops the devices when the
// replay moves to another recorded setup (unless keepDevices says no).
void connectReplayToDevices(LoggerController& logger, DeviceController& devices, std::function<bool()> keepDevices);

std::shared_ptr<LoggerController> installRecordingControl(MainWindow& window);

} // namespace gui
