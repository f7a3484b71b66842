#pragma once
// Writes a key tree of the store as a REGEDIT4 text file.

#include "settings/RegistryStore.h"

#include <string>

namespace zephalnav {

// Key path relative to the root, without leading or trailing backslash.
// False when the file cannot be created or written.
bool writeRegedit4(const RegistryStore& store, const std::string& rootName, const std::string& keyPath,
                   const std::string& fileName);

// One value as its REGEDIT4 line(s), without the final line end.
std::string regedit4ValueLine(const std::string& name, const RegValue& value);

} // namespace zephalnav
