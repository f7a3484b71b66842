#pragma once
// What the program installs around its window, shared by main and by the
// tests that run the whole window in their own process: the device families
// of the back end and of the GUI with the imaging sonar's panel, toolbar and
// trackers, the window's recording control with its record and replay
// tool bar, which the sonar toolbars' record button asks, the charts'
// services, and the box that asks for a password the secret store cannot give.

class MainWindow;

namespace program {

// Before any device exists.
void installDeviceFamilies();

// After the window is built; undone by removeWindowServices before the
// window goes.
void installWindowServices(MainWindow& window);
void removeWindowServices();

} // namespace program
