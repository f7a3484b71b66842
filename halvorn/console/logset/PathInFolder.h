#pragma once
// Paths that a recorded description names are taken only when they lie in
// the recording's folder: a name from a file cannot lead a reader elsewhere.

#include <optional>
#include <string>

namespace console {

// The full path `named` stands for inside `folder` (a relative name is taken
// from the folder), with "..", "." and symbolic links resolved; none when
// that path is the folder itself, lies outside it, or either is empty.
std::optional<std::string> pathInsideFolder(const std::string& folder, const std::string& named);

} // namespace console
