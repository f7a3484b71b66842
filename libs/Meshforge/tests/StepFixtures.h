#pragma once
// STEP files written with OpenCASCADE itself, for the converter's tests and
// bench: a 10 mm cube, a cylinder, a named and coloured two-body assembly, a
// file without faces, and prisms with a chosen number of faces.

#include <string>

namespace meshforge_test {

// Each writes the file and returns false when OpenCASCADE could not.
bool writeCube(const std::string& path);
bool writeCylinder(const std::string& path);
// "Rig" holding "RedBlock-1", placing "RedBlock" (a red 10 mm cube), and
// "BluePost-1", placing "BluePost" (a blue cylinder) 30 mm along x.
bool writeAssembly(const std::string& path);
// One straight edge and nothing else.
bool writeFaceless(const std::string& path);
// One solid of `faces` faces: a prism on a regular polygon of faces - 2 sides.
bool writePrism(const std::string& path, int faces);
// One sewn shell of about `faces` triangular faces on a gently waved sheet,
// so that neighbouring faces meet at small angles and share smoothed
// vertices; every face's wire is short, unlike the prism's caps.
bool writeWavedSheet(const std::string& path, int faces);

} // namespace meshforge_test
