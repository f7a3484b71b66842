#pragma once
// The recordings halvorn-console has open, kept in the program's file of
// open recordings (open-recordings.json in the user's data folder, the one
// the window keeps), so that the next start of either program knows which of
// them a crash or a power cut interrupted. A recording is entered by its
// folder before its first byte and taken out once its files have been closed.
// Whatever a run left in the file is handed on, once, at the next start, and
// taken out as it is handed on. The recordings themselves are never touched.
//
// The file is read and rewritten at each change, so entries another run of
// the program keeps there stay. Written whole or not at all (a new file
// renamed over the old), so a crash in the middle of a write leaves the old.

#include <string>
#include <vector>

namespace consoleclient {

class OpenRecordings {
public:
    explicit OpenRecordings(std::string path);

    // $XDG_DATA_HOME/Vellmora/Halvorn/open-recordings.json (~/.local/share
    // without XDG_DATA_HOME).
    static std::string defaultPath();
    // A folder's entry: its absolute, normalised path ending with "/".
    static std::string folderEntry(const std::string& folder);

    // The entries left in the file, which are taken out of it.
    std::vector<std::string> takeLeftOpen();
    // False when the file could not be written (the recording goes on: the
    // journal must not stop it).
    bool opened(const std::string& entry);
    bool closed(const std::string& entry);

private:
    std::string m_path;
};

// The folders of entries (files, or folders ending with "/"), each once, in
// the order first named.
std::vector<std::string> foldersOf(const std::vector<std::string>& entries);

} // namespace consoleclient
