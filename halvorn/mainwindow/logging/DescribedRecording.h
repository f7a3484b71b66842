#pragma once
// A log set that lies as its description (.cfg) and data file side by side,
// never packed into an archive: the console client records so, and the
// window's recorder leaves its files so until it archives them. It is played
// as it lies. Both read the disk: call them on a worker, never on the GUI
// thread.

#include <string>
#include <vector>

namespace replayfiles {

// The description and the data files it names that are there, description
// first; nothing when it cannot be read or names no data file that is there.
std::vector<std::string> describedRecording(const std::string& description);

// The recording a data file belongs to, by the description beside it that
// names it (the recorder's own name for it first, then any other in the
// folder): that description and the data file; nothing when none names it.
std::vector<std::string> recordingOfDataFile(const std::string& dataFile);

} // namespace replayfiles
