#pragma once
// The library's version number text "M.mm.bb.rr" and the version text built
// from it.

#include <string>

namespace lmr {

std::string formatVersionNumber(unsigned major, unsigned minor, unsigned build, unsigned revision);
// "1.10.4.4" → "1.10.04.04"; an unreadable text gives "".
std::string versionNumberFromDotted(const std::string& dotted);
// The text of this build.
std::string libraryVersionNumber();
// "Lumora Comms V<number> Vellmora", cut to 57 characters.
std::string versionText(const std::string& versionNumber);

} // namespace lmr
