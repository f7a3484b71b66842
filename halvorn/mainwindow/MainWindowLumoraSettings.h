#pragma once
// The main window as the sonar toolbars' settings host: their Settings button
// opens the window's settings page and adds the sonar's pages to it.

class MainWindow;

namespace mainwindow {

// Installs the window as the host for as long as it lives.
void installLumoraSettingsHost(MainWindow& window);

} // namespace mainwindow
