#pragma once
// Saving a trail export: a save dialog ("Save File", "Trail Points CSV File
// (*.trl);") starting in the folder remembered under "save_directory" of the
// settings group "trails". Only a name whose complete suffix is "trl" is
// written, and then whole or not at all; any other file is left as it was,
// and the user is told that nothing was saved. The call returns at once: the
// text is written on the disk worker and a failure is told once it is known.

#include <QString>

#include <functional>
#include <string>

namespace opengl {

// The dialog and the warning box, replaceable for tests.
struct TrailSaveAsks {
    std::function<QString(const QString& folder)> saveFile;   // the chosen name, empty when cancelled
    std::function<void(const QString& problem)> warn;
};

void saveTrailPoints(const std::string& text, const TrailSaveAsks& asks = {});
// The writing step on its own (on the disk worker): false when nothing was written.
bool writeTrailFile(const QString& path, const std::string& text);
// Why a chosen name was not written ("" when it was): the message the save shows.
QString trailSaveProblem(const QString& path, bool written);

} // namespace opengl
