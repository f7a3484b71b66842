#pragma once
// Where the direct path records its logs: "Halvorn/Calibration/" in the
// user's documents folder, and the first free name there.

#include <optional>
#include <string>

namespace magrelay {

// The user's documents folder: XDG_DOCUMENTS_DIR, else the user-dirs file's
// entry, else ~/Documents. Empty when none can be told.
std::string documentsFolder();

// The calibration folder with its trailing slash, created with its parents;
// empty when there is no documents folder or it cannot be made.
std::string makeCalibrationFolder();

// `bareName`, else stem + "_" + n + extension for n = 1, 2, ..., whichever is
// the first with no file-system entry in `folder`.
std::optional<std::string> firstFreeName(const std::string& folder, const std::string& bareName);

// "HVN_" and the device number as eight upper-case hexadecimal digits, ".mtb".
std::string bareLogName(unsigned int deviceNumber);

} // namespace magrelay
