#pragma once
// Writes a small file whole or not at all: the bytes go to a temporary file
// beside it, reach the disk, and only then take the file's name, so a full
// disk, a killed process or a lost power never leaves it empty or cut.

#include <string>

namespace console {

// False, with errno set and the earlier file (if any) left as it was, when
// any step fails.
bool writeFileWhole(const std::string& path, const std::string& bytes);

} // namespace console
