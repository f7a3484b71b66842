#pragma once
// Loading the project's chart markers from a marker file the user picks, and
// saving them to one: the full ".mrk" form or the shortened ".csv" one, with
// the folders and format last used kept in the settings group "markers".
// The settings page's Markers group and the chart view's Markers menu both
// come here. GUI thread only; the files are read and written on the disk
// worker and the outcome (the markers read, or what failed) is applied here
// once it comes back.

#include <QString>

#include <functional>

namespace app {
class ProjectSettings;
}

namespace settingspage {

// A file dialog: title, starting folder, filter, in/out the chosen filter; empty when cancelled.
using MarkerFileDialog = std::function<QString(const QString& title, const QString& start, const QString& filter,
                                               QString* chosen)>;

MarkerFileDialog systemOpenFileDialog();
MarkerFileDialog systemSaveFileDialog();

// Appends the markers of the chosen file to the project; a file that cannot be read is told to the user.
void loadMarkersFromChosenFile(app::ProjectSettings& project, const MarkerFileDialog& open);
// Writes every marker of the project to the chosen file; a failed write is told to the user.
void saveMarkersToChosenFile(const app::ProjectSettings& project, const MarkerFileDialog& save);

} // namespace settingspage
