#pragma once
// Saving a trail export: a save dialog ("Save File", "Trail Points CSV File
// (*.trl);") starting in the folder remembered under "save_directory" of the
// settings group "trails". Only a name whose complete suffix is "trl" is
// written, and then whole or not at all; any other file is left as it was.

#include <QString>

#include <string>

namespace opengl {

void saveTrailPoints(const std::string& text);
// The writing step on its own: false when nothing was written.
bool writeTrailFile(const QString& path, const std::string& text);

} // namespace opengl
