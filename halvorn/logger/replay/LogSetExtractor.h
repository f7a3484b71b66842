#pragma once
// Takes a log set (.vqf zip archive) apart into a folder of ours. Every entry
// name is checked before anything is written: a name that climbs out ("..")
// or is absolute, and an entry stored as a link, make the whole archive
// refused, so nothing lands outside the folder. A damaged or truncated
// archive ends with an error, never a hang.

#include <cstdint>
#include <string>
#include <vector>

namespace gui::replay {

struct Extraction {
    // The data (.dat) and configuration (.cfg) files taken out, in archive order.
    std::vector<std::string> replayFiles;
    // Empty on success.
    std::string error;
};

// Whether a stored entry name stays inside the folder it is extracted into.
bool safeEntryName(const std::string& name);

// Extracts `archive` into `folder`, which must exist. An entry larger than
// maxEntryBytes is refused.
Extraction extractLogSet(const std::string& archive, const std::string& folder,
                         std::uint64_t maxEntryBytes = std::uint64_t(64) << 30);

} // namespace gui::replay
