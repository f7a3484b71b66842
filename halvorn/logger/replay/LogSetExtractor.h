#pragma once
// Takes log sets (.vqf zip archives) apart for replay, into a folder of ours,
// through the log-set library's extraction worker: each set in a numbered
// folder of its own, only members with a plain name written (none that
// climbs out, is absolute or lies in a folder), a damaged member left out.

#include <map>
#include <string>
#include <vector>

namespace gui::replay {

// The replay files (data .dat and configuration .cfg) taken out of each set,
// in archive order; none for a set that cannot be read or holds no data file
// that could be taken out, which is then not playable. `folder` must exist.
std::map<std::string, std::vector<std::string>> extractLogSets(const std::vector<std::string>& sets,
                                                               const std::string& folder);

} // namespace gui::replay
