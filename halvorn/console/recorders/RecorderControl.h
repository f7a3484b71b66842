#pragma once
// What the console client asks of the recorders: record into a folder, stop,
// replay a file and close the replay. Each call returns the recorder's status
// word (0 when the request was taken; the recorder acts on its next pass).

#include "console/IClient.h"

#include <boost/property_tree/ptree_fwd.hpp>

#include <cstdint>
#include <string>

namespace console::recorders {

// A log set of every node's messages (or only `node`'s) in `folder`; `settings`
// is the GUI's settings tree stored in each description, to which the
// recorded node and the file size limit are added.
uint32_t recordLogSet(IClient* client, const std::string& folder, const boost::property_tree::ptree& settings,
                      uint16_t node = 0, uint32_t maxFileSizeMiB = 300);
uint32_t stopLogSet(IClient* client);

// .ecd files of every node's frames and sensor readings (or only `node`'s) in
// the day's folder (YYYYMMDD) inside `folder`.
uint32_t recordEcd(IClient* client, const std::string& folder, uint16_t node = 0, uint32_t maxFileSizeMiB = 2000);
uint32_t stopEcd(IClient* client);

// Replays one file: an .ecd file through node 243; a .dat or .vqf file, or a
// .cfg description with the data file it names in its own folder, through node 242.
// 0x40000008 for a file of another kind or a description that names no usable data file.
uint32_t replayFile(IClient* client, const std::string& path);
// Closes the replay of the recorder that replays `path`'s kind.
uint32_t closeReplay(IClient* client, const std::string& path);

} // namespace console::recorders
