#pragma once
// What device code asks of the main window, through its process-wide pointer
// (set when the main window is built). GUI thread only; each does nothing
// before the main window exists.

#include "application/geodesy/ChartTypes.h"

#include <QString>

#include <memory>

namespace app {

class AppSettings;
class MainShell;
class ProjectSettings;

MainShell* mainWindow();

// The main window's shared settings; empty before the main window exists.
std::shared_ptr<AppSettings> getAppSettings();
std::shared_ptr<ProjectSettings> getProjectSettings();

void setMainWindowBusy();     // disables the main window and makes it the active window
void clearMainWindowBusy();   // enables it again
void emitOpenReplayFiles();
// True while the main window applies the device set stored with a recording.
bool getMainWindowStateFlag();

// Coordinates in the display form of the project's coordinate settings.
void formatAngle(QString& text, double value);
void formatLatLong(QString& latText, QString& longText, const CLatLong& position);

} // namespace app
