#pragma once
// The window's status line counts the pings each live imaging sonar lost on
// its way to the program, as the sonar's back-end device reports them (with
// every status of the sonar and whenever the count changes), and apart from
// them the pings the window received but did not draw (newer ones came before
// it could), as the sonar's model counts them. The counts reach the GUI
// thread as signals of the sonar's model.

namespace gui {
class DeviceList;
}

namespace mainwindow {

class StatusWidget;

// Follows the sonars in the list, now and as they come and go.
void showLostPings(gui::DeviceList& devices, StatusWidget& status);

} // namespace mainwindow
