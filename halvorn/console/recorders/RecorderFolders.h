#pragma once
// Where recordings go until the GUI names a folder.

#include <string>

namespace console {

// $HOME/LumoraData/LD, or ./LumoraData/LD without a home folder.
std::string defaultRecordingFolder();

} // namespace console
